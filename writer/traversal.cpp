// Object traversal: reads each object back from the writer's copy, decides its
// polarity and aperture, and in the second pass hands it to its emitter.
#include "writer/traversal.h"

#include <cmath>
#include <cstddef>

#include "kernels/result_codes.h"
#include "kernels/nvimage.h"
#include "kernels/stroke_outline.h"
#include "writer/curves.h"
#include "writer/hole_apertures.h"
#include "writer/output_stream.h"
#include "writer/shape_emitters.h"

namespace {

// The double nearest to 1/72: keys identify apertures, they are not sizes.
constexpr double apertureKeyScale = 0.013888888888888888;
constexpr int32_t noBrush = -1;
constexpr int32_t brushStyleNone = 1;
constexpr int32_t highestObjectType = OBJECT_CLOSED_POLYLINE;
// Keys beyond this many would make aperture numbers or block sizes overflow.
constexpr int32_t maxApertureKeys = 0x10000000;
constexpr double hairlineAperture = 0.001;
constexpr double apertureDecimals = 1e6;    // an aperture's size is written with six decimals

struct ObjectTypeRow {
    int32_t readAs;         // 0: a type the writer skips
    int32_t penOffset;
    int32_t brushOffset;    // noBrush for outline-only records
    int32_t outlineOnly;    // the forceOutline of decidePolarity
};

constexpr ObjectTypeRow skippedType{0, 0, noBrush, 0};

constexpr ObjectTypeRow objectTypeRows[highestObjectType + 1] = {
    skippedType,
    {OBJECT_POINT, offsetof(PointRecord, pen), noBrush, 0},
    {OBJECT_LINE, offsetof(LineRecord, pen), noBrush, 0},
    {OBJECT_RECTANGLE, offsetof(RectangleRecord, pen), offsetof(RectangleRecord, brush), 0},
    {OBJECT_POLYLINE, offsetof(PolylineRecord, pen), noBrush, 0},
    {OBJECT_BEZIER, offsetof(BezierRecord, pen), noBrush, 0},
    {OBJECT_POLYGON, offsetof(PolygonRecord, pen), offsetof(PolygonRecord, brush), 0},
    {OBJECT_ELLIPSE, offsetof(EllipseRecord, pen), offsetof(EllipseRecord, brush), 0},
    {OBJECT_CIRCLE, offsetof(CircleRecord, pen), offsetof(CircleRecord, brush), 0},
    {OBJECT_ARC, offsetof(ArcRecord, pen), noBrush, 0},
    {OBJECT_ROUNDED_RECTANGLE, offsetof(RoundedRectangleRecord, pen), noBrush, 0},
    // A pie is always an outline, whatever its brush.
    {OBJECT_PIE, offsetof(ChordRecord, pen), offsetof(ChordRecord, brush), 1},
    // Pies and chords share one layout and are read as pies; the record's own
    // type word tells them apart.
    {OBJECT_PIE, offsetof(ChordRecord, pen), offsetof(ChordRecord, brush), 0},
    {OBJECT_PATH, offsetof(PathRecord, pen), noBrush, 0},
    {OBJECT_STAR, offsetof(StarRecord, pen), noBrush, 0},
    skippedType,
    skippedType,
    skippedType,
    {OBJECT_POLYBEZIER, offsetof(PointListRecord, pen), noBrush, 0},
    {OBJECT_CLOSED_POLYLINE, offsetof(PointListRecord, pen), noBrush, 0},
};

// The buffer that vecGetObject fills; the kernel knows the layout from the
// type code, so it must hold the largest record the writer reads.
union ObjectRecord {
    ObjectHeader header;
    PointRecord point;
    LineRecord line;
    RectangleRecord rectangle;
    PolylineRecord polyline;
    PolygonRecord polygon;
    EllipseRecord ellipse;
    CircleRecord circle;
    ArcRecord arc;
    ChordRecord chord;
    PathRecord path;
    StarRecord star;
    PointListRecord pointList;
    uint8_t bytes[384];
};

const ObjectTypeRow* objectTypeRow(int32_t type) {
    if (type < 0 || type > highestObjectType || objectTypeRows[type].readAs == 0) return nullptr;
    return &objectTypeRows[type];
}

double* apertureKey(GerberWriteState* state, int32_t index) {
    return index < apertureTableSize ? &state->apertureKeys[index]
                                     : &state->overflowKeys[index - apertureTableSize];
}

// Room for one more key. Past the fixed table the keys go on in a kernel block
// that doubles as it fills, so a drawing with more than 990 apertures is
// written whole, with aperture numbers above 999.
int32_t reserveApertureKey(GerberWriteState* state) {
    const int32_t index = state->apertureCount;
    if (index < apertureTableSize + state->overflowCapacity) return resultOk;
    if (index >= maxApertureKeys) return resultOutOfMemory;
    const int32_t capacity = state->overflowCapacity == 0 ? apertureTableSize : 2 * state->overflowCapacity;
    const uint32_t bytes = static_cast<uint32_t>(capacity) * sizeof(double);
    void* block = state->overflowKeys ? krnRealloc(state->overflowKeys, bytes) : krnAlloc(bytes);
    if (!block) return resultOutOfMemory;
    state->overflowKeys = static_cast<double*>(block);
    state->overflowCapacity = capacity;
    return resultOk;
}

// Sets filled, fillIsBackground, penVisible and the polarity in force from an
// object's pen and brush (either may be null); forceOutline 1 treats a brush as
// no fill. A changed polarity is marked pending for writePolarity.
void decidePolarity(GerberWriteState* state, const PenRecord* pen, const BrushRecord* brush, int32_t forceOutline) {
    PenDescription penDescription{};
    BrushDescription brushDescription{};
    if (pen) vecGetObjectPen(pen, &penDescription);
    if (brush) vecGetObjectBrush(brush, &brushDescription);
    const uint32_t background = vecGetBackgroundColor(&state->drawing);

    if (!brush) {
        state->filled = 0;
    } else if (brushDescription.style == brushStyleNone || forceOutline == 1) {
        state->fillIsBackground = 1;
        state->filled = 0;
    } else {
        state->filled = 1;
        state->fillIsBackground = brushDescription.colour == background ? 1 : 0;
    }
    state->penVisible = pen && penDescription.colour != background ? 1 : 0;

    // A clear object is one whose visible part has the background colour.
    int32_t polarity;
    if (state->filled == 1)
        polarity = state->fillIsBackground == 1 ? polarityClear : polarityDark;
    else
        polarity = state->penVisible == 1 ? polarityDark : polarityClear;
    if (polarity != state->polarity) {
        state->polarity = polarity;
        state->polarityPending = 1;
    }
}

// The aperture number of `size` (10 on), registering its key when new; in the
// second pass it also selects the number. Returns a negative result code when
// a new key cannot be stored.
int32_t registerAperture(GerberWriteState* state, double size) {
    double key = size * apertureKeyScale;
    if (state->filled == 1 && state->circleObject == 1) key = -key;

    for (int32_t i = 0; i < state->apertureCount; ++i) {
        if (*apertureKey(state, i) != key) continue;
        const int32_t number = i + firstApertureNumber;
        if (state->pass == passStatements) {
            state->apertureChanged = number != state->selectedAperture ? 1 : 0;
            state->selectedAperture = number;
        }
        return number;
    }

    return appendApertureKey(state, key);
}

// Every aperture is a circle: a pen's round tip, a solid disc, or a ring
// whose hole leaves the pen's width of outline. An outline at least as wide
// as the circle covers it whole: that ring is a solid disc, since a hole of
// no or negative size is no valid aperture. A hairline pen (width 0) gets the
// thinnest aperture the written thousandths hold, which reads back as a
// hairline: any width below one unit does.
int32_t defineAperture(GerberWriteState* state, int32_t number, double width, double diameter) {
    if (width == 0.0) width = hairlineAperture;
    int32_t r;
    if (state->circleObject == 1) {
        state->circleObject = 0;
        const double hole = diameter - width;
        if (state->filled == 0 && hole > 0.0)
            r = writeStatement(state, "\r\n%%ADD%dC,%fX%f*%%", number, diameter, hole);
        else
            r = writeStatement(state, "\r\n%%ADD%dC,%f*%%", number, diameter);
    } else {
        r = writeStatement(state, "\r\n%%ADD%dC,%f*%%", number, width);
    }
    state->apertureChanged = 0;
    return r;
}

// Selects aperture `number` for the statements that follow.
int32_t writeApertureSelect(GerberWriteState* state, int32_t number) {
    return writeStatement(state, "\r\nG54D%d*", number);
}

// Writes the polarity in force when it changed since the last one written.
int32_t writePolarity(GerberWriteState* state) {
    if (state->polarityPending != 1) return resultOk;
    const int32_t r = writeStatement(state, state->polarity == polarityClear ? "\r\n%%LPC*%%" : "\r\n%%LPD*%%");
    state->polarityPending = 0;
    return r;
}

// In the first pass, the definition of a newly registered aperture; in the
// second, a pending polarity and the aperture's selection when it changed.
int32_t prepareAperture(GerberWriteState* state, int32_t number, int32_t penWidth, double diameter) {
    if (state->pass == passApertures) {
        if (state->apertureChanged != 1) return resultOk;
        const int32_t r = defineAperture(state, number, penWidth, diameter);
        state->apertureChanged = 0;
        return r;
    }
    int32_t r = writePolarity(state);
    if (r == resultOk && state->apertureChanged == 1) r = writeApertureSelect(state, number);
    return r;
}

// The circle rule: a circle filled with a colour of its own is a filled disc;
// any other circle, one filled with the background included, is a ring drawn
// in its pen's polarity. One filled with the background under a pen of the
// background too is all background, a clear disc: it is a solid disc under
// LPC, since a ring there would leave its hole dark when read back (a circle
// aperture with a hole loads as exactly such a disc).
void decideCirclePolarity(GerberWriteState* state, const PenRecord* pen, const BrushRecord* brush) {
    state->circleObject = 1;
    decidePolarity(state, pen, brush, 0);
    const bool filledWithBackground = state->filled == 1 && state->fillIsBackground == 1;
    if (state->filled == 0 || state->fillIsBackground != 0) decidePolarity(state, pen, brush, 1);
    if (filledWithBackground && state->penVisible == 0) state->filled = 1;
}

// Whether a polygon is a stroke outline (kernels/stroke_outline.h) that is
// written as its stroke: a filled one that needs no outline of another
// polarity after its fill. Any other polygon is written as a region.
bool strokeOutlineOf(const GerberWriteState* state, const PolygonRecord* polygon, stroke_outline::StrokeOutline* out) {
    if (state->filled != 1 || (state->polarity == polarityClear && state->penVisible == 1)) return false;
    *out = stroke_outline::recogniseOutline(polygon->points, polygon->count);
    return out->kind != stroke_outline::OutlineKind::none;
}

// The width of a stroke outline's pen as the aperture is written, to its six
// decimals: an outline's width comes back from its points within rounding,
// and strokes of one width share one aperture.
double strokeWidth(const stroke_outline::StrokeOutline* stroke) {
    double width = 0.0;
    if (stroke->kind == stroke_outline::OutlineKind::segment) {
        width = 2.0 * stroke_outline::segmentStroke(stroke->segment).halfWidth;
    } else {
        stroke_outline::ArcStroke arc{};
        stroke_outline::arcStroke(stroke->arc, &arc);
        width = 2.0 * arc.halfWidth;
    }
    const double written = std::round(width * apertureDecimals) / apertureDecimals;
    return std::isfinite(written) ? written : width;
}

// The second pass's shape of one object.
int32_t emitObject(GerberWriteState* state, const ObjectHandle* object, int32_t type, ObjectRecord* record,
                   const stroke_outline::StrokeOutline* stroke) {
    switch (type) {
        case OBJECT_POINT: return emitPoint(state, &record->point.point);
        case OBJECT_LINE: return emitStroke(state, &record->line.start, &record->line.end);
        case OBJECT_RECTANGLE:
            return emitRectangle(state, &record->rectangle.corner1, &record->rectangle.corner2,
                                 record->rectangle.header.rotation);
        case OBJECT_POLYLINE: return emitPolyline(state, record->polyline.points, record->polyline.count);
        case OBJECT_BEZIER:
            // Only the first four points are a curve; fewer make none.
            if (record->polyline.count < 4) return resultOk;
            return emitBezier(state, record->polyline.points);
        case OBJECT_POLYGON:
            if (stroke->kind != stroke_outline::OutlineKind::none) return emitStrokeOutline(state, stroke);
            return emitPolygon(state, record->polygon.points, record->polygon.count);
        case OBJECT_ELLIPSE: return emitEllipse(state, &record->ellipse);
        case OBJECT_CIRCLE: return emitPoint(state, &record->circle.centre);
        case OBJECT_ARC:
            // An arc of no sweep draws nothing; written, its equal end points
            // would read back as a full circle.
            if (record->arc.sweep == 0.0) return resultOk;
            return emitArc(state, &record->arc.centre, record->arc.radius, record->arc.start, record->arc.sweep,
                           OBJECT_ARC);
        case OBJECT_ROUNDED_RECTANGLE: return emitObjectPath(state, object);
        case OBJECT_PIE:
        case OBJECT_CHORD:
            if (record->chord.sweep == 0.0) return resultOk;
            return emitPieChord(state, &record->chord);
        case OBJECT_PATH: return emitPathRecord(state, &record->path);
        case OBJECT_STAR: {
            // The kernel's path of a star is closed only with this flag set.
            record->star.flags |= starClosed;
            const int32_t r = vecSetObject(&state->drawing, object, OBJECT_STAR, record);
            if (r != resultOk) return r;
            return emitObjectPath(state, object);
        }
        case OBJECT_POLYBEZIER:
        case OBJECT_CLOSED_POLYLINE: return emitExplodedObject(state, record);
        default: return resultOk;
    }
}

// A flash with a hole where the polygon is one and its fill says it whole
// (a clear fill under a visible pen is written as its region and outline):
// its aperture, defined in the first pass, and in the second the flash.
// Returns 0 when the polygon is no such flash.
int32_t writeHoleFlash(GerberWriteState* state, const PolygonRecord* polygon) {
    if (state->filled != 1 || (state->polarity == polarityClear && state->penVisible == 1)) return resultNone;
    HoleFlash flash = {};
    if (!recogniseHoleFlash(polygon->points, polygon->count, &flash)) return resultNone;
    const int32_t number = registerHoleAperture(state, &flash.aperture);
    if (number < 0) return number;
    if (state->pass == passApertures) {
        if (state->apertureChanged != 1) return resultOk;
        flash.aperture.number = number;
        return defineHoleAperture(state, &flash.aperture);
    }
    int32_t r = writePolarity(state);
    if (r == resultOk && state->apertureChanged == 1) r = writeApertureSelect(state, number);
    if (r == resultOk) r = emitFlash(state, flash.x, flash.y);
    return r;
}

}  // namespace

int32_t appendApertureKey(GerberWriteState* state, double key) {
    const int32_t reserved = reserveApertureKey(state);
    if (reserved != resultOk) return reserved;
    const int32_t index = state->apertureCount++;
    *apertureKey(state, index) = key;
    state->apertureChanged = 1;
    return index + firstApertureNumber;
}

int32_t writeObject(GerberWriteState* state, const ObjectHandle* object) {
    state->circleObject = 0;
    const int32_t type = object->type;
    const ObjectTypeRow* row = objectTypeRow(type);
    if (!row) return resultOk;
    ObjectRecord record;
    int32_t r = vecGetObject(&state->drawing, object, row->readAs, &record);
    if (r != resultOk) return r;
    if (type == OBJECT_STAR) record.star.outerRadius = std::fabs(record.star.outerRadius);

    const auto* pen = reinterpret_cast<const PenRecord*>(record.bytes + row->penOffset);
    const auto* brush =
        row->brushOffset == noBrush ? nullptr : reinterpret_cast<const BrushRecord*>(record.bytes + row->brushOffset);
    PenDescription penDescription{};
    vecGetObjectPen(pen, &penDescription);
    double size = penDescription.width;
    double diameter = 0.0;
    stroke_outline::StrokeOutline stroke{};
    if (type == OBJECT_CIRCLE) {
        decideCirclePolarity(state, pen, brush);
        size = 2.0 * record.circle.radius;
        diameter = size;
    } else {
        decidePolarity(state, pen, brush, row->outlineOnly);
        if (type == OBJECT_POLYGON && strokeOutlineOf(state, &record.polygon, &stroke)) {
            // Written as the stroke it stands for, with a solid circular
            // aperture of its width, which filled circles of that size share.
            state->circleObject = 1;
            size = strokeWidth(&stroke);
            diameter = size;
        }
    }
    if (type == OBJECT_POLYGON && stroke.kind == stroke_outline::OutlineKind::none) {
        r = writeHoleFlash(state, &record.polygon);
        if (r != resultNone) {
            vecFreeObject(row->readAs, &record);
            return r;
        }
    }

    const int32_t number = registerAperture(state, size);
    r = number < 0 ? number : prepareAperture(state, number, penDescription.width, diameter);
    if (r == resultOk && state->pass == passStatements) r = emitObject(state, object, type, &record, &stroke);
    vecFreeObject(row->readAs, &record);
    return r;
}

void releaseApertureTable(GerberWriteState* state) {
    if (state->overflowKeys) krnFree(state->overflowKeys);
    state->overflowKeys = nullptr;
    state->overflowCapacity = 0;
    releaseHoleApertures(state);
}

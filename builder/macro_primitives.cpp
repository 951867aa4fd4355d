// Macro apertures: a walk over the evaluated primitive values of an aperture,
// flashing each primitive at a point, stroking it along a draw, or finding the
// pen it strokes an arc with.
#include <cmath>
#include <cstring>

#include "builder/block_size.h"
#include "builder/budget.h"
#include "builder/extents.h"
#include "builder/flattening.h"
#include "builder/shapes.h"
#include "builder/truncate.h"
#include "kernels/nvimage.h"
#include "kernels/portable_math.h"
#include "kernels/result_codes.h"

namespace {

enum PrimitiveCode : int32_t {
    primitiveCircle = 1,
    primitiveVectorLine = 2,
    primitiveOutline = 4,
    primitivePolygon = 5,
    primitiveMoire = 6,
    primitiveThermal = 7,
    primitiveVectorLine20 = 20,
    primitiveCentreLine = 21,
    primitiveLowerLeftLine = 22,
};

constexpr double exposureToggle = 2.0;
constexpr double noWidth = 0.0;         // an outline strokes a hairline

struct PrimitiveShape {
    int32_t code;
    int32_t parameterCount;     // the outline's count depends on its values
    bool hasExposure;
};

constexpr PrimitiveShape primitiveTable[] = {
    {primitiveCircle, 4, true},       {primitiveVectorLine, 6, true},   {primitiveVectorLine20, 6, true},
    {primitiveOutline, 0, true},      {primitivePolygon, 5, true},      {primitiveMoire, 9, false},
    {primitiveThermal, 6, false},     {primitiveCentreLine, 5, true},   {primitiveLowerLeftLine, 5, true},
};

const PrimitiveShape* findPrimitive(int32_t code) {
    for (const PrimitiveShape& shape : primitiveTable) {
        if (shape.code == code) return &shape;
    }
    return nullptr;
}

// The walk's view of one aperture's instance list.
struct InstanceWalk {
    const double* values;
    int32_t count;
    int32_t index;
};

// The outline's parameter count, with the walk on its code: 2 n + 4 for the
// n vertices after the exposure, n read as 0 when the list ends before it.
int64_t outlineParameterCount(const InstanceWalk* walk) {
    const int64_t vertexIndex = int64_t{walk->index} + 2;
    const int32_t vertices = vertexIndex < walk->count ? truncToInt32(walk->values[vertexIndex]) : 0;
    return int64_t{vertices} * 2 + 4;
}

// The values an outline holds after its exposure, up to its end marker.
int64_t outlineValuesHeld(const InstanceWalk* walk) {
    int64_t held = 0;
    for (int64_t k = int64_t{walk->index} + 2; k < walk->count && walk->values[k] != primitiveEnd; ++k) ++held;
    return held;
}

// An outline whose points are not all there is unusable: its vertex count
// can never ask for more than the file holds (the rotation may be missing and
// reads as 0). Counts of -1 and below have no points.
bool outlineIsShort(const InstanceWalk* walk, int64_t count) {
    return count >= 4 && outlineValuesHeld(walk) < count - 1;
}

// Writes the primitive's exposure into the walk's operation code, which
// darkFlag reads: 2 toggles between 0 and 1, a missing value counts as 0.
void applyExposure(InstanceWalk* walk, int32_t* operation) {
    const double exposure = walk->index < walk->count ? walk->values[walk->index] : 0.0;
    if (exposure == exposureToggle) {
        *operation = *operation == 0 ? 1 : 0;
    } else {
        *operation = truncToInt32(exposure);
    }
    walk->index += 1;
}

// Fills count places of a cleared block from the list. A primitive-end marker
// or the end of the list is not consumed, so the places after it keep 0.0:
// missing trailing parameters are 0.0. With no block the values are only
// stepped over.
void fillParameters(InstanceWalk* walk, double* block, int64_t count) {
    for (int64_t k = 0; k < count; ++k) {
        if (walk->index >= walk->count || walk->values[walk->index] == primitiveEnd) return;
        if (block != nullptr) block[k] = walk->values[walk->index];
        walk->index += 1;
    }
}

// The pen (inches) a primitive strokes with: its size across, by code.
void primitivePen(const ApertureShape* aperture, int32_t code, const double* p, double* widthA, double* widthB) {
    const double unit = aperture->unitsPerInch;
    switch (code) {
    case primitiveCircle:
    case primitiveVectorLine:
    case primitiveVectorLine20:
        *widthA = p[0] / unit;
        *widthB = *widthA;
        return;
    case primitiveOutline:
        *widthA = noWidth;
        *widthB = noWidth;
        return;
    case primitivePolygon:
        *widthA = p[3] / unit;
        *widthB = *widthA;
        return;
    case primitiveMoire:
    case primitiveThermal:
        *widthA = p[2] / unit;
        *widthB = *widthA;
        return;
    default:
        *widthA = p[0] / unit;
        *widthB = p[1] / unit;
        return;
    }
}

int32_t flashOutline(BuildState* builder, const Placement* placement, const double* p, int32_t count,
                     int32_t exposure) {
    if (count < 3 || p[0] == 0.0) return resultOk;
    const int32_t pointCount = (count - 2) / 2;
    const int32_t flag = shapeFlag(builder, exposure);
    if (const int32_t charged = chargeBudget(builder, int64_t{pointCount} + 1); charged != resultOk) return charged;
    builder->drawnSomething = 1;
    if (!placesShapes(builder)) return resultOk;
    const Placement turn = rotation(p[count - 1]);
    const Placement placed = compose(placement, &turn);
    // A description builds no points it will not hand over: it measures the
    // vertices one by one where the load places them.
    if (builder->emitObjects != 1) {
        for (int32_t k = 0; k < pointCount; ++k) {
            const PlanePoint vertex = mapPoint(&placed, p[1 + 2 * k], p[2 + 2 * k]);
            extendByPoint(builder, vertex.x, vertex.y);
        }
        return resultOk;
    }
    const uint32_t bytes = blockBytes(pointCount, pointBytes);
    auto* points = static_cast<VectorPoint*>(krnAlloc(bytes));
    if (points == nullptr) return resultOutOfMemory;
    std::memset(points, 0, bytes);
    for (int32_t k = 0; k < pointCount; ++k) {
        points[k].x = p[1 + 2 * k];
        points[k].y = p[2 + 2 * k];
    }
    const int32_t result = placePolygon(builder, &placed, points, pointCount, flag);
    krnFree(points);
    return result;
}

// Rings of the thickness p3 from the outer diameter p2 inward around (p0,
// p1), the gap p4 apart, each the circle of its outer edge less the circle of
// its inner edge (one polygon with a hole; a disc where the inner edge
// reaches the centre), then a crosshair of two bars p6 thick and p7 long,
// the whole turned about the macro's origin by p8 (degrees counter-clockwise).
// At most maxMoireRings rings; rings that step inward by less than
// minMoireRingStep of the diameter end after the first, as do rings that
// would not shrink. A moire of no outer ring (its middle radius 0 or less),
// or of no ring of any thickness and no crosshair, draws nothing: 2.
int32_t flashMoire(BuildState* builder, const Placement* placement, const double* p, int32_t exposure) {
    double radius = (p[2] - p[3]) * 0.5;
    if (!(radius > 0.0)) return resultStopped;
    int32_t rings = truncToInt32(p[5]);
    if (rings > maxMoireRings) rings = maxMoireRings;
    const double step = p[4] + p[3];
    const double halfThickness = p[3] * 0.5;
    const int32_t flag = shapeFlag(builder, exposure);
    // The rings asked for (at most that many are drawn) and the crosshair's two lines.
    if (const int32_t charged = chargeBudget(builder, (rings > 0 ? rings : 0) + 2); charged != resultOk) return charged;
    // A moire of no ring and no crosshair draws nothing.
    const bool crosshair = p[6] > 0.0 && p[7] > 0.0;
    if (!(rings > 0 && halfThickness > 0.0) && !crosshair) return resultStopped;
    builder->drawnSomething = 1;
    const Placement turn = rotation(p[8]);
    const Placement placed = compose(placement, &turn);
    const double centreX = p[0];
    const double centreY = p[1];
    // A description walks the rings too: each ring's polygon is charged its
    // points, in a description as in a load.
    while (rings > 0 && halfThickness > 0.0) {
        rings -= 1;
        const double outer = radius + halfThickness;
        const double inner = radius - halfThickness;
        int32_t added = resultOk;
        if (inner > 0.0) {
            const FlashOuter circle = {'C', outer * 2.0, outer * 2.0, 0, 0.0, centreX, centreY};
            const FlashHole hole = {'C', inner * 2.0, inner * 2.0};
            added = flashWithHole(builder, &placed, &circle, &hole, flag);
        } else if (placesShapes(builder)) {
            added = placeCircle(builder, &placed, centreX, centreY, outer, flag);
        }
        if (added != resultOk) return added;
        const double next = radius - step;
        // A gap and thickness that do not shrink the radius would repeat the
        // same ring (or grow it); a step too fine to see would add rings
        // nobody can tell apart.
        if (!(next < radius) || !(step >= p[2] * minMoireRingStep)) break;
        radius = next;
        if (radius <= 0.0) break;
    }
    const double thick = p[6] * 0.5;
    const double half = p[7] * 0.5;
    if (!placesShapes(builder) || !crosshair) return resultOk;
    const PlanePoint centre = {centreX, centreY};
    const int32_t across =
        placeRectangle(builder, &placed, centre, PlanePoint{-half, -thick}, PlanePoint{half, thick}, flag);
    if (across != resultOk) return across;
    return placeRectangle(builder, &placed, centre, PlanePoint{-thick, -half}, PlanePoint{thick, half}, flag);
}

// The straight pieces of a thermal arc of the radius over the angle
// (radians), each within a thousandth of the radius of the arc.
int32_t thermalArcPieces(double radius, double sweep) { return arcPieces(radius, sweep, radius * roundness); }

// The angle (radians) at which a line at the distance from an axis meets the
// circle of the radius, measured from that axis.
double thermalGapAngle(double distance, double radius) {
    return portable::atan2(distance, std::sqrt(radius * radius - distance * distance));
}

// Appends the arc of the radius from one angle to the other (radians, either
// way round) as its pieces; the end point is appended, the start point not.
VectorPoint* appendThermalArc(VectorPoint* out, double radius, double from, double to) {
    const int32_t count = thermalArcPieces(radius, to - from);
    for (int32_t k = 1; k <= count; ++k) {
        const double angle = from + (to - from) * k / count;
        const portable::SinCos turn = portable::sinCos(angle);
        out->x = radius * turn.cos;
        out->y = radius * turn.sin;
        ++out;
    }
    return out;
}

// The first quadrant's piece of a thermal about its centre: its outer arc
// (radians), and its inner arc, or the corner of its gaps where the inner
// radius is 0.
struct ThermalPiece {
    double outer;
    double outerFrom;
    double outerTo;
    double inner;
    double innerFrom;
    double innerTo;
    double halfGap;
};

// A point of the piece turned by the quarter turns (exactly) about the
// thermal's centre, where the placement puts it.
PlanePoint placeThermalPoint(const Placement* placed, PlanePoint centre, double x, double y, int32_t quarters) {
    for (int32_t q = 0; q < quarters; ++q) {
        const double turned = -y;
        y = x;
        x = turned;
    }
    return mapPoint(placed, x + centre.x, y + centre.y);
}

// The thermal's four pieces into the build's extents without their points:
// the corners of each piece, and where its outer arc passes an axis (the
// pieces' other points lie on their arcs, the inner arcs within the corners).
void measureThermal(BuildState* builder, const Placement* placed, PlanePoint centre, const ThermalPiece* piece) {
    constexpr double degreesPerRadian = 180.0 / 3.14159265358979323846;
    const portable::SinCos outerFrom = portable::sinCos(piece->outerFrom);
    const portable::SinCos outerTo = portable::sinCos(piece->outerTo);
    PlanePoint corners[4] = {{piece->outer * outerFrom.cos, piece->outer * outerFrom.sin},
                             {piece->outer * outerTo.cos, piece->outer * outerTo.sin},
                             {piece->halfGap, piece->halfGap},
                             {piece->halfGap, piece->halfGap}};
    if (piece->inner > 0.0) {
        const portable::SinCos innerFrom = portable::sinCos(piece->innerFrom);
        const portable::SinCos innerTo = portable::sinCos(piece->innerTo);
        corners[2] = PlanePoint{piece->inner * innerFrom.cos, piece->inner * innerFrom.sin};
        corners[3] = PlanePoint{piece->inner * innerTo.cos, piece->inner * innerTo.sin};
    }
    const PlanePoint at = mapPoint(placed, centre.x, centre.y);
    const double radius = mapDistance(placed, piece->outer);
    const double sweep = (piece->outerTo - piece->outerFrom) * degreesPerRadian;
    for (int32_t quarter = 0; quarter < 4; ++quarter) {
        const double start = piece->outerFrom * degreesPerRadian + 90.0 * quarter;
        extendByArcAxes(builder, at.x, at.y, radius, mapArcStart(placed, start, sweep), sweep);
        for (const PlanePoint corner : corners) {
            const PlanePoint point = placeThermalPoint(placed, centre, corner.x, corner.y, quarter);
            extendByPoint(builder, point.x, point.y);
        }
    }
}

// A ring from the inner to the outer diameter around (p0, p1), cut by two
// gaps of width p4 along the axes into four filled pieces, all turned about
// the macro's origin by p5 (degrees counter-clockwise), around the current
// point. Each piece is a polygon whose arcs stay within a thousandth of their
// radius: the kernel's pens come in whole drawing units, so a ring drawn as a
// stroke of its thickness would be a hairline. A ring with no area outside
// its gaps (an outer diameter no larger than the inner one or than the gaps
// allow) draws nothing: 2, as a skipped shape.
int32_t flashThermal(BuildState* builder, const Placement* placement, const double* p, int32_t exposure) {
    const double outer = p[2] * 0.5;
    const double inner = p[3] > 0.0 ? p[3] * 0.5 : 0.0;
    const double halfGap = p[4] > 0.0 ? p[4] * 0.5 : 0.0;
    // The corner where the two gaps meet, (halfGap, halfGap) in the first
    // quadrant, must lie inside the outer circle for a piece to remain.
    if (!(outer > inner) || !(outer * outer > 2.0 * halfGap * halfGap) || !std::isfinite(outer)) {
        return resultStopped;
    }
    const int32_t flag = shapeFlag(builder, exposure);
    builder->drawnSomething = 1;

    // The first quadrant's piece: the outer arc from the gap along the X axis
    // to the gap along the Y axis, then the inner arc back, or only the
    // corner of the gaps where the inner circle does not reach past it.
    constexpr double quarterTurn = 3.14159265358979323846 / 2.0;
    const double outerFrom = thermalGapAngle(halfGap, outer);
    const double outerTo = quarterTurn - outerFrom;
    const bool innerArc = inner * inner > 2.0 * halfGap * halfGap;
    const double innerTo = innerArc ? thermalGapAngle(halfGap, inner) : 0.0;
    const double innerFrom = quarterTurn - innerTo;
    // The outer arc's points, then the inner arc's or the corner.
    const int32_t count = 1 + thermalArcPieces(outer, outerTo - outerFrom) +
                          (innerArc ? 1 + thermalArcPieces(inner, innerFrom - innerTo) : 1);
    if (const int32_t charged = chargeBudget(builder, (int64_t{count} + 1) * 4); charged != resultOk) return charged;
    const Placement turn = rotation(p[5]);
    const Placement placed = compose(placement, &turn);
    if (measuresExtents(builder)) {
        const ThermalPiece shape = {outer, outerFrom, outerTo, innerArc ? inner : 0.0, innerFrom, innerTo, halfGap};
        measureThermal(builder, &placed, PlanePoint{p[0], p[1]}, &shape);
    }
    if (builder->emitObjects != 1) return resultOk;
    // One block: the first piece, then each piece in turn as it is added.
    const uint32_t bytes = blockBytes(int64_t{count} * 2, pointBytes);
    auto* piece = static_cast<VectorPoint*>(krnAlloc(bytes));
    if (piece == nullptr) return resultOutOfMemory;
    std::memset(piece, 0, bytes);
    VectorPoint* points = piece + count;
    const portable::SinCos outerStart = portable::sinCos(outerFrom);
    VectorPoint* end = piece;
    end->x = outer * outerStart.cos;
    end->y = outer * outerStart.sin;
    end = appendThermalArc(end + 1, outer, outerFrom, outerTo);
    if (innerArc) {
        const portable::SinCos innerStart = portable::sinCos(innerFrom);
        end->x = inner * innerStart.cos;
        end->y = inner * innerStart.sin;
        end = appendThermalArc(end + 1, inner, innerFrom, innerTo);
    } else {
        end->x = halfGap;
        end->y = halfGap;
        ++end;
    }
    const auto pointCount = static_cast<int32_t>(end - piece);

    int32_t result = resultOk;
    // The other pieces are the first turned by quarter turns, exactly.
    for (int32_t quarter = 0; quarter < 4 && result == resultOk; ++quarter) {
        for (int32_t k = 0; k < pointCount; ++k) {
            double x = piece[k].x;
            double y = piece[k].y;
            for (int32_t q = 0; q < quarter; ++q) {
                const double turned = -y;
                y = x;
                x = turned;
            }
            points[k].x = x + p[0];
            points[k].y = y + p[1];
        }
        result = placePolygon(builder, &placed, points, pointCount, flag);
    }
    krnFree(piece);
    return result;
}

// A circle's centre, turned about the macro's origin by its rotation (p3,
// degrees counter-clockwise).
int32_t flashCirclePrimitive(BuildState* builder, const Placement* placement, const double* p, int32_t flag) {
    const Placement turned = rotation(p[3]);
    const Placement placed = compose(placement, &turned);
    return placeCircle(builder, &placed, p[1], p[2], p[0] * 0.5, flag);
}

// A filled rectangle of width p0 along the segment from (p1, p2) to (p3, p4),
// with butt ends, its corners turned about the macro's origin by p5 (degrees
// counter-clockwise). A line without length or width covers nothing and
// draws nothing.
int32_t flashVectorLine(BuildState* builder, const Placement* placement, const double* p, int32_t exposure) {
    const double dx = p[3] - p[1];
    const double dy = p[4] - p[2];
    const double length = std::sqrt(dx * dx + dy * dy);
    if (!(length > 0.0) || !(std::fabs(p[0]) > 0.0)) return resultOk;
    const int32_t flag = shapeFlag(builder, exposure);
    if (const int32_t charged = chargeBudget(builder, 5); charged != resultOk) return charged;
    builder->drawnSomething = 1;
    if (!placesShapes(builder)) return resultOk;
    // Half the width across the segment, to its left.
    const double acrossX = -dy / length * p[0] * 0.5;
    const double acrossY = dx / length * p[0] * 0.5;
    VectorPoint points[4] = {};
    points[0].x = p[1] + acrossX;
    points[0].y = p[2] + acrossY;
    points[1].x = p[1] - acrossX;
    points[1].y = p[2] - acrossY;
    points[2].x = p[3] - acrossX;
    points[2].y = p[4] - acrossY;
    points[3].x = p[3] + acrossX;
    points[3].y = p[4] + acrossY;
    const Placement turned = rotation(p[5]);
    const Placement placed = compose(placement, &turned);
    return placePolygon(builder, &placed, points, 4, flag);
}

int32_t flashPrimitive(BuildState* builder, const Placement* placement, int32_t code, const double* p,
                       int32_t count, int32_t exposure) {
    switch (code) {
    case primitiveOutline:
        return flashOutline(builder, placement, p, count, exposure);
    case primitivePolygon: {
        const Placement turn = rotation(p[4]);
        const Placement placed = compose(placement, &turn);
        return addRegularPolygon(builder, &placed, p[1], p[2], p[3], truncToInt32(p[0]), exposure);
    }
    case primitiveMoire:
        return flashMoire(builder, placement, p, exposure);
    case primitiveThermal:
        return flashThermal(builder, placement, p, exposure);
    case primitiveVectorLine:
    case primitiveVectorLine20:
        return flashVectorLine(builder, placement, p, exposure);
    default:
        break;
    }
    const int32_t flag = shapeFlag(builder, exposure);
    if (const int32_t charged = chargeBudget(builder, 1); charged != resultOk) return charged;
    builder->drawnSomething = 1;
    if (!placesShapes(builder)) return resultOk;
    if (code == primitiveCircle) return flashCirclePrimitive(builder, placement, p, flag);
    // A centre line of width p0 and height p1 about (p2, p3), or a lower-left
    // line from (p2, p3), turned about the macro's origin by p4.
    const Placement turn = rotation(p[4]);
    const Placement placed = compose(placement, &turn);
    const PlanePoint anchor = {p[2], p[3]};
    if (code == primitiveCentreLine) {
        return placeRectangle(builder, &placed, anchor, PlanePoint{-(p[0] * 0.5), -(p[1] * 0.5)},
                              PlanePoint{p[0] * 0.5, p[1] * 0.5}, flag);
    }
    return placeRectangle(builder, &placed, anchor, PlanePoint{0.0, 0.0}, PlanePoint{p[0], p[1]}, flag);
}

// What a walk does with each primitive: flash it at a point, stroke it along
// a draw, or note the pen it strokes with (the last one's is an arc's pen).
enum MacroUse : int32_t { useFlash, useStroke, usePen, useExposures };

struct MacroWalk {
    MacroUse use;
    BuildState* builder;        // what the walk is charged to, and flashes and strokes go to
    const Placement* placement; // flash
    const Operation* draw;      // stroke
    double widthA;              // arc pen: the last primitive's
    double widthB;
    bool penFound;
    bool exposureOff;           // exposures: a primitive that draws with exposure off was met
};

int32_t usePrimitive(MacroWalk* macro, const ApertureShape* aperture, int32_t code, const double* p,
                     int32_t count, int32_t exposure) {
    if (macro->use == useFlash) return flashPrimitive(macro->builder, macro->placement, code, p, count, exposure);
    if (macro->use == useExposures) {
        if (exposure != exposedByDraw && exposure != exposedByFlash) macro->exposureOff = true;
        return resultOk;
    }
    double widthA = noWidth;
    double widthB = noWidth;
    primitivePen(aperture, code, p, &widthA, &widthB);
    if (macro->use == useStroke) return strokeLine(macro->builder, macro->draw, widthA, widthB, exposure);
    macro->widthA = widthA;
    macro->widthB = widthB;
    macro->penFound = true;
    return resultOk;
}

// The walk over the primitives. Each primitive's exposure colours that
// primitive only: the walk's operation code starts as the file's D code (D03
// for a flash, D01 for a stroke) and stays the walk's, so the file's D-code
// mode stays as it was; files that give D03 once for a run of macro pads
// depend on it.
int32_t walkPrimitives(MacroWalk* macro, const ApertureShape* aperture, int32_t operation) {
    InstanceWalk walk = {aperture->instance, aperture->valueCount, 0};
    if (walk.index >= walk.count) return resultOk;
    // Every walk reads the whole list, whatever its primitives draw (a look
    // at the exposures only is part of a flash's walk).
    if (macro->use != useExposures) {
        if (const int32_t charged = chargeBudget(macro->builder, walk.count); charged != resultOk) return charged;
    }
    for (;;) {
        const PrimitiveShape* shape = findPrimitive(truncToInt32(walk.values[walk.index]));
        // Any other code, the primitive-end marker included, ends the walk.
        if (shape == nullptr) return resultOk;
        const bool outline = shape->code == primitiveOutline;
        const int64_t count = outline ? outlineParameterCount(&walk) : shape->parameterCount;
        const uint32_t bytes = blockBytes(count, parameterBytes);
        // An outline whose vertex count leaves no parameters (n of -2 or less),
        // or whose parameter or point block cannot be sized, is read like any
        // primitive but refused before allocating (result 2): nothing is drawn
        // and the walk goes on. With n = -1 the two parameters are read and
        // the flash draws nothing, as for any outline of fewer than 3.
        const bool refused = outline && (count <= 0 || bytes == 0 || outlineIsShort(&walk, count) ||
                                         (count >= 3 && blockBytes((count - 2) / 2, pointBytes) == 0));
        double* block = nullptr;
        if (!refused) {
            block = static_cast<double*>(krnAlloc(bytes));
            if (block == nullptr) return resultOutOfMemory;
            std::memset(block, 0, bytes);
        }
        walk.index += 1;
        if (shape->hasExposure) applyExposure(&walk, &operation);
        fillParameters(&walk, block, count);
        int32_t result = resultStopped;
        if (!refused) {
            result = usePrimitive(macro, aperture, shape->code, block, static_cast<int32_t>(count), operation);
            krnFree(block);
        }
        // Step over any surplus values, as other Gerber readers do, and the
        // primitive-end marker after them.
        while (walk.index < walk.count && walk.values[walk.index] != primitiveEnd) walk.index += 1;
        walk.index += 1;
        if (walk.index >= walk.count || result < resultOk) return result;
    }
}

}  // namespace

int32_t flashMacroPrimitives(BuildState* builder, const ApertureShape* aperture, const Placement* placement) {
    MacroWalk macro = {};
    macro.use = useFlash;
    macro.builder = builder;
    macro.placement = placement;
    return walkPrimitives(&macro, aperture, exposedByFlash);
}

int32_t macroHasExposureOff(const ApertureShape* aperture, bool* off) {
    MacroWalk macro = {};
    macro.use = useExposures;
    const int32_t result = walkPrimitives(&macro, aperture, exposedByFlash);
    *off = macro.exposureOff;
    return result < resultNone ? result : resultOk;
}

int32_t flashMacroAperture(BuildState* builder, const ApertureShape* aperture, const Placement* placement) {
    // A macro whose primitives take something away from the ones before is
    // the union and differences of them (macro_clipping.cpp), in a
    // description too, which is charged what the load makes; any other is
    // its primitives' objects.
    bool off = false;
    const int32_t looked = macroHasExposureOff(aperture, &off);
    if (looked != resultOk) return looked;
    if (off) return flashMacroByBoolean(builder, aperture, placement);
    return flashMacroPrimitives(builder, aperture, placement);
}

int32_t strokeMacroAperture(BuildState* builder, const ApertureShape* aperture, const Operation* draw) {
    MacroWalk macro = {};
    macro.use = useStroke;
    macro.builder = builder;
    macro.draw = draw;
    return walkPrimitives(&macro, aperture, exposedByDraw);
}

int32_t macroArcPen(BuildState* builder, const ApertureShape* aperture, double* widthA, double* widthB,
                    bool* found) {
    MacroWalk macro = {};
    macro.use = usePen;
    macro.builder = builder;
    const int32_t result = walkPrimitives(&macro, aperture, exposedByDraw);
    *found = macro.penFound;
    *widthA = macro.widthA;
    *widthB = macro.widthB;
    return result < resultNone ? result : resultOk;
}

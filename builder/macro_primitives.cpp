// Macro apertures: a walk over the evaluated primitive values of the current
// aperture, drawing each primitive at the current point.
#include <cmath>
#include <cstring>

#include "builder/block_size.h"
#include "builder/builder.h"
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
constexpr double radiansPerDegree = 3.14159265358979323846 / 180.0;
constexpr int32_t noWidth = 1;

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

// Writes the exposure into operation: 2 toggles between 0 and 1, a missing
// value counts as 0.
void applyExposure(InstanceWalk* walk, GraphicsState* graphics) {
    const double exposure = walk->index < walk->count ? walk->values[walk->index] : 0.0;
    if (exposure == exposureToggle) {
        graphics->operation = graphics->operation == 0 ? 1 : 0;
    } else {
        graphics->operation = truncToInt32(exposure);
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

int32_t pointWidth(const GraphicsState* graphics, double size) {
    return truncToInt32(graphics->unitScale * size);
}

int32_t strokePrimitive(DrawingRecord* drawing, GraphicsState* graphics, int32_t code, const double* p) {
    switch (code) {
    case primitiveCircle:
    case primitiveVectorLine:
    case primitiveVectorLine20:
        return strokeSegment(drawing, graphics, pointWidth(graphics, p[0]), pointWidth(graphics, p[0]));
    case primitiveOutline:
        return strokeSegment(drawing, graphics, noWidth, noWidth);
    case primitivePolygon:
        return strokeSegment(drawing, graphics, pointWidth(graphics, p[3]), pointWidth(graphics, p[3]));
    case primitiveMoire:
    case primitiveThermal:
        return strokeSegment(drawing, graphics, pointWidth(graphics, p[2]), pointWidth(graphics, p[2]));
    default:
        return strokeSegment(drawing, graphics, pointWidth(graphics, p[0]), pointWidth(graphics, p[1]));
    }
}

int32_t primitiveFlag(const GraphicsState* graphics) {
    return darkFlag(graphics->operation, graphics->layerPolarity, graphics->imagePolarity);
}

int32_t flashOutline(DrawingRecord* drawing, GraphicsState* graphics, const double* p, int32_t count) {
    if (count < 3 || p[0] == 0.0) return resultOk;
    const int32_t pointCount = (count - 2) / 2;
    const int32_t flag = primitiveFlag(graphics);
    graphics->drawnSomething = 1;
    // A description builds no points it will not hand over.
    if (graphics->emitObjects != 1) return resultOk;
    const uint32_t bytes = blockBytes(pointCount, pointBytes);
    auto* points = static_cast<VectorPoint*>(krnAlloc(bytes));
    if (points == nullptr) return resultOutOfMemory;
    std::memset(points, 0, bytes);
    for (int32_t k = 0; k < pointCount; ++k) {
        points[k].x = graphics->currentX + p[1 + 2 * k];
        points[k].y = graphics->currentY + p[2 + 2 * k];
    }
    const double rotation = p[count - 1];
    const int32_t result = addPolygon(drawing, points, pointCount, rotation, flag);
    krnFree(points);
    return result;
}

// Rings of the outer ring's middle radius inward, all filled in one colour,
// then a crosshair of two lines rotated by p8. At most maxMoireRings rings;
// rings that step inward by less than minMoireRingStep of the diameter end
// after the first, as do rings that would not shrink.
int32_t flashMoire(DrawingRecord* drawing, GraphicsState* graphics, const double* p) {
    const double centreX = graphics->currentX + p[0];
    const double centreY = graphics->currentY + p[1];
    double radius = (p[2] - p[3]) * 0.5;
    if (radius <= 0.0) return resultStopped;
    int32_t rings = truncToInt32(p[5]);
    if (rings > maxMoireRings) rings = maxMoireRings;
    const double step = p[4] + p[3];
    const int32_t flag = primitiveFlag(graphics);
    graphics->drawnSomething = 1;
    if (graphics->emitObjects != 1) return resultOk;
    while (rings > 0) {
        rings -= 1;
        const int32_t added = addCircle(drawing, centreX, centreY, radius, flag);
        if (added != resultOk) return added;
        const double next = radius - p[4] - p[3];
        // A gap and thickness that do not shrink the radius would repeat the
        // same ring (or grow it); a step too fine to see would add rings
        // nobody can tell apart.
        if (!(next < radius) || !(step >= p[2] * minMoireRingStep)) break;
        radius = next;
        if (radius <= 0.0) break;
    }
    const int32_t width = truncToInt32(p[6]);
    const double half = p[7] * 0.5;
    const int32_t across =
        addLine(drawing, centreX - half, centreY, centreX + half, centreY, width, width, p[8], flag);
    if (across != resultOk) return across;
    return addLine(drawing, centreX, centreY - half, centreX, centreY + half, width, width, p[8], flag);
}

// Straight pieces per radian that keep a thermal's arcs within a thousandth
// of their radius: a chord over the angle a lies r (1 - cos(a / 2)) from its
// arc, and 2 acos(0.999) is about 0.0894 radians.
constexpr double thermalPiecesPerRadian = 1.0 / 0.0894;

// The cosine and sine of a primitive's rotation (degrees counter-clockwise
// about the macro's origin); exactly 1 and 0 when it has none.
portable::SinCos primitiveTurn(double degrees) {
    if (degrees == 0.0) return portable::SinCos{0.0, 1.0};
    return portable::sinCos(degrees * radiansPerDegree);
}

// The straight pieces of a thermal arc over the angle (radians).
int32_t thermalArcPieces(double sweep) {
    const double pieces = std::ceil(std::fabs(sweep) * thermalPiecesPerRadian);
    return pieces < 1.0 ? 1 : static_cast<int32_t>(pieces);
}

// The angle (radians) at which a line at the distance from an axis meets the
// circle of the radius, measured from that axis.
double thermalGapAngle(double distance, double radius) {
    return portable::atan2(distance, std::sqrt(radius * radius - distance * distance));
}

// Appends the arc of the radius from one angle to the other (radians, either
// way round) as its pieces; the end point is appended, the start point not.
VectorPoint* appendThermalArc(VectorPoint* out, double radius, double from, double to) {
    const int32_t count = thermalArcPieces(to - from);
    for (int32_t k = 1; k <= count; ++k) {
        const double angle = from + (to - from) * k / count;
        const portable::SinCos turn = portable::sinCos(angle);
        out->x = radius * turn.cos;
        out->y = radius * turn.sin;
        ++out;
    }
    return out;
}

// A ring from the inner to the outer diameter around (p0, p1), cut by two
// gaps of width p4 along the axes into four filled pieces, all turned about
// the macro's origin by p5 (degrees counter-clockwise), around the current
// point. Each piece is a polygon whose arcs stay within a thousandth of their
// radius: the kernel's pens come in whole drawing units, so a ring drawn as a
// stroke of its thickness would be a hairline. A ring with no area outside
// its gaps (an outer diameter no larger than the inner one or than the gaps
// allow) draws nothing: 2, as a skipped shape.
int32_t flashThermal(DrawingRecord* drawing, GraphicsState* graphics, const double* p) {
    const double outer = p[2] * 0.5;
    const double inner = p[3] > 0.0 ? p[3] * 0.5 : 0.0;
    const double halfGap = p[4] > 0.0 ? p[4] * 0.5 : 0.0;
    // The corner where the two gaps meet, (halfGap, halfGap) in the first
    // quadrant, must lie inside the outer circle for a piece to remain.
    if (!(outer > inner) || !(outer * outer > 2.0 * halfGap * halfGap) || !std::isfinite(outer)) {
        return resultStopped;
    }
    const int32_t flag = primitiveFlag(graphics);
    graphics->drawnSomething = 1;
    if (graphics->emitObjects != 1) return resultOk;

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
    const int32_t count =
        1 + thermalArcPieces(outerTo - outerFrom) + (innerArc ? 1 + thermalArcPieces(innerFrom - innerTo) : 1);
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

    const portable::SinCos turn = primitiveTurn(p[5]);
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
            x += p[0];
            y += p[1];
            points[k].x = graphics->currentX + x * turn.cos - y * turn.sin;
            points[k].y = graphics->currentY + x * turn.sin + y * turn.cos;
        }
        result = addPolygon(drawing, points, pointCount, 0.0, flag);
    }
    krnFree(piece);
    return result;
}

// A circle's centre, turned about the macro's origin by its rotation (p3,
// degrees counter-clockwise), around the current point.
int32_t flashCirclePrimitive(DrawingRecord* drawing, GraphicsState* graphics, const double* p, int32_t flag) {
    double x = p[1];
    double y = p[2];
    if (p[3] != 0.0) {
        const double angle = p[3] * radiansPerDegree;
        const portable::SinCos turn = portable::sinCos(angle);
        x = p[1] * turn.cos - p[2] * turn.sin;
        y = p[1] * turn.sin + p[2] * turn.cos;
    }
    return addCircle(drawing, graphics->currentX + x, graphics->currentY + y, p[0] * 0.5, flag);
}

// A filled rectangle of width p0 along the segment from (p1, p2) to (p3, p4),
// with butt ends, its corners turned about the macro's origin by p5 (degrees
// counter-clockwise), around the current point. A line without length or
// width covers nothing and draws nothing.
int32_t flashVectorLine(DrawingRecord* drawing, GraphicsState* graphics, const double* p) {
    const double dx = p[3] - p[1];
    const double dy = p[4] - p[2];
    const double length = std::sqrt(dx * dx + dy * dy);
    if (!(length > 0.0) || !(std::fabs(p[0]) > 0.0)) return resultOk;
    const int32_t flag = primitiveFlag(graphics);
    graphics->drawnSomething = 1;
    if (graphics->emitObjects != 1) return resultOk;
    // Half the width across the segment, to its left.
    const double acrossX = -dy / length * p[0] * 0.5;
    const double acrossY = dx / length * p[0] * 0.5;
    const double corners[4][2] = {
        {p[1] + acrossX, p[2] + acrossY},
        {p[1] - acrossX, p[2] - acrossY},
        {p[3] - acrossX, p[4] - acrossY},
        {p[3] + acrossX, p[4] + acrossY},
    };
    const portable::SinCos turn = primitiveTurn(p[5]);
    VectorPoint points[4] = {};
    for (int32_t k = 0; k < 4; ++k) {
        const double x = corners[k][0];
        const double y = corners[k][1];
        points[k].x = graphics->currentX + x * turn.cos - y * turn.sin;
        points[k].y = graphics->currentY + x * turn.sin + y * turn.cos;
    }
    return addPolygon(drawing, points, 4, 0.0, flag);
}

int32_t flashPrimitive(DrawingRecord* drawing, GraphicsState* graphics, int32_t code, const double* p,
                       int32_t count) {
    const double cx = graphics->currentX;
    const double cy = graphics->currentY;
    switch (code) {
    case primitiveOutline:
        return flashOutline(drawing, graphics, p, count);
    case primitivePolygon:
        return addRegularPolygon(drawing, graphics, p[1], p[2], p[3], truncToInt32(p[0]), p[4]);
    case primitiveMoire:
        return flashMoire(drawing, graphics, p);
    case primitiveThermal:
        return flashThermal(drawing, graphics, p);
    case primitiveVectorLine:
    case primitiveVectorLine20:
        return flashVectorLine(drawing, graphics, p);
    default:
        break;
    }
    const int32_t flag = primitiveFlag(graphics);
    graphics->drawnSomething = 1;
    if (graphics->emitObjects != 1) return resultOk;
    switch (code) {
    case primitiveCircle:
        return flashCirclePrimitive(drawing, graphics, p, flag);
    case primitiveCentreLine:
        return addRectangle(drawing, cx + p[2] - p[0] * 0.5, cy + p[3] - p[1] * 0.5, cx + p[2] + p[0] * 0.5,
                            cy + p[3] + p[1] * 0.5, p[4], flag);
    default:
        return addRectangle(drawing, cx + p[2], cy + p[3], cx + p[2] + p[0], cy + p[3] + p[1], p[4], flag);
    }
}

// The walk over the primitives, each drawn with the pen.
int32_t drawPrimitives(DrawingRecord* drawing, const ApertureShape* aperture, GraphicsState* graphics,
                       int32_t stroke) {
    InstanceWalk walk = {aperture->instance, aperture->valueCount, 0};
    if (walk.index >= walk.count) return resultOk;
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
        if (shape->hasExposure) applyExposure(&walk, graphics);
        fillParameters(&walk, block, count);
        int32_t result = resultStopped;
        if (!refused) {
            if (stroke == 1) {
                result = strokePrimitive(drawing, graphics, shape->code, block);
            } else {
                result = flashPrimitive(drawing, graphics, shape->code, block, static_cast<int32_t>(count));
            }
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

int32_t drawMacroAperture(DrawingRecord* drawing, const ApertureShape* aperture, GraphicsState* graphics,
                          int32_t stroke) {
    // An aperture without an instance list has nothing to draw.
    if (aperture->instance == nullptr) return resultOk;
    // The primitives draw with a pen of their own: their exposures and a
    // thermal's arc directions colour and shape those primitives only, so the
    // file's D-code mode stays D03 after a flash (D01 after a stroke) and its
    // arc direction as it was; files that give D03 once for a run of macro
    // pads depend on it. What the file's pen keeps is what drawing leaves: the
    // drawn flag and the widths of the last stroke.
    GraphicsState pen = *graphics;
    const int32_t result = drawPrimitives(drawing, aperture, &pen, stroke);
    graphics->drawnSomething = pen.drawnSomething;
    graphics->strokeWidth = pen.strokeWidth;
    graphics->strokeHeight = pen.strokeHeight;
    return result;
}

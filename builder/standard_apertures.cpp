// The standard apertures C, R, O and P: strokes along a segment and flashes,
// with holes drawn on top in the opposite colour.
#include <cmath>
#include <cstring>

#include "builder/block_size.h"
#include "builder/shapes.h"
#include "builder/truncate.h"
#include "kernels/nvimage.h"
#include "kernels/portable_math.h"
#include "kernels/result_codes.h"

namespace {

// 2 pi in single precision: the vertex angles of stored drawings follow it.
constexpr double fullTurnRadians = 6.2831854820251465;
constexpr int32_t rectangleStrokeCorners = 4;
constexpr int32_t rectangleScratchPoints = 40;
constexpr double obroundUpper = 0.0;
constexpr double obroundLower = 180.0;
constexpr double obroundRight = 270.0;
constexpr double obroundLeft = 90.0;
constexpr double halfDisc = 180.0;

int32_t shapeFlag(const GraphicsState* graphics) {
    return darkFlag(graphics->operation, graphics->layerPolarity, graphics->imagePolarity);
}

// Modifiers the aperture really holds; a missing array holds none.
int32_t heldModifiers(const ApertureShape* aperture) {
    return aperture->modifiers == nullptr ? 0 : aperture->modifierCount;
}

int32_t pointSize(const GraphicsState* graphics, double size) {
    return truncToInt32(size * graphics->unitScale);
}

VectorPoint outlinePoint(double x, double y) {
    VectorPoint point = {};
    point.x = x;
    point.y = y;
    return point;
}

// A stroke outside an arc statement is drawn: inside one, the arc is.
void markStrokeDrawn(GraphicsState* graphics) {
    if (graphics->arcPending != 1) graphics->drawnSomething = 1;
}

// The outline of a rectangle stroke: m0 wide across the segment and as long as
// the segment plus m0. Only the X size is used, so the stroke is that of a
// square aperture; stored drawings depend on it.
void rectangleStrokeOutline(const GraphicsState* graphics, VectorPoint* points, const ApertureShape* node) {
    // Without any modifier the outline degenerates to the segment itself.
    const double size = heldModifiers(node) >= 1 ? node->modifiers[0] : 0.0;
    const double x0 = graphics->previousX;
    const double y0 = graphics->previousY;
    const double x1 = graphics->currentX;
    const double y1 = graphics->currentY;
    const double h = size * 0.5;
    if (y1 == y0) {
        const double d = (x0 > x1 ? -1.0 : 1.0) * h;
        points[0] = outlinePoint(x0 - d, y0 + h);
        points[1] = outlinePoint(x0 - d, y0 - h);
        points[2] = outlinePoint(x1 + d, y1 - h);
        points[3] = outlinePoint(x1 + d, y1 + h);
        return;
    }
    if (x1 == x0) {
        const double e = (y0 > y1 ? -1.0 : 1.0) * h;
        points[0] = outlinePoint(x0 + h, y0 - e);
        points[1] = outlinePoint(x0 - h, y0 - e);
        points[2] = outlinePoint(x1 - h, y1 + e);
        points[3] = outlinePoint(x1 + h, y1 + e);
        return;
    }
    const double length = std::sqrt((x1 - x0) * (x1 - x0) + (y1 - y0) * (y1 - y0));
    const double theta = portable::atan((y1 - y0) / (x1 - x0));
    const double mx = (x1 + x0) * 0.5;
    const double my = (y0 + y1) * 0.5;
    const double hw = size * 0.5;
    const double b = length * 0.5 + hw;
    const portable::SinCos turn = portable::sinCos(theta);
    const double c = turn.cos;
    const double s = turn.sin;
    const double corners[4][2] = {{-b, hw}, {-b, -hw}, {b, -hw}, {b, hw}};
    for (int32_t k = 0; k < rectangleStrokeCorners; ++k) {
        const double u = corners[k][0];
        const double v = corners[k][1];
        points[k] = outlinePoint(mx + (u * c - v * s), my + (u * s + v * c));
    }
}

// A filled rectangle of the sizes centred on the current point, in the
// opposite colour when invert is 1.
int32_t flashRectangle(DrawingRecord* drawing, GraphicsState* graphics, double width, double height,
                       int32_t invert) {
    int32_t flag = shapeFlag(graphics);
    if (invert == 1) flag = 1 - flag;
    graphics->drawnSomething = 1;
    if (graphics->emitObjects != 1) return resultOk;
    const double cx = graphics->currentX;
    const double cy = graphics->currentY;
    return addRectangle(drawing, cx - width * 0.5, cy - height * 0.5, cx + width * 0.5, cy + height * 0.5, 0.0,
                        flag);
}

// A straight part and two half discs; the straight part has width 0 when the
// obround is a circle.
int32_t flashObround(DrawingRecord* drawing, GraphicsState* graphics, double width, double height) {
    const int32_t flag = shapeFlag(graphics);
    graphics->drawnSomething = 1;
    if (graphics->emitObjects != 1) return resultOk;
    const double cx = graphics->currentX;
    const double cy = graphics->currentY;
    int32_t result = resultOk;
    if (height > width) {
        const double straight = height - width;
        result = flashRectangle(drawing, graphics, width, straight, 0);
        if (result != resultOk) return result;
        result = addChord(drawing, cx, cy + straight * 0.5, width * 0.5, obroundUpper, halfDisc, flag);
        if (result != resultOk) return result;
        return addChord(drawing, cx, cy - straight * 0.5, width * 0.5, obroundLower, halfDisc, flag);
    }
    const double straight = width - height;
    result = flashRectangle(drawing, graphics, straight, height, 0);
    if (result != resultOk) return result;
    result = addChord(drawing, cx + straight * 0.5, cy, height * 0.5, obroundRight, halfDisc, flag);
    if (result != resultOk) return result;
    return addChord(drawing, cx - straight * 0.5, cy, height * 0.5, obroundLeft, halfDisc, flag);
}

int32_t strokeRectangle(DrawingRecord* drawing, const ApertureShape* aperture, GraphicsState* graphics) {
    markStrokeDrawn(graphics);
    if (graphics->emitObjects != 1) return resultOk;
    const uint32_t bytes = rectangleScratchPoints * pointBytes;
    auto* points = static_cast<VectorPoint*>(krnAlloc(bytes));
    if (points == nullptr) return resultOutOfMemory;
    std::memset(points, 0, bytes);
    rectangleStrokeOutline(graphics, points, aperture);
    const int32_t result = addPolygon(drawing, points, rectangleStrokeCorners, 0.0, shapeFlag(graphics));
    krnFree(points);
    return result;
}

// A stroke reads m0 (and m1 for O); an aperture that lacks the sizes its
// stroke reads draws nothing, as its flash does.
int32_t strokeAperture(DrawingRecord* drawing, const ApertureShape* node, GraphicsState* graphics) {
    const double* m = node->modifiers;
    const int32_t held = heldModifiers(node);
    switch (node->shape) {
    case 'C':
    case 'c':
    case 'P':
    case 'p':
        if (held < 1) return resultOk;
        return strokeSegment(drawing, graphics, pointSize(graphics, m[0]), pointSize(graphics, m[0]));
    case 'O':
    case 'o':
        if (held < 2) return resultOk;
        return strokeSegment(drawing, graphics, pointSize(graphics, m[0]), pointSize(graphics, m[1]));
    case 'R':
        if (held < 1) return resultOk;
        // On an arc the rectangle is a pen of its X size, as for the round
        // apertures: its straight outline along the chord would be a second,
        // wrong shape.
        if (graphics->arcPending == 1)
            return strokeSegment(drawing, graphics, pointSize(graphics, m[0]), pointSize(graphics, m[0]));
        return strokeRectangle(drawing, node, graphics);
    default:
        // Lower-case r strokes nothing, as do letters that are no standard shape.
        return resultOk;
    }
}

// The flash tables: by letter and modifier count, an outer shape and possibly
// a hole, drawn only when the outer shape succeeded.
int32_t flashAperture(DrawingRecord* drawing, const ApertureShape* node, GraphicsState* graphics) {
    const double* m = node->modifiers;
    const int32_t held = heldModifiers(node);
    int32_t outer = resultOk;
    switch (node->shape) {
    case 'C':
    case 'c':
        if (held < 1 || held > 3) return resultOk;
        outer = flashCircle(drawing, graphics, m[0], 0);
        if (outer != resultOk || held == 1) return outer;
        if (held == 2) return flashCircle(drawing, graphics, m[1], 1);
        return flashRectangle(drawing, graphics, m[1], m[2], 1);
    case 'R':
    case 'r':
    case 'O':
    case 'o':
        if (held < 2 || held > 4) return resultOk;
        if (node->shape == 'R' || node->shape == 'r') {
            outer = flashRectangle(drawing, graphics, m[0], m[1], 0);
        } else {
            outer = flashObround(drawing, graphics, m[0], m[1]);
        }
        if (outer != resultOk || held == 2) return outer;
        if (held == 3) return flashCircle(drawing, graphics, m[2], 1);
        return flashRectangle(drawing, graphics, m[2], m[3], 1);
    case 'P':
    case 'p':
        if (held < 2 || held > 5) return resultOk;
        outer = addRegularPolygon(drawing, graphics, 0.0, 0.0, m[0], truncToInt32(m[1]), held == 2 ? 0.0 : m[2]);
        if (outer != resultOk || held <= 3) return outer;
        if (held == 4) return flashCircle(drawing, graphics, m[3], 1);
        return flashRectangle(drawing, graphics, m[3], m[4], 1);
    default:
        return resultOk;
    }
}

}  // namespace

int32_t drawStandardAperture(DrawingRecord* drawing, const ApertureShape* aperture, GraphicsState* graphics,
                             int32_t stroke) {
    if (stroke == 1) return strokeAperture(drawing, aperture, graphics);
    return flashAperture(drawing, aperture, graphics);
}

int32_t flashCircle(DrawingRecord* drawing, GraphicsState* graphics, double diameter, int32_t invert) {
    int32_t flag = shapeFlag(graphics);
    if (invert == 1) flag = 1 - flag;
    graphics->drawnSomething = 1;
    if (graphics->emitObjects != 1) return resultOk;
    return addCircle(drawing, graphics->currentX, graphics->currentY, diameter * 0.5, flag);
}

int32_t addRegularPolygon(DrawingRecord* drawing, GraphicsState* graphics, double offsetX, double offsetY,
                          double diameter, int32_t vertices, double rotation) {
    // Fewer than one vertex is refused before allocating: nothing is drawn.
    if (vertices < 1) return resultStopped;
    if (vertices > maxPolygonVertices) vertices = maxPolygonVertices;
    const int32_t flag = shapeFlag(graphics);
    graphics->drawnSomething = 1;
    // A description builds no points it will not hand over.
    if (graphics->emitObjects != 1) return resultOk;
    const uint32_t bytes = blockBytes(vertices, pointBytes);
    auto* points = static_cast<VectorPoint*>(krnAlloc(bytes));
    if (points == nullptr) return resultOutOfMemory;
    std::memset(points, 0, bytes);
    const double r = diameter * 0.5;
    const double step = fullTurnRadians / vertices;
    const double cx = graphics->currentX;
    const double cy = graphics->currentY;
    for (int32_t i = 0; i < vertices; ++i) {
        const double a = i * step;
        const portable::SinCos corner = portable::sinCos(a);
        points[i].x = corner.cos * r + cx + offsetX;
        points[i].y = corner.sin * r + offsetY + cy;
    }
    const int32_t result = addPolygon(drawing, points, vertices, rotation, flag);
    krnFree(points);
    return result;
}

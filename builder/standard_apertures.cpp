// Flashes of the standard apertures C, R, O and P, with or without a hole.
#include <cmath>
#include <cstring>

#include "builder/block_size.h"
#include "builder/budget.h"
#include "builder/extents.h"
#include "builder/shapes.h"
#include "builder/truncate.h"
#include "kernels/nvimage.h"
#include "kernels/portable_math.h"
#include "kernels/result_codes.h"

namespace {

// 2 pi in single precision: the vertex angles of stored drawings follow it.
constexpr double fullTurnRadians = 6.2831854820251465;
constexpr double obroundUpper = 0.0;
constexpr double obroundLower = 180.0;
constexpr double obroundRight = 270.0;
constexpr double obroundLeft = 90.0;
constexpr double halfDisc = 180.0;

// A filled rectangle of the sizes centred on the aperture's origin, in the
// opposite colour when invert is 1.
int32_t flashRectangle(BuildState* builder, const Placement* placement, double width, double height,
                       int32_t invert) {
    int32_t flag = shapeFlag(builder, exposedByFlash);
    if (invert == 1) flag = 1 - flag;
    if (const int32_t charged = chargeBudget(builder, 1); charged != resultOk) return charged;
    builder->drawnSomething = 1;
    if (!placesShapes(builder)) return resultOk;
    return placeRectangle(builder, placement, PlanePoint{0.0, 0.0}, PlanePoint{-(width * 0.5), -(height * 0.5)},
                          PlanePoint{width * 0.5, height * 0.5}, flag);
}

// A straight part and two half discs; the straight part has width 0 when the
// obround is a circle.
int32_t flashObround(BuildState* builder, const Placement* placement, double width, double height) {
    const int32_t flag = shapeFlag(builder, exposedByFlash);
    // The two half discs; the straight part is a rectangle flash of its own.
    if (const int32_t charged = chargeBudget(builder, 2); charged != resultOk) return charged;
    builder->drawnSomething = 1;
    int32_t result = resultOk;
    if (height > width) {
        const double straight = height - width;
        result = flashRectangle(builder, placement, width, straight, 0);
        if (result != resultOk || !placesShapes(builder)) return result;
        result = placeChord(builder, placement, 0.0, straight * 0.5, width * 0.5, obroundUpper, halfDisc, flag);
        if (result != resultOk) return result;
        return placeChord(builder, placement, 0.0, -(straight * 0.5), width * 0.5, obroundLower, halfDisc, flag);
    }
    const double straight = width - height;
    result = flashRectangle(builder, placement, straight, height, 0);
    if (result != resultOk || !placesShapes(builder)) return result;
    result = placeChord(builder, placement, straight * 0.5, 0.0, height * 0.5, obroundRight, halfDisc, flag);
    if (result != resultOk) return result;
    return placeChord(builder, placement, -(straight * 0.5), 0.0, height * 0.5, obroundLeft, halfDisc, flag);
}

// The turns of the vertices of a regular polygon whose vertices lie the step
// (radians) apart, held in the build for the vertex count; null when the
// count is more than the build holds.
const PolygonTurns* polygonTurns(BuildState* builder, int32_t vertices, double step) {
    if (vertices > polygonTurnsHeld) return nullptr;
    PolygonTurns* turns = &builder->polygonTurns;
    if (turns->vertices == vertices) return turns;
    for (int32_t i = 0; i < vertices; ++i) {
        const portable::SinCos corner = portable::sinCos(i * step);
        turns->cos[i] = corner.cos;
        turns->sin[i] = corner.sin;
    }
    turns->vertices = vertices;
    return turns;
}

// The vertex i of a regular polygon of the radius about the offset, whose
// vertices lie the step (radians) apart from the positive X axis on: from
// the held turns, or worked out when none are held.
PlanePoint polygonVertex(const PolygonTurns* turns, int32_t i, double step, double r, double offsetX,
                         double offsetY) {
    if (turns != nullptr) return PlanePoint{turns->cos[i] * r + offsetX, turns->sin[i] * r + offsetY};
    const double a = i * step;
    const portable::SinCos corner = portable::sinCos(a);
    return PlanePoint{corner.cos * r + offsetX, corner.sin * r + offsetY};
}

// The outer shape alone, as a flash without a hole draws it.
int32_t flashOuter(BuildState* builder, const Placement* placement, const FlashOuter* outer) {
    switch (outer->shape) {
    case 'C': return flashCircle(builder, placement, outer->width, 0);
    case 'R': return flashRectangle(builder, placement, outer->width, outer->height, 0);
    case 'O': return flashObround(builder, placement, outer->width, outer->height);
    default: {
        // Turned about its centre, the aperture's origin.
        const Placement turn = rotation(outer->degrees);
        const Placement turned = compose(placement, &turn);
        return addRegularPolygon(builder, outer->degrees == 0.0 ? placement : &turned, 0.0, 0.0, outer->width,
                                 outer->vertices, exposedByFlash);
    }
    }
}

// A flash of the outer shape with the hole: one shape with a hole where the
// hole fits it; one with no size is no hole. A hole that crosses the outer
// shape's edge, or a polygon of fewer than three vertices, is the outer
// shape with the hole drawn on top in the opposite colour.
int32_t flashHoled(BuildState* builder, const Placement* placement, const FlashOuter* outer,
                   const FlashHole* hole) {
    if (holeIsEmpty(hole)) return flashOuter(builder, placement, outer);
    const bool polygon = outer->shape == 'P';
    if ((!polygon || outer->vertices >= 3) && holeFits(outer, hole)) {
        return flashWithHole(builder, placement, outer, hole, shapeFlag(builder, exposedByFlash));
    }
    const int32_t drawn = flashOuter(builder, placement, outer);
    if (drawn != resultOk) return drawn;
    if (hole->shape == 'C') return flashCircle(builder, placement, hole->width, 1);
    return flashRectangle(builder, placement, hole->width, hole->height, 1);
}

}  // namespace

// The flash tables: by letter and modifier count, an outer shape and possibly
// a hole; modifiers beyond a shape's own are ignored, as gerbv draws them.
int32_t flashStandardAperture(BuildState* builder, const ApertureShape* aperture, const Placement* placement) {
    const double* m = aperture->modifiers;
    const int32_t held = heldModifiers(aperture);
    FlashOuter outer = {};
    FlashHole hole = {};
    int32_t holeAt = 0;
    switch (aperture->shape) {
    case 'C':
    case 'c':
        if (held < 1) return resultOk;
        outer = FlashOuter{'C', m[0], m[0], 0, 0.0, 0.0, 0.0};
        holeAt = 1;
        break;
    case 'R':
    case 'r':
    case 'O':
    case 'o': {
        if (held < 2) return resultOk;
        const bool rectangle = aperture->shape == 'R' || aperture->shape == 'r';
        outer = FlashOuter{rectangle ? 'R' : 'O', m[0], m[1], 0, 0.0, 0.0, 0.0};
        holeAt = 2;
        break;
    }
    case 'P':
    case 'p': {
        if (held < 2) return resultOk;
        int32_t vertices = truncToInt32(m[1]);
        if (vertices > maxPolygonVertices) vertices = maxPolygonVertices;
        outer = FlashOuter{'P', m[0], m[0], vertices, held >= 3 ? m[2] : 0.0, 0.0, 0.0};
        holeAt = 3;
        break;
    }
    default:
        return resultOk;
    }
    if (held <= holeAt) return flashOuter(builder, placement, &outer);
    if (held == holeAt + 1) {
        hole = FlashHole{'C', m[holeAt], m[holeAt]};
    } else {
        hole = FlashHole{'R', m[holeAt], m[holeAt + 1]};
    }
    return flashHoled(builder, placement, &outer, &hole);
}

int32_t flashCircle(BuildState* builder, const Placement* placement, double diameter, int32_t invert) {
    int32_t flag = shapeFlag(builder, exposedByFlash);
    if (invert == 1) flag = 1 - flag;
    if (const int32_t charged = chargeBudget(builder, 1); charged != resultOk) return charged;
    builder->drawnSomething = 1;
    if (!placesShapes(builder)) return resultOk;
    return placeCircle(builder, placement, 0.0, 0.0, diameter * 0.5, flag);
}

int32_t addRegularPolygon(BuildState* builder, const Placement* placement, double offsetX, double offsetY,
                          double diameter, int32_t vertices, int32_t exposure) {
    // Fewer than one vertex is refused before allocating: nothing is drawn.
    if (vertices < 1) return resultStopped;
    if (vertices > maxPolygonVertices) vertices = maxPolygonVertices;
    const int32_t flag = shapeFlag(builder, exposure);
    if (const int32_t charged = chargeBudget(builder, int64_t{vertices} + 1); charged != resultOk) return charged;
    builder->drawnSomething = 1;
    if (!placesShapes(builder)) return resultOk;
    const double r = diameter * 0.5;
    const double step = fullTurnRadians / vertices;
    const PolygonTurns* turns = polygonTurns(builder, vertices, step);
    // A description builds no points it will not hand over: it measures the
    // vertices one by one where the load places them.
    if (builder->emitObjects != 1) {
        for (int32_t i = 0; i < vertices; ++i) {
            const PlanePoint vertex = polygonVertex(turns, i, step, r, offsetX, offsetY);
            const PlanePoint placed = mapPoint(placement, vertex.x, vertex.y);
            extendByPoint(builder, placed.x, placed.y);
        }
        return resultOk;
    }
    const uint32_t bytes = blockBytes(vertices, pointBytes);
    auto* points = static_cast<VectorPoint*>(krnAlloc(bytes));
    if (points == nullptr) return resultOutOfMemory;
    std::memset(points, 0, bytes);
    for (int32_t i = 0; i < vertices; ++i) {
        const PlanePoint vertex = polygonVertex(turns, i, step, r, offsetX, offsetY);
        points[i].x = vertex.x;
        points[i].y = vertex.y;
    }
    const int32_t result = placePolygon(builder, placement, points, vertices, flag);
    krnFree(points);
    return result;
}

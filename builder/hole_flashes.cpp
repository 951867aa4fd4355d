// Flashes with a hole: the outer shape less the hole, as one polygon of two
// loops (kernels/hole_outline.h), so that what lies below shows through the
// hole. The writer recognises the polygon and writes the aperture back.
#include <cmath>
#include <cstring>

#include "builder/block_size.h"
#include "builder/budget.h"
#include "builder/extents.h"
#include "builder/flattening.h"
#include "builder/shapes.h"
#include "kernels/hole_outline.h"
#include "kernels/nvimage.h"
#include "kernels/portable_math.h"
#include "kernels/result_codes.h"

namespace {

using hole_outline::HoleOutline;
using hole_outline::Point;

constexpr double pi = 3.14159265358979323846;
constexpr double twoPi = 2.0 * pi;
constexpr double degreesPerTurn = 360.0;

// The points of a circle of the radius (drawing units): the flattening's
// pieces, a multiple of 4 and at least 8.
int32_t circlePoints(const BuildState* builder, double radius) {
    int32_t n = arcPieces(radius, twoPi, roundTolerance(builder->resolution, radius));
    if (n < hole_outline::minCirclePoints) n = hole_outline::minCirclePoints;
    return (n + 3) / 4 * 4;
}

// The pieces of a quarter circle of the radius.
int32_t quarterPieces(const BuildState* builder, double radius) {
    return arcPieces(radius, pi * 0.5, roundTolerance(builder->resolution, radius));
}

// Whether the point lies strictly inside the regular polygon of the
// circumradius whose first vertex is at the angle (radians): inside every
// edge's line, which lies the apothem from the centre.
bool insidePolygon(double x, double y, double radius, int32_t vertices, double first) {
    const double step = twoPi / vertices;
    const double apothem = radius * portable::cos(step * 0.5);
    for (int32_t i = 0; i < vertices; ++i) {
        const portable::SinCos normal = portable::sinCos(first + step * (i + 0.5));
        if (!(x * normal.cos + y * normal.sin < apothem)) return false;
    }
    return true;
}

// Whether the point lies strictly inside the outer shape, about its centre.
bool insideOuter(const FlashOuter* outer, double x, double y) {
    const double hw = outer->width * 0.5;
    const double hh = outer->height * 0.5;
    switch (outer->shape) {
    case 'C': return portable::hypot(x, y) < hw;
    case 'R': return std::fabs(x) < hw && std::fabs(y) < hh;
    case 'O': {
        const double r = hw < hh ? hw : hh;
        const double sx = hw - r;
        const double sy = hh - r;
        const double dx = std::fabs(x) > sx ? std::fabs(x) - sx : 0.0;
        const double dy = std::fabs(y) > sy ? std::fabs(y) - sy : 0.0;
        return portable::hypot(dx, dy) < r;
    }
    case 'P': return insidePolygon(x, y, hw, outer->vertices, outer->degrees * (twoPi / degreesPerTurn));
    default: return false;
    }
}

// Whether the hole lies strictly inside the outer shape: the disc inside
// where the outer shape's narrowest reach from the centre exceeds its radius,
// the rectangle where its corners lie inside (every outer shape is convex).
bool holeInside(const FlashOuter* outer, const FlashHole* hole) {
    const double hw = hole->width * 0.5;
    if (hole->shape == 'R') {
        const double hh = hole->height * 0.5;
        return insideOuter(outer, hw, hh) && insideOuter(outer, -hw, hh) && insideOuter(outer, -hw, -hh) &&
               insideOuter(outer, hw, -hh);
    }
    double reach = 0.0;
    switch (outer->shape) {
    case 'C': reach = outer->width * 0.5; break;
    case 'R':
    case 'O': reach = (outer->width < outer->height ? outer->width : outer->height) * 0.5; break;
    case 'P': reach = outer->width * 0.5 * portable::cos(pi / outer->vertices); break;
    default: return false;
    }
    return hw < reach;
}

// Whether the hole covers the whole outer shape, which then leaves nothing:
// the outer shape's farthest reach from the centre within a round hole, its
// box within a rectangular one (a polygon's box taken as its circle's).
bool holeCovers(const FlashOuter* outer, const FlashHole* hole) {
    double hw = outer->width * 0.5;
    double hh = outer->height * 0.5;
    if (outer->shape == 'C' || outer->shape == 'P') hh = hw;
    if (hole->shape == 'C') {
        double reach = hw;
        if (outer->shape == 'R') reach = portable::hypot(hw, hh);
        if (outer->shape == 'O') reach = hw > hh ? hw : hh;
        return reach <= hole->width * 0.5;
    }
    return hw <= hole->width * 0.5 && hh <= hole->height * 0.5;
}

// The construction of the flash about the centre c (drawing units, +0.0 for
// a zero) with its sizes times the scale.
HoleOutline outlineOf(const BuildState* builder, const FlashOuter* outer, const FlashHole* hole, Point c,
                      double scale) {
    HoleOutline o = {};
    o.centre = c;
    const double w = outer->width * 0.5 * scale;
    const double h = outer->height * 0.5 * scale;
    switch (outer->shape) {
    case 'C':
        o.outer = hole_outline::Outer::circle;
        o.outerPieces = circlePoints(builder, w);
        o.outerAnchor = {c.x + w, c.y};
        break;
    case 'R':
        o.outer = hole_outline::Outer::rectangle;
        o.outerAnchor = {c.x + w, c.y + h};
        break;
    case 'O':
        if (w >= h) {
            o.outer = hole_outline::Outer::wideObround;
            o.outerPieces = quarterPieces(builder, h);
            o.outerAnchor = {c.x + (w - h), c.y + h};
        } else {
            o.outer = hole_outline::Outer::tallObround;
            o.outerPieces = quarterPieces(builder, w);
            o.outerAnchor = {c.x + w, c.y + (h - w)};
        }
        break;
    default: {
        // The vertex at an angle in [0, step) from the +X ray.
        o.outer = hole_outline::Outer::polygon;
        o.outerPieces = outer->vertices;
        const double step = degreesPerTurn / outer->vertices;
        double first = std::fmod(outer->degrees, step);
        if (first < 0.0) first += step;
        if (!(first < step)) first = 0.0;
        const portable::SinCos t = portable::sinCos(first * (twoPi / degreesPerTurn));
        o.outerAnchor = {c.x + w * t.cos, c.y + w * t.sin};
        break;
    }
    }
    const double hw = hole->width * 0.5 * scale;
    if (hole->shape == 'C') {
        o.hole = hole_outline::Hole::circle;
        o.holePieces = circlePoints(builder, hw);
        o.holeAnchor = {c.x + hw, c.y};
    } else {
        o.hole = hole_outline::Hole::rectangle;
        o.holeAnchor = {c.x + hw, c.y - hole->height * 0.5 * scale};
    }
    return o;
}

// Whether the placement only shifts and scales (by a positive factor): the
// shapes' sizes scale and they stay upright.
bool onlyShiftsAndScales(const Placement* placement) {
    return placement->xy == 0.0 && placement->yx == 0.0 && placement->xx == placement->yy && placement->xx > 0.0;
}

// The flash's points into the build's extents, as a description measures them
// without making them: a circle's loop built where it lies reaches from its
// centre exactly as far as its anchor along both axes, where its quarter
// points lie (the hole lies within); any other loop is measured point by
// point where the load places it.
void measureOutline(BuildState* builder, const HoleOutline* o, bool inPlace, const Placement* placed) {
    const Point c = o->centre;
    const Point a = o->outerAnchor;
    if (inPlace && o->outer == hole_outline::Outer::circle) {
        if (!hole_outline::detail::countsValid(*o) || !hole_outline::detail::finite(c) ||
            !hole_outline::detail::finite(a) || !hole_outline::detail::finite(o->holeAnchor))
            return;
        const double r = a.x - c.x;
        extendByPoint(builder, c.x + -r, c.y + -r);
        extendByPoint(builder, a.x, c.y + r);
        return;
    }
    hole_outline::visitOutline(*o, [&](int32_t, Point point) {
        const PlanePoint at = inPlace ? PlanePoint{point.x, point.y} : mapPoint(placed, point.x, point.y);
        extendByPoint(builder, at.x, at.y);
        return true;
    });
}

}  // namespace

bool holeIsEmpty(const FlashHole* hole) {
    const bool wide = hole->width > 0.0 && std::isfinite(hole->width);
    if (hole->shape == 'C') return !wide;
    return !wide || !(hole->height > 0.0 && std::isfinite(hole->height));
}

bool holeFits(const FlashOuter* outer, const FlashHole* hole) {
    FlashOuter unturned = *outer;
    if (outer->shape == 'P' && hole->shape == 'R') unturned.degrees = 0.0;
    return holeCovers(&unturned, hole) || holeInside(&unturned, hole);
}

int32_t flashWithHole(BuildState* builder, const Placement* givenPlacement, const FlashOuter* givenOuter,
                      const FlashHole* hole, int32_t flag) {
    // A polygon's rectangular hole turns with it, as gerbv draws it: both are
    // built unturned and placed turned.
    FlashOuter unturned = *givenOuter;
    Placement turned = *givenPlacement;
    if (givenOuter->shape == 'P' && hole->shape == 'R' && givenOuter->degrees != 0.0) {
        unturned.degrees = 0.0;
        const Placement turn = rotation(givenOuter->degrees);
        const Placement about = translation(givenOuter->x, givenOuter->y);
        const Placement back = translation(-givenOuter->x, -givenOuter->y);
        const Placement turnAbout = compose(&about, &turn);
        const Placement local = compose(&turnAbout, &back);
        turned = compose(givenPlacement, &local);
    }
    const FlashOuter* outer = &unturned;
    const Placement* placement = &turned;
    // A hole that covers the whole shape leaves nothing to draw.
    if (holeCovers(outer, hole)) return resultOk;
    // Built where it lies when the placement only shifts and scales it (or,
    // for a round hole in a circle, turns or mirrors it too, which leaves the
    // ring as it is), so that the writer recognises it; otherwise about the
    // origin and then placed point by point.
    const bool ring = outer->shape == 'C' && hole->shape == 'C';
    const bool inPlace = onlyShiftsAndScales(placement) || ring;
    const PlanePoint centre = inPlace ? mapPoint(placement, outer->x, outer->y) : PlanePoint{0.0, 0.0};
    const double scale = inPlace ? mapDistance(placement, 1.0) : 1.0;
    const HoleOutline o = outlineOf(builder, outer, hole, Point{centre.x + 0.0, centre.y + 0.0}, scale);
    const int32_t count = hole_outline::pointCount(o);
    // The polygon and its points, in a description as in a load.
    if (const int32_t charged = chargeBudget(builder, int64_t{count} + 1); charged != resultOk) return charged;
    builder->drawnSomething = 1;
    const Placement shift = translation(outer->x, outer->y);
    const Placement placed = compose(placement, &shift);
    if (builder->emitObjects != 1) {
        if (measuresExtents(builder) && blockBytes(count, pointBytes) != 0) measureOutline(builder, &o, inPlace, &placed);
        return resultOk;
    }
    const uint32_t bytes = blockBytes(count, pointBytes);
    if (bytes == 0) return resultStopped;
    auto* points = static_cast<VectorPoint*>(krnAlloc(bytes));
    if (points == nullptr) return resultOutOfMemory;
    std::memset(points, 0, bytes);
    int32_t result = resultStopped;
    if (hole_outline::writeOutline(o, points)) {
        if (inPlace) {
            extendByPoints(builder, points, count);
            result = addPolygon(builder->drawing, points, count, flag);
        } else {
            result = placePolygon(builder, &placed, points, count, flag);
        }
    }
    krnFree(points);
    return result;
}

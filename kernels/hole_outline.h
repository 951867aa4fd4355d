// The outline of a flash with a hole, as one polygon of two loops: the shape
// that the builder makes of an aperture with a hole (a circle, rectangle,
// obround or regular polygon less a round or rectangular hole), and that the
// writer recognises to write it back as a flash of such an aperture. Both
// must compute the same points to the last bit, so the construction is this
// one header, in plain IEEE arithmetic and kernels/portable_math.h only.
//
// The polygon is the outer loop counter-clockwise, its first point again,
// the hole's loop clockwise and the hole's first point again; the polygon
// closes from there back to the outer loop's first point. Both first points
// lie on the ray from the centre along +X, so the edge between them, taken
// there and back, lies inside the shape, and either fill rule leaves the
// hole open.
//
// A construction is a centre and one anchor point per loop, kept as they
// are; every other point follows from them. With c the centre:
//
//   circle of n points (n a multiple of 4, at least 8), anchor A = c + (r, 0):
//     r = A.x - c.x; point k = c + o(k), where o(k) for the first quarter is
//     r (cos 2 pi k / n, sin 2 pi k / n) (exactly (r, 0) for k = 0) and each
//     further quarter turns the first by a quarter turn, (x, y) -> (-y, x),
//     exactly. Counter-clockwise as an outer loop (A, o(1), o(2), ...),
//     clockwise as a hole (A, o(n - 1), o(n - 2), ...).
//   outer rectangle, anchor B = the top right corner:
//     (B.x, c.y), B, (c.x - w, B.y), (c.x - w, c.y - h), (B.x, c.y - h)
//     with w = B.x - c.x, h = B.y - c.y.
//   hole rectangle, anchor B = the bottom right corner:
//     (B.x, c.y), B, (c.x - w, B.y), (c.x - w, c.y + h), (c.x, c.y + h),
//     (B.x, c.y + h) with w = B.x - c.x, h = c.y - B.y.
//   obround wider than high (4m + 2 points), anchor T = the top of its right
//     half circle: r = T.y - c.y, s = T.x - c.x; the right half circle about
//     (T.x, c.y) from 0 to 90 degrees (o(0) to o(m) of a circle of 4m
//     points, o(m) being T itself), the left one about (c.x - s, c.y) from
//     90 to 270 degrees (o(m) to o(3m)), and the right one on from 270
//     degrees (o(3m) to o(4m - 1)).
//   obround higher than wide (4m + 3 points), anchor R = the right end of
//     its upper half circle: r = R.x - c.x, s = R.y - c.y; (R.x, c.y), R,
//     the upper half circle about (c.x, R.y) from o(1) to o(2m), the lower
//     about (c.x, c.y - s) from o(2m) to o(4m), o(4m) being o(0).
//   regular polygon of n vertices (n + 1 points), anchor V = its first
//     vertex counter-clockwise above the +X ray: r = |V - c|, a = the angle
//     of V; vertex i = c + r (cos, sin)(a + 2 pi i / n); the points are the
//     crossing X of the edge from vertex n - 1 to V with the line y = c.y,
//     then V and vertices 1 to n - 1.
//
// The centre follows from the hole's loop exactly: c.y is its first
// point's y, and c.x the x of its point straight above the centre (a
// circle's quarter point c + (-0, r), or a rectangle's (c.x, c.y + h)); the
// builder's centre is +0.0 for a zero, so that this holds.
#pragma once

#include <cmath>
#include <cstdint>

#include "kernels/nvvector.h"
#include "kernels/portable_math.h"

namespace hole_outline {

struct Point {
    double x;
    double y;
};

enum class Outer : int32_t { circle, rectangle, wideObround, tallObround, polygon };
enum class Hole : int32_t { circle, rectangle };

// The smallest number of points of a circle's loop.
inline constexpr int32_t minCirclePoints = 8;
inline constexpr int32_t minPolygonVertices = 3;

// Everything the polygon's points follow from.
struct HoleOutline {
    Point centre;
    Outer outer;
    Point outerAnchor;
    int32_t outerPieces;    // circle: its points; obround: m; polygon: its vertices
    Hole hole;
    Point holeAnchor;
    int32_t holePieces;     // circle: its points
};

namespace detail {

inline constexpr double twoPi = 2.0 * 3.14159265358979323846;

constexpr Point plus(Point a, Point b) { return {a.x + b.x, a.y + b.y}; }
constexpr Point quarterTurn(Point v) { return {-v.y, v.x}; }
constexpr bool same(Point a, Point b) { return a.x == b.x && a.y == b.y; }
inline bool finite(Point p) { return std::isfinite(p.x) && std::isfinite(p.y); }

// The unit vectors (cos, sin)(2 pi j / n) of the first quarter of a circle
// of n points, each computed once when first asked for and kept: every
// quarter of a loop turns the first one's vectors, so that a loop costs a
// quarter of its points in sines and cosines. Quarters longer than the table
// (outlines only a drawing's recognition may ask about) compute the rest each
// time. One lives on the stack of each loop's visit.
struct UnitQuarter {
    static constexpr int32_t capacity = 512;  // maxPiecesPerTurn / 4 of the builder's flattening
    int32_t n;
    bool known[capacity];
    portable::SinCos values[capacity];
};

// Readies the table for a circle of n points, nothing known yet.
inline void beginQuarter(UnitQuarter& q, int32_t n) {
    q.n = n;
    const int32_t quarter = n / 4 < UnitQuarter::capacity ? n / 4 : UnitQuarter::capacity;
    for (int32_t j = 0; j < quarter; ++j) q.known[j] = false;
}

// (cos, sin)(2 pi j / q.n) for 0 < j < q.n / 4, the same bits however often asked.
inline portable::SinCos unitAt(UnitQuarter& q, int32_t j) {
    if (j >= UnitQuarter::capacity) return portable::sinCos(twoPi * j / q.n);
    if (!q.known[j]) {
        q.values[j] = portable::sinCos(twoPi * j / q.n);
        q.known[j] = true;
    }
    return q.values[j];
}

// o(k) of a circle of radius r in q.n points, q.n a multiple of 4.
inline Point circleOffset(double r, UnitQuarter& q, int32_t k) {
    const int32_t quarter = q.n / 4;
    const int32_t turns = k / quarter;
    const int32_t j = k % quarter;
    Point v = {r, 0.0};
    if (j != 0) {
        const portable::SinCos t = unitAt(q, j);
        v = {r * t.cos, r * t.sin};
    }
    for (int32_t turn = 0; turn < turns; ++turn) v = quarterTurn(v);
    return v;
}

// The number of points of the outer loop.
constexpr int32_t outerCount(Outer outer, int32_t pieces) {
    switch (outer) {
    case Outer::circle: return pieces;
    case Outer::rectangle: return 5;
    case Outer::wideObround: return 4 * pieces + 2;
    case Outer::tallObround: return 4 * pieces + 3;
    case Outer::polygon: return pieces + 1;
    }
    return 0;
}

constexpr int32_t holeCount(Hole hole, int32_t pieces) { return hole == Hole::circle ? pieces : 6; }

template <typename Visit>
bool visitCircle(Point c, Point anchor, int32_t n, bool clockwise, int32_t index, Visit& visit) {
    const double r = anchor.x - c.x;
    if (!visit(index, anchor)) return false;
    UnitQuarter unit;
    beginQuarter(unit, n);
    for (int32_t j = 1; j < n; ++j) {
        if (!visit(index + j, plus(c, circleOffset(r, unit, clockwise ? n - j : j)))) return false;
    }
    return true;
}

template <typename Visit>
bool visitOuter(const HoleOutline& o, Visit& visit) {
    const Point c = o.centre;
    const Point a = o.outerAnchor;
    const int32_t m = o.outerPieces;
    int32_t i = 0;
    auto put = [&](Point p) { return visit(i++, p); };
    switch (o.outer) {
    case Outer::circle: return visitCircle(c, a, m, false, 0, visit);
    case Outer::rectangle: {
        const double w = a.x - c.x;
        const double h = a.y - c.y;
        return put({a.x, c.y}) && put(a) && put({c.x - w, a.y}) && put({c.x - w, c.y - h}) && put({a.x, c.y - h});
    }
    case Outer::wideObround: {
        const double r = a.y - c.y;
        const double s = a.x - c.x;
        const Point right = {a.x, c.y};
        const Point left = {c.x - s, c.y};
        UnitQuarter unit;
        beginQuarter(unit, 4 * m);
        for (int32_t k = 0; k < m; ++k)
            if (!put(plus(right, circleOffset(r, unit, k)))) return false;
        if (!put(a)) return false;
        for (int32_t k = m; k <= 3 * m; ++k)
            if (!put(plus(left, circleOffset(r, unit, k)))) return false;
        for (int32_t k = 3 * m; k < 4 * m; ++k)
            if (!put(plus(right, circleOffset(r, unit, k)))) return false;
        return true;
    }
    case Outer::tallObround: {
        const double r = a.x - c.x;
        const double s = a.y - c.y;
        const Point upper = {c.x, a.y};
        const Point lower = {c.x, c.y - s};
        UnitQuarter unit;
        beginQuarter(unit, 4 * m);
        if (!put({a.x, c.y}) || !put(a)) return false;
        for (int32_t k = 1; k <= 2 * m; ++k)
            if (!put(plus(upper, circleOffset(r, unit, k)))) return false;
        for (int32_t k = 2 * m; k < 4 * m; ++k)
            if (!put(plus(lower, circleOffset(r, unit, k)))) return false;
        return put(plus(lower, circleOffset(r, unit, 0)));
    }
    case Outer::polygon: {
        const double r = portable::hypot(a.x - c.x, a.y - c.y);
        const double first = portable::atan2(a.y - c.y, a.x - c.x);
        auto vertex = [&](int32_t k) {
            const portable::SinCos t = portable::sinCos(first + twoPi * k / m);
            return Point{c.x + r * t.cos, c.y + r * t.sin};
        };
        const Point last = vertex(m - 1);
        const double rise = a.y - last.y;
        if (!(rise > 0.0)) return false;
        const double x = last.x + (c.y - last.y) / rise * (a.x - last.x);
        if (!put({x, c.y}) || !put(a)) return false;
        for (int32_t k = 1; k < m; ++k)
            if (!put(vertex(k))) return false;
        return true;
    }
    }
    return false;
}

template <typename Visit>
bool visitHole(const HoleOutline& o, int32_t index, Visit& visit) {
    const Point c = o.centre;
    const Point b = o.holeAnchor;
    if (o.hole == Hole::circle) return visitCircle(c, b, o.holePieces, true, index, visit);
    const double w = b.x - c.x;
    const double h = c.y - b.y;
    const Point points[6] = {{b.x, c.y}, b, {c.x - w, b.y}, {c.x - w, c.y + h}, {c.x, c.y + h}, {b.x, c.y + h}};
    for (int32_t k = 0; k < 6; ++k)
        if (!visit(index + k, points[k])) return false;
    return true;
}

// Whether the counts make a construction: circles of a multiple of 4 and at
// least 8 points, obrounds of at least one piece a quarter, polygons of at
// least three vertices.
constexpr bool countsValid(const HoleOutline& o) {
    switch (o.outer) {
    case Outer::circle:
        if (o.outerPieces < minCirclePoints || o.outerPieces % 4 != 0) return false;
        break;
    case Outer::wideObround:
    case Outer::tallObround:
        if (o.outerPieces < 1) return false;
        break;
    case Outer::polygon:
        if (o.outerPieces < minPolygonVertices) return false;
        break;
    case Outer::rectangle: break;
    }
    return o.hole == Hole::rectangle || (o.holePieces >= minCirclePoints && o.holePieces % 4 == 0);
}

}  // namespace detail

// The points of the polygon of a construction.
inline int32_t pointCount(const HoleOutline& o) {
    return detail::outerCount(o.outer, o.outerPieces) + 1 + detail::holeCount(o.hole, o.holePieces) + 1;
}

// Visits every point of the polygon in order as visit(index, Point); false
// when a visit refuses or the construction makes no polygon.
template <typename Visit>
bool visitOutline(const HoleOutline& o, Visit&& visit) {
    if (!detail::countsValid(o) || !detail::finite(o.centre) || !detail::finite(o.outerAnchor) ||
        !detail::finite(o.holeAnchor))
        return false;
    Point outerFirst = {};
    Point holeFirst = {};
    auto outer = [&](int32_t i, Point p) {
        if (i == 0) outerFirst = p;
        return visit(i, p);
    };
    if (!detail::visitOuter(o, outer)) return false;
    const int32_t outerPoints = detail::outerCount(o.outer, o.outerPieces);
    if (!visit(outerPoints, outerFirst)) return false;
    auto hole = [&](int32_t i, Point p) {
        if (i == outerPoints + 1) holeFirst = p;
        return visit(i, p);
    };
    if (!detail::visitHole(o, outerPoints + 1, hole)) return false;
    return visit(pointCount(o) - 1, holeFirst);
}

// Writes the polygon's pointCount(o) points (z and the reserved word 0).
inline bool writeOutline(const HoleOutline& o, VectorPoint* points) {
    return visitOutline(o, [points](int32_t i, Point p) {
        points[i] = VectorPoint{p.x, p.y, 0.0, 0};
        return true;
    });
}

// Whether the points are exactly the polygon of a flash with a hole, and
// which: the loops are found by their repeated first points, the centre
// from the hole's loop, the anchors at their places, and every point is
// computed again and compared to the last bit.
inline bool recogniseOutline(const VectorPoint* points, int32_t count, HoleOutline* out) {
    using detail::same;
    if (points == nullptr || count < 12) return false;
    auto at = [points](int32_t i) { return Point{points[i].x, points[i].y}; };
    int32_t outerPoints = 0;
    for (int32_t i = 3; i < count; ++i) {
        if (same(at(i), at(0))) {
            outerPoints = i;
            break;
        }
    }
    if (outerPoints == 0) return false;
    const int32_t holeStart = outerPoints + 1;
    const int32_t holePoints = count - holeStart - 1;
    if (holePoints < 6 || !same(at(count - 1), at(holeStart))) return false;
    HoleOutline o = {};
    if (holePoints == 6) {
        o.hole = Hole::rectangle;
        o.centre = {at(holeStart + 4).x, at(holeStart).y};
        o.holeAnchor = at(holeStart + 1);
    } else if (holePoints % 4 == 0) {
        o.hole = Hole::circle;
        o.holePieces = holePoints;
        o.centre = {at(holeStart + holePoints / 4 * 3).x, at(holeStart).y};
        o.holeAnchor = at(holeStart);
    } else {
        return false;
    }
    auto matches = [&](const HoleOutline& candidate) {
        if (pointCount(candidate) != count) return false;
        return visitOutline(candidate, [&](int32_t i, Point p) {
            return points[i].x == p.x && points[i].y == p.y && points[i].z == 0.0 && points[i].reserved == 0;
        });
    };
    struct Candidate {
        Outer outer;
        int32_t pieces;
        int32_t anchor;
    };
    const Candidate candidates[] = {
        {Outer::circle, outerPoints, 0},
        {Outer::rectangle, 0, 1},
        {Outer::wideObround, (outerPoints - 2) / 4, (outerPoints - 2) / 4},
        {Outer::tallObround, (outerPoints - 3) / 4, 1},
        {Outer::polygon, outerPoints - 1, 1},
    };
    for (const Candidate& candidate : candidates) {
        if (detail::outerCount(candidate.outer, candidate.pieces) != outerPoints) continue;
        o.outer = candidate.outer;
        o.outerPieces = candidate.pieces;
        o.outerAnchor = at(candidate.anchor);
        if (matches(o)) {
            *out = o;
            return true;
        }
    }
    return false;
}

// The sizes of a construction as an aperture's modifiers would give them.
struct ApertureSizes {
    double outerX;      // circle and polygon: the diameter; rectangle and obround: the width
    double outerY;      // rectangle and obround: the height
    double degrees;     // polygon: the angle of a vertex, counter-clockwise from +X
    double holeX;       // circle: the diameter; rectangle: the width
    double holeY;       // rectangle: the height
};

inline ApertureSizes apertureSizes(const HoleOutline& o) {
    const Point c = o.centre;
    const Point a = o.outerAnchor;
    const Point b = o.holeAnchor;
    ApertureSizes s = {};
    switch (o.outer) {
    case Outer::circle: s.outerX = 2.0 * (a.x - c.x); break;
    case Outer::rectangle:
        s.outerX = 2.0 * (a.x - c.x);
        s.outerY = 2.0 * (a.y - c.y);
        break;
    case Outer::wideObround:
        s.outerX = 2.0 * ((a.x - c.x) + (a.y - c.y));
        s.outerY = 2.0 * (a.y - c.y);
        break;
    case Outer::tallObround:
        s.outerX = 2.0 * (a.x - c.x);
        s.outerY = 2.0 * ((a.x - c.x) + (a.y - c.y));
        break;
    case Outer::polygon:
        s.outerX = 2.0 * portable::hypot(a.x - c.x, a.y - c.y);
        s.degrees = portable::atan2(a.y - c.y, a.x - c.x) * (360.0 / detail::twoPi);
        break;
    }
    s.holeX = 2.0 * (b.x - c.x);
    s.holeY = o.hole == Hole::rectangle ? 2.0 * (c.y - b.y) : 0.0;
    return s;
}

}  // namespace hole_outline

// The outline of a stroke drawn with a round pen, as one filled polygon: the
// construction that the builder makes of a straight or circular draw whose
// width a pen cannot hold, that the writer recognises to write it back as
// the draw it came from, and that the vector kernel recognises to keep it
// compactly and paint it as the round shape it stands for. All three must
// compute the same points to the last bit, so the construction is this one
// header, in plain IEEE arithmetic and kernels/portable_math.h only.
//
// A construction is a few anchor points kept as they are, from which every
// other point follows: recomputing the others from a polygon's anchors and
// comparing them exactly tells whether the polygon is such an outline.
//
// A straight stroke from A to B of half width h, with n pieces per round
// end (u the unit direction from A to B, v its left normal), is 2n + 2
// points counter-clockwise:
//
//   0        B - h v                          anchor
//   1..n-1   the round end about B, turned on by pi/n each from point 0
//   n        B + h v                          anchor
//   n+1      A + h v                          anchor
//   n+2..2n  the round end about A, turned on by pi/n each from point n+1
//   2n+1     point n+1 less (point n - point 0)
//
// where B is the middle of points 0 and n and A point n+1 less half of
// (point n - point 0).
//
// A circular stroke of centre C, radius r and half width h, from the
// direction u counter-clockwise through the sweep s to the direction w,
// with n pieces per round end and m pieces along the arc, is 2n + 2m + 2
// points. S = C + r u and E = C + r w are the ends of its centre line; the
// outer and inner radii are r + h and r - h:
//
//   0              S out = C + (r + h) u      anchor
//   1              S in  = C + (r - h) u      anchor
//   2..n           the round end about S, from S in to S out
//   n+1            S out again
//   n+2..n+m       the outer arc, C + (r + h) u turned by s/m each
//   n+m+1          E out = C + (r + h) w      anchor (a full turn: S out)
//   n+m+2..2n+m    the round end about E, from E out to E in
//   2n+m+1         E in  = C + (r - h) w
//   2n+m+2..2n+2m  the inner arc back, C + (r - h) w turned by -s/m each
//   2n+2m+1        S in again
//
// S is the middle of points 0 and 1, h half their distance and u their
// direction; C lies on that line as far from point 0 as from E out. The
// polygon opens with the diameter from S out to S in, which the shape
// covers, and closes back along it: the half disc at S and the rest are two
// loops sharing that edge, so that either fill rule gives their union and
// the edge lies inside the shape. Where the shape is not that simple, the
// points of the same places follow its true outline, so that the polygon
// still fills exactly the ground the pen sweeps:
//
// - A full turn (E out is S out) is a ring: the round ends lie inside it and
//   their points are S in (the first) and S out (the second), and the
//   outer point opposite S out (place n + 1 + m/2, m even) is the anchor
//   from which C follows, the middle of it and S out. The ring's outer and
//   inner circles are two loops joined along the diameter at S. A pen wider
//   than the circle's diameter (r - h at most 0) leaves no hole: the inner
//   circle's points are S in, and the shape is the disc of radius r + h.
// - The round ends of a partial arc overlap where the gap between them is
//   narrower than the pen. Their circles then cross on the line through C
//   that halves the gap, at X+ = C + t+ b and X- = C + t- b (b the unit
//   direction into the gap, t = r cos g -+ sqrt(h^2 - r^2 sin^2 g) for the
//   half gap angle g); where a crossing lies in the gap (t > 0), each round
//   end keeps only its own side of that line. With both crossings there
//   (the sweep beyond a half turn, r above h) a hole remains about C: each
//   round end is its arc up to X-, the cut X- to X+ and its arc on from X+,
//   the n - 1 places shared between the two arcs by their angles. With X+
//   only (r at most h, C covered), each round end is cut by the radius
//   from C to X+: at S the places hold C, X+ and S's arc from X+ (n - 2
//   pieces); at E, E's arc to X+ (n - 2 pieces), X+ and C; the inner arc's
//   points are C. Either needs n of at least 3.
//
// Each arc of the construction turns its first vector by the same rotation
// again and again: the pi/n of a round end from a table made at compile
// time, the sweep's part from portable::sinCos.
#pragma once

#include <array>
#include <cmath>
#include <cstdint>

#include "kernels/nvvector.h"
#include "kernels/portable_math.h"

namespace stroke_outline {

struct Point {
    double x;
    double y;
};

// Pieces per round end: a straight stroke has at least 3, so that no
// rectangle or hexagon of another kind reads as one; the table of turns
// holds at most maxCapPieces.
inline constexpr int32_t minCapPieces = 3;
inline constexpr int32_t maxCapPieces = 64;

// The anchors of a straight stroke's outline and its pieces per round end.
struct SegmentOutline {
    Point endRight;     // point 0, B - h v
    Point endLeft;      // point n, B + h v
    Point startLeft;    // point n + 1, A + h v
    int32_t capPieces;  // n
};

// The anchors of a circular stroke's outline and its piece counts.
struct ArcOutline {
    Point outerStart;   // point 0, S out
    Point innerStart;   // point 1, S in
    Point third;        // E out; for a full turn the outer point opposite S out
    int32_t capPieces;  // n
    int32_t arcPieces;  // m; even for a full turn
    bool fullTurn;
};

// The straight stroke an outline stands for.
struct SegmentStroke {
    Point from;         // A
    Point to;           // B
    double halfWidth;
};

// The circular stroke an outline stands for, counter-clockwise from
// startDirection through sweep (radians, in (0, 2 pi]) to endDirection.
struct ArcStroke {
    Point centre;
    double radius;
    double halfWidth;
    Point startDirection;  // unit vectors from the centre
    Point endDirection;
    double sweep;
    bool fullTurn;
};

// A stroke outline of either kind, as a polygon's points are recognised.
enum class OutlineKind : int32_t { none, segment, arc };
struct StrokeOutline {
    OutlineKind kind;
    SegmentOutline segment;
    ArcOutline arc;
};

namespace detail {

inline constexpr double pi = 3.14159265358979323846;
inline constexpr double twoPi = 2.0 * pi;
// Relative deviation from a straight angle (between a straight stroke's
// width and its length, or along a full turn's diameter) past which a
// polygon is not taken for a stroke: rounding leaves far less.
inline constexpr double squareness = 1e-6;
inline constexpr double crossingMargin = 1e-9;

struct Turn {
    double cos;
    double sin;
};

constexpr Point plus(Point a, Point b) { return {a.x + b.x, a.y + b.y}; }
constexpr Point minus(Point a, Point b) { return {a.x - b.x, a.y - b.y}; }
constexpr Point scaled(Point a, double k) { return {a.x * k, a.y * k}; }
constexpr Point middle(Point a, Point b) { return {(a.x + b.x) * 0.5, (a.y + b.y) * 0.5}; }
constexpr double dot(Point a, Point b) { return a.x * b.x + a.y * b.y; }
constexpr double cross(Point a, Point b) { return a.x * b.y - a.y * b.x; }
constexpr Point turned(Point v, Turn t) { return {v.x * t.cos - v.y * t.sin, v.x * t.sin + v.y * t.cos}; }
constexpr bool same(Point a, Point b) { return a.x == b.x && a.y == b.y; }
inline double length(Point v) { return portable::hypot(v.x, v.y); }
inline bool finite(Point p) { return std::isfinite(p.x) && std::isfinite(p.y); }

inline Turn turnOf(double radians) {
    const portable::SinCos t = portable::sinCos(radians);
    return {t.cos, t.sin};
}

// The angle from a to b, counter-clockwise, in [0, 2 pi).
inline double angleFrom(Point a, Point b) {
    double angle = portable::atan2(cross(a, b), dot(a, b));
    if (angle < 0.0) angle += twoPi;
    return angle;
}

// cos and sin of pi/n, rounded once from double-double sums.
constexpr Turn smallTurn(portable::detail::Pair x) {
    using namespace portable::detail;
    const Pair x2 = multiply(x, x);
    const Pair s = multiply(series(x2, 1), x);
    const Pair c = series(x2, 0);
    return {c.hi + c.lo, s.hi + s.lo};
}

constexpr Turn capTurnOf(int32_t n) {
    using namespace portable::detail;
    const Pair piPair = {2.0 * halfPi1, 2.0 * halfPi2};
    if (n == 1) return {-1.0, 0.0};
    if (n == 2) return {0.0, 1.0};
    if (n == 3) {
        const Turn sixth = smallTurn(divide(piPair, 6.0));
        return {sixth.sin, sixth.cos};
    }
    return smallTurn(divide(piPair, static_cast<double>(n)));
}

// The turn by pi/n of a round end of n pieces.
inline constexpr std::array<Turn, maxCapPieces + 1> capTurns = [] {
    std::array<Turn, maxCapPieces + 1> turns{};
    for (int32_t n = 1; n <= maxCapPieces; ++n) turns[static_cast<size_t>(n)] = capTurnOf(n);
    return turns;
}();

// Visits the k - 1 points between the ends of an arc about centre that
// starts at centre + first and turns k times by turn.
template <typename Visit>
bool visitTurns(Point centre, Point first, Turn turn, int32_t k, int32_t index, Visit& visit) {
    Point v = first;
    for (int32_t j = 1; j < k; ++j) {
        v = turned(v, turn);
        if (!visit(index + j - 1, plus(centre, v))) return false;
    }
    return true;
}

// Visits count copies of one point from index on.
template <typename Visit>
bool visitRepeated(Point p, int32_t count, int32_t index, Visit& visit) {
    for (int32_t j = 0; j < count; ++j)
        if (!visit(index + j, p)) return false;
    return true;
}

// The shape of a circular stroke's outline, by how its round ends meet.
enum class ArcForm { plain, hole, coversCentre, ring, disc };

// Everything a circular outline's points follow from.
struct ArcGeometry {
    ArcStroke stroke;
    Point startCentre;      // S
    Point endCentre;        // E
    Point endOuter;         // E out
    Point endInner;         // E in
    ArcForm form;
    Point crossOuter;       // X+, for the hole and coversCentre forms
    Point crossInner;       // X-, for the hole form
};

// The geometry of an outline's anchors, or false when they make none.
inline bool arcGeometry(const ArcOutline& o, ArcGeometry* g) {
    if (!finite(o.outerStart) || !finite(o.innerStart) || !finite(o.third)) return false;
    const Point across = minus(o.outerStart, o.innerStart);
    const double width = length(across);
    if (!(width > 0.0) || !std::isfinite(width)) return false;
    const double h = width * 0.5;
    const Point u = scaled(across, 1.0 / width);
    ArcStroke& s = g->stroke;
    double outer = 0.0;
    if (o.fullTurn) {
        s.centre = middle(o.outerStart, o.third);
        outer = length(minus(o.outerStart, s.centre));
        s.endDirection = u;
        s.sweep = twoPi;
    } else {
        const Point chord = minus(o.outerStart, o.third);
        const double along = 2.0 * dot(chord, u);
        if (!(along > 0.0)) return false;
        outer = dot(chord, chord) / along;
        s.centre = minus(o.outerStart, scaled(u, outer));
        const Point toEnd = minus(o.third, s.centre);
        const double reach = length(toEnd);
        if (!(reach > 0.0)) return false;
        s.endDirection = scaled(toEnd, 1.0 / reach);
        s.sweep = angleFrom(u, s.endDirection);
        if (!(s.sweep > 0.0)) return false;
    }
    const double radius = outer - h;
    if (!(radius > 0.0) || !std::isfinite(outer) || !finite(s.centre)) return false;
    s.radius = radius;
    s.halfWidth = h;
    s.startDirection = u;
    s.fullTurn = o.fullTurn;
    g->startCentre = middle(o.outerStart, o.innerStart);
    g->endCentre = plus(s.centre, scaled(s.endDirection, radius));
    g->endOuter = o.fullTurn ? o.outerStart : o.third;
    const double inner = radius - h;
    g->endInner = o.fullTurn ? o.innerStart : plus(s.centre, scaled(s.endDirection, inner));
    if (o.fullTurn) {
        g->form = inner > 0.0 ? ArcForm::ring : ArcForm::disc;
        return true;
    }
    // The half gap g between the round ends: cos g = -cos(s/2), sin g = sin(s/2).
    const Turn half = turnOf(s.sweep * 0.5);
    const double gapCos = -half.cos;
    const double gapSin = half.sin;
    // Crossings closer than this part of the radius to where the round ends
    // just touch, or to the centre, count as none: the outline's arcs
    // between them would have no length.
    const double least = crossingMargin * radius;
    const double square = h * h - radius * radius * gapSin * gapSin;
    g->form = ArcForm::plain;
    if (!(square > least * least)) return true;
    const double root = std::sqrt(square);
    const double outerCross = radius * gapCos + root;
    const double innerCross = radius * gapCos - root;
    if (!(outerCross > least)) return true;
    // b: u turned clockwise by the half gap, into the gap.
    const Point b = {u.x * gapCos + u.y * gapSin, -u.x * gapSin + u.y * gapCos};
    g->crossOuter = plus(s.centre, scaled(b, outerCross));
    g->crossInner = plus(s.centre, scaled(b, innerCross));
    g->form = innerCross > least && inner > 0.0 ? ArcForm::hole : ArcForm::coversCentre;
    return true;
}

// A round end's n - 1 points from its first end over a half turn about
// centre, when nothing cuts it.
template <typename Visit>
bool visitWholeCap(Point centre, Point from, int32_t n, int32_t index, Visit& visit) {
    return visitTurns(centre, minus(from, centre), capTurns[static_cast<size_t>(n)], n, index, visit);
}

// Pieces of a round end's arc of `part` radians out of the `total` it keeps,
// sharing `pieces` between its two arcs; at least one each.
inline int32_t sharedPieces(double part, double total, int32_t pieces) {
    int32_t k = static_cast<int32_t>(std::lround(static_cast<double>(pieces) * part / total));
    if (k < 1) k = 1;
    if (k > pieces - 1) k = pieces - 1;
    return k;
}

// Visits the k - 1 points of an arc about centre from `from` over `span`
// radians in k pieces.
template <typename Visit>
bool visitArcPart(Point centre, Point from, double span, int32_t k, int32_t index, Visit& visit) {
    return visitTurns(centre, minus(from, centre), turnOf(span / static_cast<double>(k)), k, index, visit);
}

// A round end cut by the crossings of a hole: its arc from `from` up to
// `nearCut`, the cut to `farCut`, its arc on to the half turn. n - 1 points.
template <typename Visit>
bool visitHoleCap(Point centre, Point from, Point nearCut, Point farCut, int32_t n, int32_t index, Visit& visit) {
    const Point start = minus(from, centre);
    const double toNear = angleFrom(start, minus(nearCut, centre));
    const double toFar = angleFrom(start, minus(farCut, centre));
    const double kept = toNear + (pi - toFar);
    if (!(toNear > 0.0) || !(toFar > toNear) || !(toFar < pi) || !(kept > 0.0)) return false;
    const int32_t first = sharedPieces(toNear, kept, n - 1);
    const int32_t second = n - 1 - first;
    if (!visitArcPart(centre, from, toNear, first, index, visit)) return false;
    index += first - 1;
    if (!visit(index, nearCut) || !visit(index + 1, farCut)) return false;
    return visitArcPart(centre, farCut, pi - toFar, second, index + 2, visit);
}

// The n - 1 points of the outline's round end about S, from S in to S out.
template <typename Visit>
bool visitStartCap(const ArcOutline& o, const ArcGeometry& g, Visit& visit) {
    const int32_t n = o.capPieces;
    const Point s = g.startCentre;
    switch (g.form) {
    case ArcForm::plain: return visitWholeCap(s, o.innerStart, n, 2, visit);
    case ArcForm::ring:
    case ArcForm::disc: return visitRepeated(o.innerStart, n - 1, 2, visit);
    case ArcForm::hole: return visitHoleCap(s, o.innerStart, g.crossInner, g.crossOuter, n, 2, visit);
    case ArcForm::coversCentre: {
        const Point toCross = minus(g.crossOuter, s);
        const double rest = angleFrom(toCross, minus(o.outerStart, s));
        if (!(rest > 0.0) || !(rest < twoPi - pi * 0.5)) return false;
        if (!visit(2, g.stroke.centre) || !visit(3, g.crossOuter)) return false;
        return visitArcPart(s, g.crossOuter, rest, n - 2, 4, visit);
    }
    }
    return false;
}

// The n - 1 points of the round end about E, from E out to E in, from index on.
template <typename Visit>
bool visitEndCap(const ArcOutline& o, const ArcGeometry& g, int32_t index, Visit& visit) {
    const int32_t n = o.capPieces;
    const Point e = g.endCentre;
    switch (g.form) {
    case ArcForm::plain: return visitWholeCap(e, g.endOuter, n, index, visit);
    case ArcForm::ring:
    case ArcForm::disc: return visitRepeated(o.outerStart, n - 1, index, visit);
    case ArcForm::hole: return visitHoleCap(e, g.endOuter, g.crossOuter, g.crossInner, n, index, visit);
    case ArcForm::coversCentre: {
        const double toCross = angleFrom(minus(g.endOuter, e), minus(g.crossOuter, e));
        if (!(toCross > 0.0) || !(toCross < twoPi - pi * 0.5)) return false;
        if (!visitArcPart(e, g.endOuter, toCross, n - 2, index, visit)) return false;
        return visit(index + n - 3, g.crossOuter) && visit(index + n - 2, g.stroke.centre);
    }
    }
    return false;
}

}  // namespace detail

// Points of a straight stroke's outline of n pieces per round end.
constexpr int32_t segmentPointCount(int32_t capPieces) { return 2 * capPieces + 2; }
// Points of a circular stroke's outline.
constexpr int32_t arcPointCount(int32_t capPieces, int32_t arcPieces) { return 2 * capPieces + 2 * arcPieces + 2; }

// The outline of the straight stroke from `from` to `to` of the half width,
// with n pieces per round end. The ends must differ.
inline SegmentOutline segmentOutline(Point from, Point to, double halfWidth, int32_t capPieces) {
    using namespace detail;
    const Point along = minus(to, from);
    const Point unit = scaled(along, 1.0 / length(along));
    const Point side = scaled(Point{-unit.y, unit.x}, halfWidth);
    return {minus(to, side), plus(to, side), plus(from, side), capPieces};
}

// The straight stroke an outline stands for.
inline SegmentStroke segmentStroke(const SegmentOutline& o) {
    using namespace detail;
    const Point across = minus(o.endLeft, o.endRight);
    return {minus(o.startLeft, scaled(across, 0.5)), middle(o.endRight, o.endLeft), length(across) * 0.5};
}

// The ends of the straight stroke an outline stands for, as segmentStroke
// gives them, without the width's square root.
inline SegmentStroke segmentEnds(const SegmentOutline& o) {
    using namespace detail;
    const Point across = minus(o.endLeft, o.endRight);
    return {minus(o.startLeft, scaled(across, 0.5)), middle(o.endRight, o.endLeft), 0.0};
}

// Calls visit(index, point) for every point of the outline, in no fixed
// order, until it returns false; false then, and for anchors that make no
// outline.
template <typename Visit>
bool visitSegmentOutline(const SegmentOutline& o, Visit&& visit) {
    using namespace detail;
    const int32_t n = o.capPieces;
    if (n < minCapPieces || n > maxCapPieces) return false;
    if (!finite(o.endRight) || !finite(o.endLeft) || !finite(o.startLeft) || same(o.endRight, o.endLeft)) return false;
    const Point across = minus(o.endLeft, o.endRight);
    const Point end = middle(o.endRight, o.endLeft);
    const Point start = minus(o.startLeft, scaled(across, 0.5));
    if (!visit(0, o.endRight) || !visit(n, o.endLeft) || !visit(n + 1, o.startLeft)) return false;
    if (!visit(2 * n + 1, minus(o.startLeft, across))) return false;
    return visitWholeCap(end, o.endRight, n, 1, visit) && visitWholeCap(start, o.startLeft, n, n + 2, visit);
}

// The geometry of a circular outline's anchors: false when they make none.
inline bool arcStroke(const ArcOutline& o, ArcStroke* stroke) {
    detail::ArcGeometry g{};
    if (!detail::arcGeometry(o, &g)) return false;
    *stroke = g.stroke;
    return true;
}

// The outline of a circular stroke, counter-clockwise from the unit
// direction `start` through `sweep` radians (2 pi for a full turn) to the
// unit direction `end`, about the centre, with n pieces per round end (at
// least minCapPieces unless a full turn) and m along the arc (even for a
// full turn). The radius must exceed 0.
inline ArcOutline arcOutline(Point centre, double radius, double halfWidth, Point start, Point end, bool fullTurn,
                             int32_t capPieces, int32_t arcPieces) {
    using namespace detail;
    const double outer = radius + halfWidth;
    const Point third = fullTurn ? minus(centre, scaled(start, outer)) : plus(centre, scaled(end, outer));
    return {plus(centre, scaled(start, outer)), plus(centre, scaled(start, radius - halfWidth)), third, capPieces,
            arcPieces, fullTurn};
}

// As visitSegmentOutline, for a circular outline.
template <typename Visit>
bool visitArcOutline(const ArcOutline& o, Visit&& visit) {
    using namespace detail;
    const int32_t n = o.capPieces;
    const int32_t m = o.arcPieces;
    if (n < 1 || n > maxCapPieces || m < 1 || m > (INT32_MAX - 2 * n - 2) / 2) return false;
    if (o.fullTurn && (m < 2 || m % 2 != 0)) return false;
    ArcGeometry g{};
    if (!arcGeometry(o, &g)) return false;
    if ((g.form == ArcForm::hole || g.form == ArcForm::coversCentre || g.form == ArcForm::plain) &&
        n < minCapPieces)
        return false;
    const ArcStroke& s = g.stroke;
    const int32_t endOut = n + m + 1;
    const int32_t endIn = 2 * n + m + 1;
    const int32_t last = 2 * n + 2 * m + 1;
    if (!visit(0, o.outerStart) || !visit(1, o.innerStart) || !visit(n + 1, o.outerStart)) return false;
    if (!visit(endOut, g.endOuter) || !visit(endIn, g.endInner) || !visit(last, o.innerStart)) return false;
    if (!visitStartCap(o, g, visit) || !visitEndCap(o, g, endOut + 1, visit)) return false;
    // The outer arc forward and the inner arc back, from the same turns.
    const Turn step = turnOf(s.sweep / static_cast<double>(m));
    const double outer = s.radius + s.halfWidth;
    const double inner = s.radius - s.halfWidth;
    const bool innerArc = g.form == ArcForm::plain || g.form == ArcForm::hole || g.form == ArcForm::ring;
    const Point innerFill = g.form == ArcForm::disc ? o.innerStart : s.centre;
    Point v = s.startDirection;
    for (int32_t i = 1; i < m; ++i) {
        v = turned(v, step);
        const Point outerPoint = o.fullTurn && 2 * i == m ? o.third : plus(s.centre, scaled(v, outer));
        if (!visit(n + 1 + i, outerPoint)) return false;
        if (!visit(last - i, innerArc ? plus(s.centre, scaled(v, inner)) : innerFill)) return false;
    }
    return true;
}

// Writes the outline's points (z and the reserved word 0) to `points`,
// which holds segmentPointCount or arcPointCount of them; false, with the
// points undefined, for anchors that make no outline.
inline bool writeSegmentOutline(const SegmentOutline& o, VectorPoint* points) {
    return visitSegmentOutline(o, [points](int32_t i, Point p) {
        points[i] = VectorPoint{p.x, p.y, 0.0, 0};
        return true;
    });
}
inline bool writeArcOutline(const ArcOutline& o, VectorPoint* points) {
    return visitArcOutline(o, [points](int32_t i, Point p) {
        points[i] = VectorPoint{p.x, p.y, 0.0, 0};
        return true;
    });
}

namespace detail {

inline Point pointAt(const VectorPoint* points, int32_t i) { return {points[i].x, points[i].y}; }

// True when every point of the outline equals the polygon's point of its place.
template <typename Outline, typename VisitOutline>
bool matches(const Outline& o, const VectorPoint* points, VisitOutline visitOutline) {
    return visitOutline(o, [points](int32_t i, Point p) { return points[i].x == p.x && points[i].y == p.y; });
}

// Whether |a . b| <= squareness |a| |b|, decided from the squares where
// they leave no doubt (their rounding moves them by far less than the
// margin between them), else from the lengths.
inline bool squareOn(Point a, Point b) {
    const double d = std::fabs(dot(a, b));
    const double a2 = dot(a, a);
    const double b2 = dot(b, b);
    constexpr double least = 1e-100;
    constexpr double most = 1e100;
    if (a2 >= least && a2 <= most && b2 >= least && b2 <= most) {
        const double bound = squareness * squareness * a2 * b2;
        const double d2 = d * d;
        if (d2 <= bound * (1.0 - 1e-3)) return true;
        if (d2 >= bound * (1.0 + 1e-3)) return false;
    }
    return d <= squareness * length(a) * length(b);
}

inline bool matchSegment(const VectorPoint* points, int32_t count, SegmentOutline* out) {
    if (count < segmentPointCount(minCapPieces) || count % 2 != 0 || count > segmentPointCount(maxCapPieces))
        return false;
    const int32_t n = count / 2 - 1;
    const SegmentOutline o = {pointAt(points, 0), pointAt(points, n), pointAt(points, n + 1), n};
    // The width must stand square on the length, as rounding leaves it.
    const SegmentStroke s = segmentEnds(o);
    const Point along = minus(s.to, s.from);
    const Point across = minus(o.endLeft, o.endRight);
    if (!squareOn(along, across)) return false;
    if (!matches(o, points, [](const SegmentOutline& so, auto&& visit) { return visitSegmentOutline(so, visit); }))
        return false;
    *out = o;
    return true;
}

inline bool matchArc(const VectorPoint* points, int32_t count, ArcOutline* out) {
    if (count < arcPointCount(1, 2)) return false;
    const Point first = pointAt(points, 0);
    // S out comes again after the round end at S: that tells n.
    int32_t n = 0;
    for (int32_t j = 2; j <= maxCapPieces + 1 && 2 * j + 2 <= count; ++j) {
        if (same(pointAt(points, j), first)) {
            n = j - 1;
            break;
        }
    }
    if (n == 0 || (count - 2 - 2 * n) % 2 != 0) return false;
    const int32_t m = (count - 2 - 2 * n) / 2;
    if (m < 1) return false;
    ArcOutline o = {first, pointAt(points, 1), pointAt(points, n + m + 1), n, m, false};
    if (same(o.third, first)) {
        if (m % 2 != 0) return false;
        o.fullTurn = true;
        o.third = pointAt(points, n + 1 + m / 2);
        // The opposite point must lie on the diameter at S.
        const Point diameter = minus(o.third, o.outerStart);
        const Point across = minus(o.innerStart, o.outerStart);
        if (!(std::fabs(cross(diameter, across)) <= squareness * length(diameter) * length(across))) return false;
    }
    if (!matches(o, points, [](const ArcOutline& ao, auto&& visit) { return visitArcOutline(ao, visit); }))
        return false;
    *out = o;
    return true;
}

}  // namespace detail

// Whether the polygon's points are exactly a stroke outline of this
// construction, and which: their x and y are compared, z is not.
inline StrokeOutline recogniseOutline(const VectorPoint* points, int32_t count) {
    StrokeOutline found{};
    found.kind = OutlineKind::none;
    if (points == nullptr || count <= 0) return found;
    if (detail::matchSegment(points, count, &found.segment)) {
        found.kind = OutlineKind::segment;
    } else if (detail::matchArc(points, count, &found.arc)) {
        found.kind = OutlineKind::arc;
    }
    return found;
}

}  // namespace stroke_outline

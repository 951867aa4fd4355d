#include "host/nvvector/painter_shapes.h"

#include <algorithm>
#include <cmath>

#include "host/nvvector/geometry.h"
#include "kernels/object_types.h"

namespace nvvector {
namespace {

constexpr double pi = 3.14159265358979323846;
constexpr double radiansPerDegree = pi / 180.0;
constexpr double fullTurnDegrees = 360.0;

// Sweeps beyond a full turn paint nothing more. Taken by value: the records
// are packed, and a reference to one of their fields may be misaligned.
double clampTurn(double sweep) { return std::clamp(sweep, -fullTurnDegrees, fullTurnDegrees); }

void addDot(PathData& path, const VectorPoint& p) {
    // A segment of no length: round caps make it a dot of the pen's width.
    path.moveTo(p.x, p.y);
    path.lineTo(p.x, p.y);
}

// A box about its centre, turned counter-clockwise by `rotation` degrees.
void addBox(PathData& path, double cx, double cy, double halfWidth, double halfHeight, double rotation) {
    const SinCos turn = sinCosDegrees(rotation);
    const double corners[4][2] = {{-halfWidth, -halfHeight}, {halfWidth, -halfHeight}, {halfWidth, halfHeight},
                                  {-halfWidth, halfHeight}};
    for (int i = 0; i < 4; ++i) {
        const double x = cx + corners[i][0] * turn.cos - corners[i][1] * turn.sin;
        const double y = cy + corners[i][0] * turn.sin + corners[i][1] * turn.cos;
        if (i == 0)
            path.moveTo(x, y);
        else
            path.lineTo(x, y);
    }
    path.close();
}

}  // namespace

void addPoints(PathData& path, const VectorPoint* points, int32_t count, bool close) {
    if (count == 1) {
        addDot(path, points[0]);
        return;
    }
    path.moveTo(points[0].x, points[0].y);
    for (int32_t i = 1; i < count; ++i) path.lineTo(points[i].x, points[i].y);
    if (close) path.close();
}

void addRectangle(PathData& path, const RectangleRecord& r) {
    addBox(path, (r.corner1.x + r.corner2.x) / 2, (r.corner1.y + r.corner2.y) / 2,
           std::abs(r.corner2.x - r.corner1.x) / 2, std::abs(r.corner2.y - r.corner1.y) / 2, r.header.rotation);
}

// The box grown by `reach`, with quarter circles at the corners.
void addStrokedRectangle(PathData& path, const RectangleRecord& r, double reach) {
    const double cx = (r.corner1.x + r.corner2.x) / 2;
    const double cy = (r.corner1.y + r.corner2.y) / 2;
    const double hw = std::abs(r.corner2.x - r.corner1.x) / 2;
    const double hh = std::abs(r.corner2.y - r.corner1.y) / 2;
    const SinCos turn = sinCosDegrees(r.header.rotation);
    const double rotation = r.header.rotation * radiansPerDegree;
    // Corners counter-clockwise from the lower left, each with the outward
    // direction of the side before it.
    const double corners[4][3] = {{-hw, -hh, pi}, {hw, -hh, -pi / 2}, {hw, hh, 0}, {-hw, hh, pi / 2}};
    for (const auto& corner : corners) {
        const double x = cx + corner[0] * turn.cos - corner[1] * turn.sin;
        const double y = cy + corner[0] * turn.sin + corner[1] * turn.cos;
        path.arc(x, y, reach, corner[2] + rotation, pi / 2, true);
    }
    path.close();
}

void addStadium(PathData& path, const VectorPoint& from, const VectorPoint& to, double reach) {
    const double dx = to.x - from.x;
    const double dy = to.y - from.y;
    if (dx == 0 && dy == 0) {
        path.arc(from.x, from.y, reach, 0, 2 * pi, false);
        path.close();
        return;
    }
    const double direction = std::atan2(dy, dx);
    const double nx = std::sin(direction) * reach;
    const double ny = -std::cos(direction) * reach;
    path.moveTo(from.x + nx, from.y + ny);
    path.arc(to.x, to.y, reach, direction - pi / 2, pi, true);
    path.arc(from.x, from.y, reach, direction + pi / 2, pi, true);
    path.close();
}

namespace {

void addCircle(PathData& path, double cx, double cy, double radius, double sweep) {
    path.arc(cx, cy, radius, 0, sweep, false);
    path.close();
}

// The outer arc, the cap at its end, the inner arc back and the first cap,
// counter-clockwise from `start` over `sweep` radians (at least 0). A pen
// that reaches the centre sweeps the whole sector of the outer radius and
// the discs of its two ends instead (every point of the sector within the
// sweep lies within the pen of the arc's point at its angle), all three
// counter-clockwise, so that they add up under the winding rule; a full
// turn of it is one disc.
void addRoundArc(PathData& path, double cx, double cy, double radius, double start, double sweep, double reach) {
    const double end = start + sweep;
    if (reach >= radius) {
        if (sweep >= 2 * pi) {
            addCircle(path, cx, cy, radius + reach, 2 * pi);
            return;
        }
        path.moveTo(cx, cy);
        path.arc(cx, cy, radius + reach, start, sweep, true);
        path.close();
        addCircle(path, cx + radius * std::cos(end), cy + radius * std::sin(end), reach, 2 * pi);
        addCircle(path, cx + radius * std::cos(start), cy + radius * std::sin(start), reach, 2 * pi);
        return;
    }
    path.arc(cx, cy, radius + reach, start, sweep, false);
    path.arc(cx + radius * std::cos(end), cy + radius * std::sin(end), reach, end, pi, true);
    path.arc(cx, cy, radius - reach, end, -sweep, true);
    path.arc(cx + radius * std::cos(start), cy + radius * std::sin(start), reach, start + pi, pi, true);
    path.close();
}

}  // namespace

void addStrokedArc(PathData& path, const ArcRecord& a, double reach) {
    double start = a.start * radiansPerDegree;
    double sweep = clampTurn(a.sweep) * radiansPerDegree;
    if (sweep < 0) {
        start += sweep;
        sweep = -sweep;
    }
    addRoundArc(path, a.centre.x, a.centre.y, std::abs(a.radius), start, sweep, reach);
}

bool addStrokeOutline(PathData& path, const stroke_outline::StrokeOutline& outline, double leastReach) {
    if (outline.kind == stroke_outline::OutlineKind::segment) {
        const stroke_outline::SegmentStroke s = stroke_outline::segmentStroke(outline.segment);
        addStadium(path, VectorPoint{s.from.x, s.from.y, 0, 0}, VectorPoint{s.to.x, s.to.y, 0, 0},
                   std::max(s.halfWidth, leastReach));
        return true;
    }
    stroke_outline::ArcStroke s{};
    if (outline.kind != stroke_outline::OutlineKind::arc || !stroke_outline::arcStroke(outline.arc, &s)) return false;
    const double reach = std::max(s.halfWidth, leastReach);
    if (s.fullTurn && reach < s.radius) {
        // A ring: the outer circle and the inner one the other way round.
        addCircle(path, s.centre.x, s.centre.y, s.radius + reach, 2 * pi);
        addCircle(path, s.centre.x, s.centre.y, s.radius - reach, -2 * pi);
        return true;
    }
    const double start = std::atan2(s.startDirection.y, s.startDirection.x);
    addRoundArc(path, s.centre.x, s.centre.y, s.radius, start, s.sweep, reach);
    return true;
}

void addEllipse(PathData& path, const EllipseRecord& e) {
    const SinCos turn = sinCosDegrees(e.header.rotation);
    path.ellipticArc(e.centre.x, e.centre.y, std::abs(e.radiusX), std::abs(e.radiusY), turn.cos, turn.sin, 0, 2 * pi,
                     false);
    path.close();
}

void addArc(PathData& path, const ArcRecord& a) {
    const double sweep = clampTurn(a.sweep);
    path.arc(a.centre.x, a.centre.y, std::abs(a.radius), a.start * radiansPerDegree, sweep * radiansPerDegree, false);
}

// A chord is the segment between the arc and the line joining its ends; a
// pie is the sector between the arc and the centre.
void addChordOrPie(PathData& path, const ChordRecord& c, bool pie) {
    double start = c.start;
    double sweep = clampTurn(c.sweep);
    if (sweep < 0) {
        start += sweep;
        sweep = -sweep;
    }
    if (pie) path.moveTo(c.centre.x, c.centre.y);
    path.arc(c.centre.x, c.centre.y, std::abs(c.radius), start * radiansPerDegree, sweep * radiansPerDegree, pie);
    path.close();
}

// Points that do not complete a segment are left out.
void addBeziers(PathData& path, const VectorPoint* points, int32_t count) {
    path.moveTo(points[0].x, points[0].y);
    for (int32_t i = 1; i + 2 < count; i += 3)
        path.curveTo(points[i].x, points[i].y, points[i + 1].x, points[i + 1].y, points[i + 2].x, points[i + 2].y);
}

// The close bit on a node closes the figure once the node's segment is drawn. A Bezier node takes the two points after it as
// its further control points, and the close bit of the last of the three.
void addNodes(PathData& path, const VectorPoint* points, const uint8_t* types, int32_t count) {
    constexpr uint8_t closeBit = 1;
    for (int32_t i = 0; i < count;) {
        const uint8_t node = types[i];
        const uint8_t kind = node & ~closeBit;
        const VectorPoint& p = points[i];
        // A path that does not open with a move starts at its first point.
        if (kind == PATH_MOVE_TO || !path.hasCurrentPoint()) {
            path.moveTo(p.x, p.y);
            i += 1;
            continue;
        }
        if (kind == PATH_BEZIER_TO && i + 2 < count) {
            path.curveTo(p.x, p.y, points[i + 1].x, points[i + 1].y, points[i + 2].x, points[i + 2].y);
            if (types[i + 2] & closeBit) path.close();
            i += 3;
            continue;
        }
        // Line nodes, and any other node, go straight to their point.
        path.lineTo(p.x, p.y);
        if (node & closeBit) path.close();
        i += 1;
    }
}

}  // namespace nvvector

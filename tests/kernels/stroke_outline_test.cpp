// The stroke outline construction shared by the builder, the writer and the
// vector kernel: every form fills the ground a round pen sweeps (tested by
// the even-odd rule at grid points against the distance to the centre
// line), every outline is recognised from its points alone, and nothing
// else is.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "kernels/portable_math.h"
#include "kernels/stroke_outline.h"

namespace {

using stroke_outline::ArcOutline;
using stroke_outline::OutlineKind;
using stroke_outline::Point;
using stroke_outline::SegmentOutline;

constexpr double pi = 3.14159265358979323846;

Point dir(double degrees) {
    const portable::SinCos t = portable::sinCos(degrees * pi / 180.0);
    return {t.cos, t.sin};
}

// Even-odd: whether the point lies inside the polygon.
bool inside(const std::vector<VectorPoint>& polygon, double x, double y) {
    bool in = false;
    const size_t n = polygon.size();
    for (size_t i = 0, j = n - 1; i < n; j = i++) {
        const VectorPoint& a = polygon[i];
        const VectorPoint& b = polygon[j];
        if ((a.y > y) != (b.y > y) && x < (b.x - a.x) * (y - a.y) / (b.y - a.y) + a.x) in = !in;
    }
    return in;
}

double distance(Point a, Point b) { return std::hypot(a.x - b.x, a.y - b.y); }

// The distance from p to the centre line of an arc.
double distanceToArc(Point p, Point centre, double radius, double startDegrees, double sweepDegrees) {
    const double angle = std::atan2(p.y - centre.y, p.x - centre.x) * 180.0 / pi;
    double from = std::fmod(angle - startDegrees, 360.0);
    if (from < 0) from += 360.0;
    if (from <= sweepDegrees) return std::fabs(distance(p, centre) - radius);
    const Point s = {centre.x + radius * dir(startDegrees).x, centre.y + radius * dir(startDegrees).y};
    const Point e = {centre.x + radius * dir(startDegrees + sweepDegrees).x,
                     centre.y + radius * dir(startDegrees + sweepDegrees).y};
    return std::min(distance(p, s), distance(p, e));
}

double distanceToSegment(Point p, Point a, Point b) {
    const double dx = b.x - a.x, dy = b.y - a.y;
    double t = ((p.x - a.x) * dx + (p.y - a.y) * dy) / (dx * dx + dy * dy);
    t = std::clamp(t, 0.0, 1.0);
    return distance(p, {a.x + t * dx, a.y + t * dy});
}

// Grid points farther than `band` from the pen's edge lie inside the
// polygon exactly when the pen covers them; returns how many disagree.
template <typename Distance>
int wrongPoints(const std::vector<VectorPoint>& polygon, double halfWidth, double band, Point low, Point high,
                Distance&& distanceToLine) {
    int wrong = 0;
    const int steps = 240;
    for (int i = 0; i <= steps; ++i) {
        for (int j = 0; j <= steps; ++j) {
            const Point p = {low.x + (high.x - low.x) * (i + 0.37) / steps,
                             low.y + (high.y - low.y) * (j + 0.61) / steps};
            const double d = distanceToLine(p);
            if (std::fabs(d - halfWidth) < band) continue;
            if (inside(polygon, p.x, p.y) != (d < halfWidth)) ++wrong;
        }
    }
    return wrong;
}

std::vector<VectorPoint> segmentPoints(const SegmentOutline& outline) {
    std::vector<VectorPoint> points(static_cast<size_t>(stroke_outline::segmentPointCount(outline.capPieces)));
    EXPECT_TRUE(stroke_outline::writeSegmentOutline(outline, points.data()));
    return points;
}

std::vector<VectorPoint> arcPoints(const ArcOutline& outline) {
    std::vector<VectorPoint> points(
        static_cast<size_t>(stroke_outline::arcPointCount(outline.capPieces, outline.arcPieces)));
    EXPECT_TRUE(stroke_outline::writeArcOutline(outline, points.data()));
    return points;
}

TEST(StrokeOutline, StraightStrokeFillsTheStadium) {
    const Point a = {1.0, 2.0}, b = {4.0, 6.5};
    const double h = 0.4;
    const SegmentOutline outline = stroke_outline::segmentOutline(a, b, h, 12);
    const std::vector<VectorPoint> points = segmentPoints(outline);
    ASSERT_EQ(points.size(), 26u);
    // Every point lies on the pen's edge, counter-clockwise from B's right.
    for (const VectorPoint& p : points) EXPECT_NEAR(distanceToSegment({p.x, p.y}, a, b), h, 1e-12);
    double area = 0;
    for (size_t i = 0, j = points.size() - 1; i < points.size(); j = i++)
        area += points[j].x * points[i].y - points[i].x * points[j].y;
    EXPECT_GT(area, 0);
    const double band = h * (1 - std::cos(pi / 24)) + 1e-9;
    EXPECT_EQ(wrongPoints(points, h, band, {0, 1}, {5, 7.5}, [&](Point p) { return distanceToSegment(p, a, b); }), 0);

    const stroke_outline::SegmentStroke stroke = stroke_outline::segmentStroke(outline);
    EXPECT_NEAR(stroke.from.x, a.x, 1e-14);
    EXPECT_NEAR(stroke.from.y, a.y, 1e-14);
    EXPECT_NEAR(stroke.to.x, b.x, 1e-14);
    EXPECT_NEAR(stroke.to.y, b.y, 1e-14);
    EXPECT_NEAR(stroke.halfWidth, h, 1e-14);
}

struct ArcRow {
    const char* form;
    double radius;
    double halfWidth;
    double startDegrees;
    double sweepDegrees;  // 360: a full turn
};

// One row per form: round ends apart, overlapping but short of the centre
// line's gap, overlapping around a hole, covering the centre, ring, disc.
const ArcRow arcRows[] = {
    {"quarter", 5.0, 0.5, 20.0, 90.0},
    {"most of a turn, ends apart", 5.0, 0.5, 200.0, 300.0},
    {"ends overlapping, short arc", 5.0, 4.0, 10.0, 30.0},
    {"ends overlapping around a hole", 5.0, 1.0, 45.0, 350.0},
    {"pen wider than the circle, short arc", 1.0, 2.0, 30.0, 90.0},
    {"pen wider than the circle, long arc", 1.0, 2.0, 300.0, 300.0},
    {"pen as wide as the circle", 1.0, 1.0, 0.0, 250.0},
    {"ring", 5.0, 1.0, 75.0, 360.0},
    {"disc", 1.0, 2.0, 75.0, 360.0},
};

ArcOutline rowOutline(const ArcRow& row, int32_t capPieces, int32_t arcPieces) {
    const bool full = row.sweepDegrees >= 360.0;
    return stroke_outline::arcOutline({10.0, -3.0}, row.radius, row.halfWidth, dir(row.startDegrees),
                                      dir(row.startDegrees + row.sweepDegrees), full, full ? 1 : capPieces, arcPieces);
}

TEST(StrokeOutline, CircularStrokeFillsWhatThePenSweepsInEveryForm) {
    for (const ArcRow& row : arcRows) {
        SCOPED_TRACE(row.form);
        const ArcOutline outline = rowOutline(row, 24, 96);
        const std::vector<VectorPoint> points = arcPoints(outline);
        const Point centre = {10.0, -3.0};
        const double reach = row.radius + row.halfWidth;
        // Flattening keeps every chord within this of its circle.
        const double band = reach * (1 - std::cos(pi * row.sweepDegrees / 180.0 / 96 / 2)) +
                            row.halfWidth * (1 - std::cos(pi / 24)) + 1e-9;
        EXPECT_EQ(wrongPoints(points, row.halfWidth, band, {centre.x - reach, centre.y - reach},
                              {centre.x + reach, centre.y + reach},
                              [&](Point p) {
                                  return distanceToArc(p, centre, row.radius, row.startDegrees, row.sweepDegrees);
                              }),
                  0);
        // No point lies outside the pen.
        for (const VectorPoint& p : points)
            EXPECT_LE(distanceToArc({p.x, p.y}, centre, row.radius, row.startDegrees, row.sweepDegrees),
                      row.halfWidth + 1e-12);

        stroke_outline::ArcStroke stroke{};
        ASSERT_TRUE(stroke_outline::arcStroke(outline, &stroke));
        EXPECT_NEAR(stroke.centre.x, centre.x, 1e-12);
        EXPECT_NEAR(stroke.centre.y, centre.y, 1e-12);
        EXPECT_NEAR(stroke.radius, row.radius, 1e-12);
        EXPECT_NEAR(stroke.halfWidth, row.halfWidth, 1e-12);
        EXPECT_NEAR(stroke.sweep, row.sweepDegrees * pi / 180.0, 1e-12);
    }
}

TEST(StrokeOutline, EveryOutlineIsRecognisedFromItsPoints) {
    for (const int32_t n : {3, 7, 16, 64}) {
        SCOPED_TRACE(n);
        const SegmentOutline segment = stroke_outline::segmentOutline({-2.5, 0.125}, {3.0, -1.0}, 0.0625, n);
        const std::vector<VectorPoint> points = segmentPoints(segment);
        const stroke_outline::StrokeOutline found =
            stroke_outline::recogniseOutline(points.data(), static_cast<int32_t>(points.size()));
        ASSERT_EQ(found.kind, OutlineKind::segment);
        EXPECT_EQ(found.segment.capPieces, n);
        EXPECT_EQ(found.segment.endRight.x, segment.endRight.x);
        EXPECT_EQ(found.segment.startLeft.y, segment.startLeft.y);
    }
    for (const ArcRow& row : arcRows) {
        SCOPED_TRACE(row.form);
        for (const int32_t m : {2, 4, 37, 200}) {
            if (row.sweepDegrees >= 360.0 && m % 2 != 0) continue;
            const ArcOutline outline = rowOutline(row, 5, m);
            const std::vector<VectorPoint> points = arcPoints(outline);
            const stroke_outline::StrokeOutline found =
                stroke_outline::recogniseOutline(points.data(), static_cast<int32_t>(points.size()));
            ASSERT_EQ(found.kind, OutlineKind::arc) << m;
            EXPECT_EQ(found.arc.capPieces, outline.capPieces);
            EXPECT_EQ(found.arc.arcPieces, m);
            EXPECT_EQ(found.arc.fullTurn, outline.fullTurn);
            EXPECT_EQ(found.arc.third.x, outline.third.x);
        }
    }
}

TEST(StrokeOutline, OtherPolygonsAreNotOutlines) {
    const SegmentOutline segment = stroke_outline::segmentOutline({0, 0}, {2, 1}, 0.5, 8);
    std::vector<VectorPoint> points = segmentPoints(segment);
    // Any point off by one step of a double.
    for (size_t i = 0; i < points.size(); ++i) {
        SCOPED_TRACE(i);
        std::vector<VectorPoint> moved = points;
        moved[i].y = std::nextafter(moved[i].y, 10.0);
        EXPECT_EQ(stroke_outline::recogniseOutline(moved.data(), static_cast<int32_t>(moved.size())).kind,
                  OutlineKind::none);
    }
    const ArcOutline arc = rowOutline(arcRows[0], 6, 20);
    std::vector<VectorPoint> arcPointList = arcPoints(arc);
    for (size_t i = 2; i < arcPointList.size(); ++i) {
        if (arcPointList[i].x == arcPointList[0].x && arcPointList[i].y == arcPointList[0].y) continue;
        SCOPED_TRACE(i);
        std::vector<VectorPoint> moved = arcPointList;
        moved[i].x = std::nextafter(moved[i].x, -10.0);
        EXPECT_EQ(stroke_outline::recogniseOutline(moved.data(), static_cast<int32_t>(moved.size())).kind,
                  OutlineKind::none);
    }
    // A rectangle, the hexagon of a square pen swept along a diagonal (which
    // is two round ends of two pieces), a regular polygon, a sheared stadium.
    const std::vector<VectorPoint> rectangle = {{0, 0, 0, 0}, {2, 0, 0, 0}, {2, 1, 0, 0}, {0, 1, 0, 0}};
    const std::vector<VectorPoint> hexagon = {{1.5, 0.5, 0, 0},  {1.5, 1.5, 0, 0},  {0.5, 1.5, 0, 0},
                                              {-0.5, 0.5, 0, 0}, {-0.5, -0.5, 0, 0}, {0.5, -0.5, 0, 0}};
    std::vector<VectorPoint> octagon;
    for (int i = 0; i < 8; ++i) octagon.push_back({std::cos(i * pi / 4), std::sin(i * pi / 4), 0, 0});
    SegmentOutline sheared = segment;
    sheared.startLeft.x += 0.25;
    const std::vector<VectorPoint> shearedPoints = segmentPoints(sheared);
    for (const std::vector<VectorPoint>* polygon :
         std::initializer_list<const std::vector<VectorPoint>*>{&rectangle, &hexagon, &octagon, &shearedPoints})
        EXPECT_EQ(stroke_outline::recogniseOutline(polygon->data(), static_cast<int32_t>(polygon->size())).kind,
                  OutlineKind::none);
}

TEST(StrokeOutline, RoundEndTurnsAreThoseOfPortableMath) {
    for (int32_t n = 3; n <= stroke_outline::maxCapPieces; ++n) {
        SCOPED_TRACE(n);
        const portable::SinCos t = portable::sinCos(pi / n);
        const stroke_outline::detail::Turn turn = stroke_outline::detail::capTurns[static_cast<size_t>(n)];
        EXPECT_LE(std::fabs(turn.cos - t.cos), std::ldexp(std::fabs(t.cos), -52));
        EXPECT_LE(std::fabs(turn.sin - t.sin), std::ldexp(std::fabs(t.sin), -52));
    }
}

// The same bits on every build: a few points of two outlines, as this
// construction computes them on Linux x86-64.
TEST(StrokeOutline, PointsAreTheSameOnEveryPlatform) {
    const std::vector<VectorPoint> segment =
        segmentPoints(stroke_outline::segmentOutline({0.1234, 5.6789}, {3.3333, -1.25}, 0.00525, 16));
    const std::vector<VectorPoint> arc =
        arcPoints(stroke_outline::arcOutline({1.5, 2.5}, 0.75, 0.03, dir(17.0), dir(150.0), false, 9, 31));
    const double expected[][2] = {
        {segment[5].x, segment[5].y},
        {segment[23].x, segment[23].y},
        {arc[4].x, arc[4].y},
        {arc[20].x, arc[20].y},
        {arc[60].x, arc[60].y},
    };
    const double golden[][2] = {
        {0x1.aa8efa867ccd8p+1, -0x1.4153ed6f72cd6p+0},
        {0x1.f88fecf1c5bc3p-4, 0x1.6bc90a75a84f4p+2},
        {0x1.1af1028220983p+1, 0x1.58537b75d5edep+1},
        {0x1.e421c6aa8cfdep+0, 0x1.96612951a9d36p+1},
        {0x1.49cff9d689787p+0, 0x1.9816607cec5f3p+1},
    };
    for (size_t i = 0; i < std::size(golden); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(expected[i][0], golden[i][0]);
        EXPECT_EQ(expected[i][1], golden[i][1]);
    }
}

}  // namespace

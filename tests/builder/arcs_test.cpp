// Arcs from the previous to the current point: angles, sweeps and quadrant
// modes, and arcs of region contours as straight pieces.
#include <algorithm>
#include <cmath>
#include <memory>

#include "builder/flattening.h"
#include "builder_support.h"
#include "kernels/object_types.h"
#include "kernels/stroke_outline.h"

namespace builder_test {
namespace {

// Checks circular arcs in their two forms: drawArc, which adds an arc or a filled chord to the
// drawing at once, and addArcToContour, which only appends points to the open region contour.
// Tables of rows drive the geometry checks, and single cases cover colour, rotation, degenerate
// input and memory failure. The fixture supplies the drawing, graphics state and region; clockwise
// and singleQuadrant are read from the graphics state, so they are set before the call. Results
// are read back from the stored objects or the region's points.
struct ArcRow {
    const char* name;
    double startX, startY, endX, endY, centreX, centreY;
    int32_t clockwise;
    // With 1, the counter-clockwise sweep of 348.578814 folds to 360 - 348.578814 = 11.421186
    // while the start stays 5.710593, and a full circle folds to 0. The clockwise sweep of
    // 11.421186 is left as it is.
    int32_t singleQuadrant;
    // The expected record. A clockwise arc is stored counter-clockwise from its end point, so the
    // sweep is not negative: clockwise from (0, 10) to (10, 0) gives start 0 and sweep 90. The
    // radius is the end point's distance from the centre, 12 for the arc from (10, 0) to (0, 12).
    double start, sweep, radius;
};

// Angles in degrees with the factor 180 / (float) pi, so values agree with
// stored drawings to about 1e-6 degrees; the tolerance below is tighter than
// any quadrant or direction fault could hide in.
const ArcRow arcRows[] = {
    {"ccw quarter", 10, 0, 0, 10, 0, 0, 0, 0, 0, 90, 10},
    {"cw quarter", 0, 10, 10, 0, 0, 0, 1, 0, 0, 90, 10},
    {"cw three quarters", 10, 0, 0, 10, 0, 0, 1, 0, 90, 270, 10},
    {"ccw across the x axis", 10, 1, 10, -1, 0, 0, 0, 0, 5.710593, 348.578814, std::sqrt(101.0)},
    {"cw across the x axis", 10, 1, 10, -1, 0, 0, 1, 0, 354.289407, 11.421186, std::sqrt(101.0)},
    {"cw across the x axis, single quadrant", 10, 1, 10, -1, 0, 0, 1, 1, 354.289407, 11.421186, std::sqrt(101.0)},
    {"ccw folded in single quadrant", 10, 1, 10, -1, 0, 0, 0, 1, 5.710593, 11.421186, std::sqrt(101.0)},
    {"full circle", 10, 0, 10, 0, 0, 0, 0, 0, 0, 360, 10},
    {"full circle folded", 10, 0, 10, 0, 0, 0, 0, 1, 0, 0, 10},
    {"full circle cw", 10, 0, 10, 0, 0, 0, 1, 0, 0, 360, 10},
    {"radius from the start point", 10, 0, 0, 12, 0, 0, 0, 0, 0, 90, 10},
    {"second quadrant", -1, 1, -1, -1, 0, 0, 0, 0, 135, 90, std::sqrt(2.0)},
    {"fourth quadrant", 1, -1, 1, 1, 0, 0, 0, 0, 315, 90, std::sqrt(2.0)},
    {"negative y axis", -1, 0, 0, -1, 0, 0, 0, 0, 180, 90, 1},
    {"positive y axis cw", 0, 1, -1, 0, 0, 0, 1, 0, 180, 270, 1},
    {"offset centre", 3, 2, 2, 3, 2, 2, 0, 0, 0, 90, 1},
    {"end on the centre", 1, 0, 0, 0, 0, 0, 0, 0, 0, 90, 1},
};

class ArcTest : public DrawingTest, public ::testing::WithParamInterface<ArcRow> {};

TEST_P(ArcTest, StartSweepAndRadius) {
    const ArcRow& row = GetParam();
    TestAperture pen('O', {2.0, 3.0});
    ASSERT_EQ(perform(arcOf(row.startX, row.startY, row.endX, row.endY, row.centreX, row.centreY, row.clockwise,
                            row.singleQuadrant, pen.current)),
              1);
    EXPECT_EQ(builder.drawnSomething, 1);
    const auto read = objects();
    ASSERT_EQ(read.size(), 1u);
    ASSERT_EQ(read[0].type, OBJECT_ARC);
    const auto arc = read[0].as<ArcRecord>();
    EXPECT_EQ(packed(arc.centre.x), +row.centreX);
    EXPECT_EQ(packed(arc.centre.y), +row.centreY);
    EXPECT_NEAR(arc.start, row.start, 1e-5);
    EXPECT_NEAR(arc.sweep, row.sweep, 1e-5);
    EXPECT_DOUBLE_EQ(arc.radius, row.radius);
    EXPECT_EQ(packed(arc.pen.widthA), 2);
    EXPECT_EQ(packed(arc.pen.widthB), 3);
}

// The same arcs with a pen no whole inch holds: the outline of a round pen
// along the arc object's circle, from its start over its sweep; an arc of
// no sweep or no radius is the pen's dot.
TEST_P(ArcTest, OfAWidthNoPenHoldsIsItsRoundOutline) {
    const ArcRow& row = GetParam();
    TestAperture pen('C', {0.5});
    ASSERT_EQ(perform(arcOf(row.startX, row.startY, row.endX, row.endY, row.centreX, row.centreY, row.clockwise,
                            row.singleQuadrant, pen.current)),
              1);
    EXPECT_EQ(builder.drawnSomething, 1);
    const auto read = objects();
    ASSERT_EQ(read.size(), 1u);
    if (row.sweep == 0 || row.radius == 0) {
        ASSERT_EQ(read[0].type, OBJECT_CIRCLE);
        EXPECT_EQ(packed(read[0].as<CircleRecord>().radius), 0.25);
        return;
    }
    ASSERT_EQ(read[0].type, OBJECT_POLYGON);
    const stroke_outline::StrokeOutline outline =
        stroke_outline::recogniseOutline(read[0].points.data(), static_cast<int32_t>(read[0].points.size()));
    ASSERT_EQ(outline.kind, stroke_outline::OutlineKind::arc);
    stroke_outline::ArcStroke stroke{};
    ASSERT_TRUE(stroke_outline::arcStroke(outline.arc, &stroke));
    EXPECT_NEAR(stroke.centre.x, row.centreX, 1e-9);
    EXPECT_NEAR(stroke.centre.y, row.centreY, 1e-9);
    EXPECT_NEAR(stroke.radius, row.radius, 1e-9);
    EXPECT_NEAR(stroke.halfWidth, 0.25, 1e-12);
    EXPECT_EQ(stroke.fullTurn, row.sweep == 360);
    EXPECT_NEAR(stroke.sweep * 180 / 3.14159265358979323846, row.sweep, 1e-5);
    const double start = std::atan2(stroke.startDirection.y, stroke.startDirection.x) * 180 / 3.14159265358979323846;
    EXPECT_NEAR(std::remainder(start - row.start, 360.0), 0.0, 1e-5);
}

INSTANTIATE_TEST_SUITE_P(Arcs, ArcTest, ::testing::ValuesIn(arcRows), rowTestName<ArcRow>);

class ArcCaseTest : public DrawingTest {};

TEST_F(ArcCaseTest, AnglesUseTheSinglePrecisionDegreeFactor) {
    ASSERT_EQ(perform(arcOf(1, 0, 1, 1, 0, 0, 0)), 1);
    const auto arc = objects().at(0).as<ArcRecord>();
    EXPECT_EQ(packed(arc.start), 0.0);
    EXPECT_DOUBLE_EQ(arc.sweep, std::atan(1.0) * 57.29577791868205);
    EXPECT_NE(packed(arc.sweep), 45.0);
}

TEST_F(ArcCaseTest, StartPointOnTheCentreDrawsNothing) {
    TestAperture pen('C', {1.0});
    EXPECT_EQ(perform(arcOf(2, 3, 5, 5, 2, 3, 0)), 2);
    EXPECT_EQ(perform(arcOf(2, 3, 5, 5, 2, 3, 1, 1, pen.current)), 2);
    EXPECT_TRUE(objects().empty());
    EXPECT_EQ(builder.drawnSomething, 0);
}

TEST_F(ArcCaseTest, ColourFollowsTheLayerAndImagePolarity) {
    setBackground(whiteBackground);
    ASSERT_EQ(perform(arcOf(10, 0, 0, 10, 0, 0, 0)), 1);
    ASSERT_EQ(perform(polarityOf(operationLayerPolarity, polarityClear)), 1);
    ASSERT_EQ(perform(arcOf(10, 0, 0, 10, 0, 0, 0)), 1);
    ASSERT_EQ(perform(polarityOf(operationLayerPolarity, polarityDark)), 1);
    ASSERT_EQ(perform(polarityOf(operationImagePolarity, imageNegative)), 1);
    ASSERT_EQ(perform(arcOf(10, 0, 0, 10, 0, 0, 0)), 1);
    const auto read = objects();
    ASSERT_EQ(read.size(), 3u);
    EXPECT_EQ(read[0].as<ArcRecord>().pen.colour, darkOnWhite);
    EXPECT_EQ(read[1].as<ArcRecord>().pen.colour, 0u);
    EXPECT_EQ(read[2].as<ArcRecord>().pen.colour, 0u);
}

TEST_F(ArcCaseTest, AnArcIsNeverRotated) {
    rotationLog() = {};
    ASSERT_EQ(perform(arcOf(10, 0, 0, 10, 0, 0, 0)), 1);
    EXPECT_EQ(rotationLog().calls, 0);
    EXPECT_EQ(packed(objects().at(0).as<ArcRecord>().header.rotation), 0.0);
}

// Every aperture strokes an arc with one pen: circles and polygons their
// size, obrounds both sizes, a rectangle its X size, a macro its last
// primitive's; lower-case r and letters of no shape stroke nothing. (These
// widths a pen holds; others are the outline of a round pen along the arc.)
TEST_F(ArcCaseTest, PenOfEachAperture) {
    struct Row {
        const char* name;
        char shape;
        std::initializer_list<double> values;  // modifiers, or a macro's instance
        bool draws;
        int32_t widthA, widthB;
    };
    const Row rows[] = {
        {"circle", 'C', {2.0}, true, 2, 2},
        {"polygon", 'p', {3.0, 6}, true, 3, 3},
        {"obround", 'O', {2.0, 3.0}, true, 2, 3},
        {"rectangle", 'R', {2.0, 3.0}, true, 2, 2},
        {"lower-case r", 'r', {2.0, 3.0}, false, 0, 0},
        {"no shape", 'T', {2.0}, false, 0, 0},
        {"obround of one size", 'O', {2.0}, false, 0, 0},
        {"macro", 0, {1, 1, 1.0, 0, 0, marker, 21, 1, 2.0, 3.0, 0, 0, 0, marker}, true, 2, 3},
        {"macro ending in an outline", 0, {1, 1, 4.0, 0, 0, marker, 4, 1, 1, 0, 0, 1, 1, 0, marker}, true, 0, 0},
        {"macro of no primitive", 0, {30, 1, 2.0, marker}, false, 0, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const auto aperture = row.shape != 0 ? std::make_unique<TestAperture>(row.shape, row.values)
                                             : std::make_unique<TestAperture>(row.values);
        vecEmpty(&drawing);
        builder.drawnSomething = 0;
        ASSERT_EQ(perform(arcOf(10, 0, 0, 10, 0, 0, 0, 0, aperture->current)), 1);
        const auto read = objects();
        ASSERT_EQ(read.size(), row.draws ? 1u : 0u);
        EXPECT_EQ(builder.drawnSomething, row.draws ? 1 : 0);
        if (!row.draws) continue;
        const auto arc = read[0].as<ArcRecord>();
        EXPECT_EQ(packed(arc.pen.widthA), +row.widthA);
        EXPECT_EQ(packed(arc.pen.widthB), +row.widthB);
        EXPECT_EQ(packed(arc.pen.colour), darkOnBlack) << "an arc is a draw, whatever the primitives' exposures";
    }
}

TEST_F(ArcCaseTest, WithoutEmittingTheArcIsOnlyNoted) {
    builder.emitObjects = buildDescription;
    ASSERT_EQ(perform(arcOf(10, 0, 0, 10, 0, 0, 0)), 1);
    EXPECT_EQ(builder.drawnSomething, 1);
    EXPECT_TRUE(objects().empty());
}

TEST_F(ArcCaseTest, NaNCoordinatesGiveAnArcWithoutFaulting) {
    const double nan = std::nan("");
    ASSERT_EQ(perform(arcOf(nan, 0, 0, 10, 0, 0, 0)), 1);
    EXPECT_EQ(objects().size(), 1u);
}

struct ContourArcRow {
    const char* name;
    double startX, startY, endX, endY, centreX, centreY;
    int32_t clockwise;
    int32_t singleQuadrant;
    double tolerance;
    // Folding works differently here than for a drawn arc: from (10, 1) to (10, -1) the contour
    // turns the short way, -11.421186, against the counter-clockwise mode, because it has to
    // arrive at the true end point.
    double sweepDegrees;  // signed: counter-clockwise positive
};

const ContourArcRow contourArcRows[] = {
    {"ccw quarter", 1, 0, 0, 1, 0, 0, 0, 0, 1e-4, 90},
    {"cw three quarters", 1, 0, 0, 1, 0, 0, 1, 0, 1e-4, -270},
    {"full circle", 2, 3, 2, 3, 1, 3, 0, 0, 1e-6, 360},
    {"folded in single quadrant", 10, 1, 10, -1, 0, 0, 0, 1, 1e-3, -11.421186},
    {"end radius differs within the resolution", 10, 0, 0, 10.0009, 0, 0, 0, 0, 1e-3, 90},
    {"radius below the resolution", 0.00001, 0, 0, 0.00001, 0, 0, 0, 0, 1e-4, 90},
    {"coarse resolution", 100, 0, -100, 0, 0, 0, 0, 0, 10, 180},
};

class ContourArcTest : public DrawingTest, public ::testing::WithParamInterface<ContourArcRow> {};

// The contour runs from the start point to the end point exactly; between
// them each point lies on the arc (its radius moving evenly from the start's
// to the end's), the points advance in the arc's direction, and no point of
// the arc between two of them is farther than the tolerance from their edge.
TEST_P(ContourArcTest, PointsFollowTheArcWithinTheTolerance) {
    const ContourArcRow& row = GetParam();
    builder.resolution = row.tolerance;
    ASSERT_EQ(perform(operationOf(operationRegionBegin)), 1);
    ASSERT_EQ(perform(arcOf(row.startX, row.startY, row.endX, row.endY, row.centreX, row.centreY, row.clockwise,
                            row.singleQuadrant)),
              1);
    ASSERT_EQ(builder.region.contourOpen, 1);
    ASSERT_GE(builder.region.count, 2);
    const VectorPoint* p = builder.region.points;
    const int32_t n = builder.region.count;
    EXPECT_EQ(packed(p[0].x), row.startX);
    EXPECT_EQ(packed(p[0].y), row.startY);
    EXPECT_EQ(packed(p[n - 1].x), row.endX);
    EXPECT_EQ(packed(p[n - 1].y), row.endY);
    const double startRadius = std::hypot(row.startX - row.centreX, row.startY - row.centreY);
    const double endRadius = std::hypot(row.endX - row.centreX, row.endY - row.centreY);
    const double startAngle = std::atan2(row.startY - row.centreY, row.startX - row.centreX);
    const double sweep = row.sweepDegrees * M_PI / 180.0;
    // The true arc, sampled finely, against the nearest contour edge.
    double farthest = 0.0;
    for (int32_t k = 0; k <= 2000; ++k) {
        const double t = k / 2000.0;
        const double r = startRadius + (endRadius - startRadius) * t;
        const double a = startAngle + sweep * t;
        const double x = row.centreX + r * std::cos(a);
        const double y = row.centreY + r * std::sin(a);
        double nearest = 1e300;
        for (int32_t i = 0; i + 1 < n; ++i) {
            const double ex = p[i + 1].x - p[i].x;
            const double ey = p[i + 1].y - p[i].y;
            const double length2 = ex * ex + ey * ey;
            double u = length2 > 0.0 ? ((x - p[i].x) * ex + (y - p[i].y) * ey) / length2 : 0.0;
            u = std::clamp(u, 0.0, 1.0);
            nearest = std::min(nearest, std::hypot(x - (p[i].x + u * ex), y - (p[i].y + u * ey)));
        }
        farthest = std::max(farthest, nearest);
    }
    // The tolerance holds unless the cap of pieces a turn is reached first:
    // the full circle of radius 1 at a millionth would need 2,342 pieces.
    const double radius = std::max(startRadius, endRadius);
    const double capSagitta = radius * (1.0 - std::cos(M_PI / maxPiecesPerTurn));
    EXPECT_LE(farthest, std::max(row.tolerance, capSagitta) * 1.0001);
    // Not many more points than the tolerance needs: at most twice the count
    // of pieces whose sagitta is the tolerance (or a thousandth of the
    // radius, when that is finer), and one more; never more than the cap.
    const double needs = std::min(row.tolerance, radius * 1e-3);
    if (needs < radius) {
        const double needed = std::fabs(sweep) / (2.0 * std::acos(1.0 - needs / radius));
        EXPECT_LE(n - 1, 2.0 * std::ceil(needed) + 1) << "points: " << n;
    }
    EXPECT_LE(n - 1, std::ceil(maxPiecesPerTurn * std::fabs(sweep) / (2 * M_PI))) << "points: " << n;
    // Every step turns the same way.
    for (int32_t i = 0; i + 1 < n; ++i) {
        const double cross = (p[i].x - row.centreX) * (p[i + 1].y - row.centreY) -
                             (p[i].y - row.centreY) * (p[i + 1].x - row.centreX);
        EXPECT_GE(sweep > 0 ? cross : -cross, -1e-12) << "step " << i;
    }
    EXPECT_TRUE(objects().empty()) << "no object until the contour closes";
    EXPECT_EQ(builder.drawnSomething, 0);
}

INSTANTIATE_TEST_SUITE_P(ContourArcs, ContourArcTest, ::testing::ValuesIn(contourArcRows), rowTestName<ContourArcRow>);

// An arc whose end lies off its start's circle by more than the resolution,
// as gerbv draws it (measured with arcs of radii 1 and 2 about the origin): a
// stroke in multi-quadrant mode is the start's circle to the end's angle
// (the arc of the start's radius above); one in single-quadrant mode straight
// strokes along the quarter ellipse whose X semi-axis is the distance of the
// end nearer the X axis and whose Y semi-axis the other's; a region contour
// the start's circle to the end's angle, in either mode, without the end.
TEST_F(ArcCaseTest, AnEndOffTheStartsCircleIsDrawnAsGerbvDrawsIt) {
    struct Row {
        const char* name;
        double startX, startY, endX, endY;
        int32_t clockwise;
        double semiX, semiY;
    };
    const Row rows[] = {
        {"first quadrant, ccw", 1, 0, 0, 2, 0, 1, 2},
        {"first quadrant, ccw, outward", 2, 0, 0, 1, 0, 2, 1},
        {"first quadrant, cw: the end is nearer the X axis", 1, 3, 2, 1, 1, std::sqrt(5.0), std::sqrt(10.0)},
        {"second quadrant, ccw", -1, 3, -2, 1, 0, std::sqrt(5.0), std::sqrt(10.0)},
        {"third quadrant, cw", -1, -3, -2, -1, 1, std::sqrt(5.0), std::sqrt(10.0)},
    };
    builder.resolution = 1e-3;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        vecEmpty(&drawing);
        TestAperture pen('C', {0.001});
        ASSERT_EQ(perform(arcOf(row.startX, row.startY, row.endX, row.endY, 0, 0, row.clockwise, 1, pen.current)), 1);
        const auto read = objects();
        ASSERT_GE(read.size(), 8u);
        const double startAngle = std::atan2(row.startY, row.startX);
        const double endAngle = std::atan2(row.endY, row.endX);
        const double from = row.clockwise == 1 ? endAngle : startAngle;
        const double to = row.clockwise == 1 ? startAngle : endAngle;
        for (size_t i = 0; i < read.size(); ++i) {
            ASSERT_EQ(read[i].type, OBJECT_LINE);
            const auto line = read[i].as<LineRecord>();
            // Each piece joins the next, and every end lies on the ellipse.
            if (i + 1 < read.size()) {
                EXPECT_EQ(packed(line.end.x), packed(read[i + 1].as<LineRecord>().start.x));
            }
            for (const VectorPoint& p : {line.start, line.end}) {
                const double u = p.x / row.semiX;
                const double v = p.y / row.semiY;
                EXPECT_NEAR(u * u + v * v, 1.0, 1e-9);
            }
        }
        const auto first = read.front().as<LineRecord>();
        const auto last = read.back().as<LineRecord>();
        EXPECT_NEAR(first.start.x, row.semiX * std::cos(from), 1e-6);
        EXPECT_NEAR(first.start.y, row.semiY * std::sin(from), 1e-6);
        EXPECT_NEAR(last.end.x, row.semiX * std::cos(to), 1e-6);
        EXPECT_NEAR(last.end.y, row.semiY * std::sin(to), 1e-6);
        // A pen no whole inch holds strokes the same pieces as round outlines.
        vecEmpty(&drawing);
        TestAperture widePen('C', {0.01});
        ASSERT_EQ(
            perform(arcOf(row.startX, row.startY, row.endX, row.endY, 0, 0, row.clockwise, 1, widePen.current)), 1);
        const auto wide = objects();
        ASSERT_EQ(wide.size(), read.size());
        for (size_t i = 0; i < wide.size(); ++i) {
            const stroke_outline::StrokeOutline o =
                stroke_outline::recogniseOutline(wide[i].points.data(), static_cast<int32_t>(wide[i].points.size()));
            ASSERT_EQ(o.kind, stroke_outline::OutlineKind::segment);
            const stroke_outline::SegmentStroke piece = stroke_outline::segmentStroke(o.segment);
            const auto line = read[i].as<LineRecord>();
            EXPECT_NEAR(piece.from.x, line.start.x, 1e-12);
            EXPECT_NEAR(piece.to.y, line.end.y, 1e-12);
            EXPECT_NEAR(piece.halfWidth, 0.005, 1e-12);
        }
    }
    // Within the resolution an arc stays one arc object.
    vecEmpty(&drawing);
    ASSERT_EQ(perform(arcOf(1, 0, 0, 1.0009, 0, 0, 0, 1)), 1);
    ASSERT_EQ(objects().size(), 1u);
    EXPECT_EQ(objects()[0].type, OBJECT_ARC);

    // A region contour in either mode: the start's circle to the end's angle.
    for (const int32_t singleQuadrant : {0, 1}) {
        SCOPED_TRACE(singleQuadrant);
        ASSERT_EQ(perform(operationOf(operationRegionBegin)), 1);
        ASSERT_EQ(perform(arcOf(1, 0, 0, 2, 0, 0, 0, singleQuadrant)), 1);
        const RegionBuffer& region = builder.region;
        ASSERT_GT(region.count, 8);
        for (int32_t i = 0; i < region.count; ++i)
            EXPECT_NEAR(std::hypot(region.points[i].x, region.points[i].y), 1.0, 1e-12) << "point " << i;
        EXPECT_NEAR(region.points[region.count - 1].x, 0.0, 1e-12);
        EXPECT_NEAR(region.points[region.count - 1].y, 1.0, 1e-12);
        ASSERT_EQ(perform(operationOf(operationRegionEnd)), 1);
    }
}

TEST_F(ArcCaseTest, AContourArcContinuesAnOpenContourAndGrowsItsBlock) {
    ASSERT_EQ(perform(operationOf(operationRegionBegin)), 1);
    ASSERT_EQ(perform(drawOf(0, 0, 1, 0)), 1);
    // A half circle at a fine resolution needs far more than the 20 points of
    // the first block.
    builder.resolution = 1e-6;
    ASSERT_EQ(perform(arcOf(1, 0, -1, 0, 0, 0, 0)), 1);
    const RegionBuffer& region = builder.region;
    EXPECT_GT(region.count, 1000);
    EXPECT_EQ(packed(region.points[0].x), 0.0);
    EXPECT_EQ(packed(region.points[1].x), 1.0);
    EXPECT_EQ(packed(region.points[region.count - 1].x), -1.0);
    EXPECT_GE(region.capacityBytes / 28, region.count + 1);
}

TEST_F(ArcCaseTest, AContourArcOutOfMemoryDropsTheContour) {
    ASSERT_EQ(perform(operationOf(operationRegionBegin)), 1);
    builder.resolution = 1e-4;
    ASSERT_EQ(perform(arcOf(1, 0, -1, 0, 0, 0, 0)), 1);
    const int32_t before = builder.region.count;
    builder.resolution = 1e-8;
    krnTestFailAllocation(1);
    EXPECT_EQ(perform(arcOf(-1, 0, 1, 0, 0, 0, 0)), -1);
    krnTestFailAllocation(0);
    EXPECT_GT(before, 2);
    EXPECT_EQ(builder.region.contourOpen, 0);
    EXPECT_EQ(builder.region.points, nullptr);
}

// A full turn of a radius of a million million inches at a resolution of a
// thousand-millionth would need 1e11 pieces: it gets the cap of a turn. A
// description counts those points without making them.
TEST_F(ArcCaseTest, AnAbsurdContourArcIsHeldToTheCapOfPiecesATurn) {
    for (const BuildMode mode : {buildObjects, buildDescription}) {
        SCOPED_TRACE(mode);
        builder.emitObjects = mode;
        ASSERT_EQ(perform(operationOf(operationRegionBegin)), 1);
        builder.resolution = 1e-9;
        ASSERT_EQ(perform(arcOf(1e12, 0, 1e12, 0, 0, 0, 0)), 1);
        EXPECT_EQ(builder.region.count, maxPiecesPerTurn + 1);
        ASSERT_EQ(perform(operationOf(operationRegionEnd)), 1);
    }
}

// The contour of a description counts exactly the points a load collects.
TEST_F(ArcCaseTest, ADescriptionCountsTheContourPointsOfALoad) {
    const Operation arcs[] = {arcOf(1, 0, 0, 1, 0, 0, 0), arcOf(0, 1, 0, 1, 0, 0.5, 1), arcOf(0, 1, 5, 0, 2, 0, 1, 1)};
    int32_t counts[2] = {};
    for (const BuildMode mode : {buildObjects, buildDescription}) {
        builder.emitObjects = mode;
        builder.resolution = 1e-5;
        ASSERT_EQ(perform(operationOf(operationRegionBegin)), 1);
        for (const Operation& arc : arcs) ASSERT_EQ(perform(arc), 1);
        counts[mode] = builder.region.count;
        ASSERT_EQ(perform(operationOf(operationRegionEnd)), 1);
    }
    EXPECT_EQ(counts[buildObjects], counts[buildDescription]);
    EXPECT_GT(counts[buildObjects], 100);
}

}  // namespace
}  // namespace builder_test

// Standard apertures C, R, O and P: strokes, flashes and holes.
#include <cmath>

#include "builder/flattening.h"
#include "builder_support.h"
#include "kernels/hole_outline.h"
#include "kernels/object_types.h"
#include "kernels/stroke_outline.h"

namespace builder_test {
namespace {

class StandardApertureTest : public DrawingTest {
protected:
    void SetUp() override {
        DrawingTest::SetUp();
        setBackground(whiteBackground);
    }
    int32_t stroke(TestAperture& aperture, double x0, double y0, double x1, double y1) {
        return perform(drawOf(x0, y0, x1, y1, aperture.current));
    }
    int32_t flash(TestAperture& aperture, double x, double y) { return perform(flashAt(x, y, aperture.current)); }
};

void expectPoints(const std::vector<VectorPoint>& points, std::initializer_list<std::pair<double, double>> expected) {
    ASSERT_EQ(points.size(), expected.size());
    size_t i = 0;
    for (const auto& [x, y] : expected) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(points[i].x, x, 1e-12);
        EXPECT_NEAR(points[i].y, y, 1e-12);
        EXPECT_EQ(packed(points[i].z), 0.0);
        ++i;
    }
}

struct LineStrokeRow {
    char shape;
    std::initializer_list<double> modifiers;
    double unitsPerInch;     // of the aperture's sizes
    int32_t penA, penB;      // whole inches, toward zero
};

// Widths a pen holds exactly: whole inches, and hairlines (a thousandth of
// an inch or less, and what is no width). A pen width beyond the 32-bit
// range of the pen record (or not a number) is INT32_MIN, the 32-bit x86
// conversion's value.
const LineStrokeRow lineStrokeRows[] = {
    {'C', {2.0}, inchUnits, 2, 2},
    {'c', {2.0, 0.5}, inchUnits, 2, 2},
    {'P', {3.0, 6}, inchUnits, 3, 3},
    {'p', {1.0, 6}, inchUnits, 1, 1},
    {'O', {2.0, 3.0}, inchUnits, 2, 3},
    {'o', {1.0, 0.5, 0.1}, inchUnits, 1, 0},
    {'C', {50.8}, millimetreUnits, 2, 2},
    {'C', {0.001}, inchUnits, 0, 0},
    {'C', {0.0254}, millimetreUnits, 0, 0},
    {'C', {0.0}, inchUnits, 0, 0},
    {'C', {-1.5}, inchUnits, -1, -1},
    {'C', {1e300}, inchUnits, INT32_MIN, INT32_MIN},
    {'C', {std::nan("")}, inchUnits, INT32_MIN, INT32_MIN},
};

TEST_F(StandardApertureTest, StrokesOfWidthsAPenHoldsAreLines) {
    for (const LineStrokeRow& row : lineStrokeRows) {
        SCOPED_TRACE(std::string(1, row.shape) + " " + std::to_string(*row.modifiers.begin()));
        TestAperture aperture(row.shape, row.modifiers);
        aperture.node.unitsPerInch = row.unitsPerInch;
        const size_t before = objects().size();
        ASSERT_EQ(stroke(aperture, 0, 0, 1, 0), 1);
        const auto read = objects();
        ASSERT_EQ(read.size(), before + 1);
        ASSERT_EQ(read.back().type, OBJECT_LINE);
        const auto line = read.back().as<LineRecord>();
        EXPECT_EQ(packed(line.start.x), 0);
        EXPECT_EQ(packed(line.end.x), 1);
        EXPECT_EQ(packed(line.pen.widthA), +row.penA);
        EXPECT_EQ(packed(line.pen.widthB), +row.penB);
        EXPECT_EQ(packed(line.pen.colour), darkOnWhite);
    }
}

// Any other width is one filled polygon: the outline of a round pen of the
// aperture's size (an obround's X size) from end to end.
TEST_F(StandardApertureTest, StrokesOfOtherWidthsAreTheirRoundOutline) {
    struct Row {
        char shape;
        std::initializer_list<double> modifiers;
        double unitsPerInch;
        double halfWidth;    // inches, the drawing's unit
    };
    const Row rows[] = {
        {'C', {0.1}, inchUnits, 0.05},
        {'C', {1.5}, inchUnits, 0.75},
        {'P', {0.3, 6}, inchUnits, 0.15},
        {'O', {0.2, 0.6}, inchUnits, 0.1},
        {'C', {50.7}, millimetreUnits, 25.35 / 25.4},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(1, row.shape) + " " + std::to_string(*row.modifiers.begin()));
        vecEmpty(&drawing);
        TestAperture aperture(row.shape, row.modifiers);
        aperture.node.unitsPerInch = row.unitsPerInch;
        ASSERT_EQ(stroke(aperture, 0.5, 1.0, 3.0, -2.0), 1);
        const auto read = objects();
        ASSERT_EQ(read.size(), 1u);
        ASSERT_EQ(read[0].type, OBJECT_POLYGON);
        const auto polygon = read[0].as<PolygonRecord>();
        EXPECT_EQ(packed(polygon.pen.colour), darkOnWhite);
        EXPECT_EQ(packed(polygon.brush.colour), darkOnWhite);
        const stroke_outline::StrokeOutline outline =
            stroke_outline::recogniseOutline(read[0].points.data(), static_cast<int32_t>(read[0].points.size()));
        ASSERT_EQ(outline.kind, stroke_outline::OutlineKind::segment);
        const stroke_outline::SegmentStroke line = stroke_outline::segmentStroke(outline.segment);
        EXPECT_NEAR(line.from.x, 0.5, 1e-12);
        EXPECT_NEAR(line.from.y, 1.0, 1e-12);
        EXPECT_NEAR(line.to.x, 3.0, 1e-12);
        EXPECT_NEAR(line.to.y, -2.0, 1e-12);
        EXPECT_NEAR(line.halfWidth, row.halfWidth, 1e-12);
    }
}

// Every round end has the most pieces, 16, since the flattening asks more of
// a half turn at any resolution: a thousandth of the radius at the coarsest.
TEST_F(StandardApertureTest, RoundEndsHaveTheMostPieces) {
    for (const double resolution : {1e-2, 1e-3, 1e-6, 1e-9}) {
        for (const double halfWidth : {0.0005, 0.005, 1.25}) {
            SCOPED_TRACE(testing::Message() << resolution << " " << halfWidth);
            EXPECT_GE(arcPieces(halfWidth, M_PI, roundTolerance(resolution, halfWidth)), 16);
        }
        vecEmpty(&drawing);
        builder.resolution = resolution;
        TestAperture aperture('C', {0.01});
        ASSERT_EQ(stroke(aperture, 0, 0, 1, 0), 1);
        const auto read = objects();
        ASSERT_EQ(read.size(), 1u);
        EXPECT_EQ(read[0].points.size(), static_cast<size_t>(stroke_outline::segmentPointCount(16)));
    }
}

TEST_F(StandardApertureTest, DrawOfNoLengthIsTheApertureDot) {
    TestAperture circle('C', {0.3, 0.1});
    TestAperture hairline('C', {0.001});
    TestAperture obround('O', {0.2, 0.5});
    for (TestAperture* aperture : {&circle, &hairline, &obround}) ASSERT_EQ(stroke(*aperture, 2, 1, 2, 1), 1);
    const auto read = objects();
    ASSERT_EQ(read.size(), 3u);
    const double radii[] = {0.15, 0.0005, 0.1};
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        ASSERT_EQ(read[i].type, OBJECT_CIRCLE);
        const auto dot = read[i].as<CircleRecord>();
        EXPECT_EQ(packed(dot.centre.x), 2.0);
        EXPECT_EQ(packed(dot.centre.y), 1.0);
        EXPECT_EQ(packed(dot.radius), radii[i]);
        EXPECT_EQ(packed(dot.brush.colour), darkOnWhite);
    }
}

TEST_F(StandardApertureTest, StrokeWithFewerModifiersThanItReadsDrawsNothing) {
    TestAperture circle('C', {});
    TestAperture polygon('P', {});
    TestAperture rectangle('R', {});
    TestAperture obround('O', {0.5});
    TestAperture missingArray('C', {0.5});
    missingArray.node.modifiers = nullptr;
    for (TestAperture* aperture : {&circle, &polygon, &rectangle, &obround, &missingArray}) {
        SCOPED_TRACE(aperture->node.shape);
        EXPECT_EQ(stroke(*aperture, 0, 0, 1, 0), 1);
        EXPECT_EQ(perform(arcOf(1, 0, 0, 1, 0, 0, 0, 0, aperture->current)), 1);
    }
    EXPECT_TRUE(objects().empty());
    EXPECT_EQ(builder.drawnSomething, 0);
}

// A rectangle swept along a draw covers the convex hull of the rectangle at
// both ends, with both its sizes: a rectangle along an axis or for a draw of
// no length, a hexagon along a slant; counter-clockwise from the lowest
// leftmost corner, whichever way the draw runs.
TEST_F(StandardApertureTest, RectangleStrokeIsTheHullOfTheRectangleAtBothEnds) {
    TestAperture aperture('R', {0.2, 0.1});
    builder.layerPolarity = 1;  // a clear layer: the stroke is clear, like every other
    ASSERT_EQ(stroke(aperture, 0, 0, 2, 0), 1);
    builder.layerPolarity = 0;
    ASSERT_EQ(stroke(aperture, 2, 0, 0, 0), 1);
    TestAperture tall('R', {0.2, 5.0});
    ASSERT_EQ(stroke(tall, 1, 0, 1, 2), 1);
    ASSERT_EQ(stroke(tall, 3, 3, 3, 3), 1);
    ASSERT_EQ(stroke(aperture, 0, 0, 3, 4), 1);
    TestAperture square('R', {0.2});
    ASSERT_EQ(stroke(square, 0, 0, -1, 1), 1);
    EXPECT_EQ(builder.drawnSomething, 1);
    const auto read = objects();
    ASSERT_EQ(read.size(), 6u);
    for (const auto& object : read) ASSERT_EQ(object.type, OBJECT_POLYGON);
    const auto clear = read[0].as<PolygonRecord>();
    EXPECT_EQ(packed(clear.pen.colour), 0u);
    EXPECT_EQ(packed(clear.brush.colour), 0u);
    const auto dark = read[1].as<PolygonRecord>();
    EXPECT_EQ(packed(dark.pen.colour), darkOnWhite);
    EXPECT_EQ(packed(dark.brush.colour), darkOnWhite);
    expectPoints(read[0].points, {{-0.1, -0.05}, {2.1, -0.05}, {2.1, 0.05}, {-0.1, 0.05}});
    expectPoints(read[1].points, {{-0.1, -0.05}, {2.1, -0.05}, {2.1, 0.05}, {-0.1, 0.05}});
    expectPoints(read[2].points, {{0.9, -2.5}, {1.1, -2.5}, {1.1, 4.5}, {0.9, 4.5}});
    expectPoints(read[3].points, {{2.9, 0.5}, {3.1, 0.5}, {3.1, 5.5}, {2.9, 5.5}});
    expectPoints(read[4].points, {{-0.1, -0.05}, {0.1, -0.05}, {3.1, 3.95}, {3.1, 4.05}, {2.9, 4.05}, {-0.1, 0.05}});
    expectPoints(read[5].points, {{-1.1, 0.9}, {-0.1, -0.1}, {0.1, -0.1}, {0.1, 0.1}, {-0.9, 1.1}, {-1.1, 1.1}});
}

// On an arc a rectangle is a pen of its X size, like the round apertures; its
// straight outline along the chord used to be added as well.
TEST_F(StandardApertureTest, RectangleOnAnArcIsAPenOfItsXSize) {
    TestAperture aperture('R', {2.0, 3.0});
    ASSERT_EQ(perform(arcOf(1, 0, 0, 1, 0, 0, 0, 0, aperture.current)), 1);
    auto read = objects();
    ASSERT_EQ(read.size(), 1u);
    ASSERT_EQ(read[0].type, OBJECT_ARC);
    EXPECT_EQ(packed(read[0].as<ArcRecord>().pen.widthA), 2);
    EXPECT_EQ(packed(read[0].as<ArcRecord>().pen.widthB), 2);
    ASSERT_EQ(stroke(aperture, 0, 0, 1, 0), 1);
    read = objects();
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(read[1].type, OBJECT_POLYGON) << "a straight draw keeps its outline";
}

TEST_F(StandardApertureTest, RectangleStrokeWithoutEmittingIsOnlyNoted) {
    TestAperture aperture('R', {0.2});
    builder.emitObjects = buildDescription;
    ASSERT_EQ(stroke(aperture, 0, 0, 1, 0), 1);
    EXPECT_TRUE(objects().empty());
    EXPECT_EQ(builder.drawnSomething, 1);
}

TEST_F(StandardApertureTest, LowerCaseRStrokesNothingButFlashes) {
    TestAperture aperture('r', {0.2, 0.1});
    ASSERT_EQ(stroke(aperture, 0, 0, 1, 0), 1);
    EXPECT_TRUE(objects().empty());
    EXPECT_EQ(builder.drawnSomething, 0);
    ASSERT_EQ(flash(aperture, 1, 1), 1);
    const auto read = objects();
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read[0].type, OBJECT_RECTANGLE);
}

TEST_F(StandardApertureTest, UnknownLettersDrawNothing) {
    TestAperture aperture('T', {0.2, 0.1});
    EXPECT_EQ(stroke(aperture, 0, 0, 1, 0), 1);
    EXPECT_EQ(flash(aperture, 0, 0), 1);
    EXPECT_TRUE(objects().empty());
    EXPECT_EQ(builder.drawnSomething, 0);
}

// One flash: the objects it gives, in order, by type and a key measure.
struct FlashRow {
    const char* name;
    char shape;
    std::initializer_list<double> modifiers;
    std::initializer_list<int32_t> types;
};

const FlashRow flashRows[] = {
    {"C none", 'C', {}, {}},
    {"C", 'C', {0.5}, {OBJECT_CIRCLE}},
    {"C round hole", 'c', {0.5, 0.25}, {OBJECT_POLYGON}},
    {"C square hole", 'C', {0.5, 0.2, 0.1}, {OBJECT_POLYGON}},
    {"C four: the fourth is ignored", 'C', {0.5, 0.2, 0.1, 0.1}, {OBJECT_POLYGON}},
    {"R one", 'R', {0.5}, {}},
    {"R", 'R', {0.5, 0.3}, {OBJECT_RECTANGLE}},
    {"R round hole", 'r', {0.5, 0.3, 0.1}, {OBJECT_POLYGON}},
    {"R square hole", 'R', {0.5, 0.3, 0.1, 0.1}, {OBJECT_POLYGON}},
    {"R five: the fifth is ignored", 'R', {0.5, 0.3, 0.1, 0.1, 0.1}, {OBJECT_POLYGON}},
    {"O one", 'O', {0.5}, {}},
    {"O", 'O', {0.3, 0.1}, {OBJECT_RECTANGLE, OBJECT_CHORD, OBJECT_CHORD}},
    {"O round hole", 'o', {0.3, 0.1, 0.05}, {OBJECT_POLYGON}},
    {"O square hole", 'O', {0.3, 0.1, 0.05, 0.02}, {OBJECT_POLYGON}},
    {"O five: the fifth is ignored", 'O', {0.3, 0.1, 0.05, 0.02, 0.01}, {OBJECT_POLYGON}},
    {"P one", 'P', {1.0}, {}},
    {"P", 'P', {1.0, 6}, {OBJECT_POLYGON}},
    {"P rotated", 'p', {1.0, 6, 30}, {OBJECT_POLYGON}},
    {"P round hole", 'P', {1.0, 6, 30, 0.2}, {OBJECT_POLYGON}},
    {"P square hole", 'P', {1.0, 6, 30, 0.2, 0.1}, {OBJECT_POLYGON}},
    {"P six: the sixth is ignored", 'P', {1.0, 6, 30, 0.2, 0.1, 0.1}, {OBJECT_POLYGON}},
    {"C hole across the edge", 'C', {0.5, 0.6, 0.1}, {OBJECT_CIRCLE, OBJECT_RECTANGLE}},
    {"C hole covering it", 'C', {0.5, 0.5}, {}},
    {"P no vertices, no hole", 'P', {1.0, 0, 30, 0.2}, {}},
};

TEST_F(StandardApertureTest, FlashTableByLetterAndModifierCount) {
    for (const FlashRow& row : flashRows) {
        SCOPED_TRACE(row.name);
        TestAperture aperture(row.shape, row.modifiers);
        const size_t before = objects().size();
        const int32_t expectedResult = std::string(row.name).find("no vertices") != std::string::npos ? 2 : 1;
        EXPECT_EQ(flash(aperture, 0, 0), expectedResult);
        const auto read = objects();
        ASSERT_EQ(read.size(), before + row.types.size());
        size_t i = before;
        for (int32_t type : row.types) EXPECT_EQ(read[i++].type, type);
    }
}

// A hole is open: the flash is one polygon of the outer loop and the hole's,
// in the flash's colour, which leaves what lies below the hole as it was
// (it used to be a dark disc and a clear one on top, erasing below).
TEST_F(StandardApertureTest, CircleWithRoundHoleIsOneRing) {
    TestAperture aperture('C', {0.5, 0.25});
    ASSERT_EQ(flash(aperture, 1, 2), 1);
    const auto read = objects();
    ASSERT_EQ(read.size(), 1u);
    ASSERT_EQ(read[0].type, OBJECT_POLYGON);
    EXPECT_EQ(packed(read[0].as<PolygonRecord>().brush.colour), darkOnWhite);
    hole_outline::HoleOutline outline = {};
    ASSERT_TRUE(hole_outline::recogniseOutline(read[0].points.data(), static_cast<int32_t>(read[0].points.size()),
                                               &outline));
    EXPECT_EQ(outline.centre.x, 1.0);
    EXPECT_EQ(outline.centre.y, 2.0);
    const hole_outline::ApertureSizes sizes = hole_outline::apertureSizes(outline);
    EXPECT_NEAR(sizes.outerX, 0.5, 1e-15);
    EXPECT_NEAR(sizes.holeX, 0.25, 1e-15);
}

TEST_F(StandardApertureTest, HoleOnAClearLayerIsOpenToo) {
    TestAperture aperture('R', {0.5, 0.4, 0.2, 0.1});
    builder.layerPolarity = 1;
    ASSERT_EQ(flash(aperture, 0, 0), 1);
    const auto read = objects();
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(packed(read[0].as<PolygonRecord>().brush.colour), 0u);
    hole_outline::HoleOutline outline = {};
    ASSERT_TRUE(hole_outline::recogniseOutline(read[0].points.data(), static_cast<int32_t>(read[0].points.size()),
                                               &outline));
    EXPECT_EQ(outline.hole, hole_outline::Hole::rectangle);
    EXPECT_EQ(outline.outer, hole_outline::Outer::rectangle);
}

TEST_F(StandardApertureTest, RectangleFlashIsCentredOnTheCurrentPoint) {
    TestAperture aperture('R', {0.5, 0.25});
    ASSERT_EQ(flash(aperture, 1, 1), 1);
    const auto rectangle = objects().at(0).as<RectangleRecord>();
    EXPECT_EQ(packed(rectangle.corner1.x), 0.75);
    EXPECT_EQ(packed(rectangle.corner1.y), 0.875);
    EXPECT_EQ(packed(rectangle.corner2.x), 1.25);
    EXPECT_EQ(packed(rectangle.corner2.y), 1.125);
    EXPECT_EQ(packed(rectangle.header.rotation), 0.0);
}

TEST_F(StandardApertureTest, WideObroundIsARectangleAndRightAndLeftHalfDiscs) {
    TestAperture aperture('O', {0.3, 0.1});
    ASSERT_EQ(flash(aperture, 1, 1), 1);
    const auto read = objects();
    ASSERT_EQ(read.size(), 3u);
    const auto straight = read[0].as<RectangleRecord>();
    EXPECT_NEAR(straight.corner1.x, 0.9, 1e-15);
    EXPECT_NEAR(straight.corner1.y, 0.95, 1e-15);
    EXPECT_NEAR(straight.corner2.x, 1.1, 1e-15);
    EXPECT_NEAR(straight.corner2.y, 1.05, 1e-15);
    const auto right = read[1].as<ChordRecord>();
    EXPECT_NEAR(right.centre.x, 1.1, 1e-15);
    EXPECT_EQ(packed(right.centre.y), 1);
    EXPECT_EQ(packed(right.radius), 0.05);
    EXPECT_EQ(packed(right.start), 270);
    EXPECT_EQ(packed(right.sweep), 180);
    EXPECT_EQ(packed(right.brush.colour), darkOnWhite);
    const auto left = read[2].as<ChordRecord>();
    EXPECT_NEAR(left.centre.x, 0.9, 1e-15);
    EXPECT_EQ(packed(left.start), 90);
    EXPECT_EQ(packed(left.sweep), 180);
}

TEST_F(StandardApertureTest, TallObroundIsUpperAndLowerHalfDiscs) {
    TestAperture aperture('O', {0.2, 0.6});
    ASSERT_EQ(flash(aperture, 0, 0), 1);
    const auto read = objects();
    ASSERT_EQ(read.size(), 3u);
    const auto straight = read[0].as<RectangleRecord>();
    EXPECT_NEAR(straight.corner1.x, -0.1, 1e-15);
    EXPECT_NEAR(straight.corner1.y, -0.2, 1e-15);
    EXPECT_NEAR(straight.corner2.y, 0.2, 1e-15);
    const auto upper = read[1].as<ChordRecord>();
    EXPECT_NEAR(upper.centre.y, 0.2, 1e-15);
    EXPECT_EQ(packed(upper.radius), 0.1);
    EXPECT_EQ(packed(upper.start), 0);
    const auto lower = read[2].as<ChordRecord>();
    EXPECT_NEAR(lower.centre.y, -0.2, 1e-15);
    EXPECT_EQ(packed(lower.start), 180);
    EXPECT_EQ(packed(lower.sweep), 180);
}

TEST_F(StandardApertureTest, RoundObroundHasAStraightPartOfWidthZero) {
    TestAperture aperture('O', {0.2, 0.2});
    ASSERT_EQ(flash(aperture, 0, 0), 1);
    const auto read = objects();
    ASSERT_EQ(read.size(), 3u);
    const auto straight = read[0].as<RectangleRecord>();
    EXPECT_EQ(packed(straight.corner1.x), packed(straight.corner2.x));
    EXPECT_EQ(read[1].as<ChordRecord>().start, 270);
}

TEST_F(StandardApertureTest, PolygonFlashStartsOnThePositiveXAxisAndIsRotated) {
    TestAperture plain('P', {1.0, 6});
    ASSERT_EQ(flash(plain, 0, 0), 1);
    rotationLog() = {};
    TestAperture rotated('P', {1.0, 6, 30});
    ASSERT_EQ(flash(rotated, 2, 3), 1);
    EXPECT_EQ(rotationLog().calls, 0) << "the points are turned, not the object";
    const auto read = objects();
    ASSERT_EQ(read.size(), 2u);
    const auto& points = read[0].points;
    ASSERT_EQ(points.size(), 6u);
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        const double a = i * (6.2831854820251465 / 6);
        EXPECT_DOUBLE_EQ(points[i].x, std::cos(a) * 0.5);
        EXPECT_NEAR(points[i].y, std::sin(a) * 0.5, 1e-15);
    }
    EXPECT_EQ(packed(points[0].x), 0.5);
    EXPECT_EQ(packed(points[0].y), 0.0);
    // The second polygon is turned by 30 degrees about its centre, the flash point.
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        const double a = i * (6.2831854820251465 / 6) + M_PI / 6;
        EXPECT_NEAR(read[1].points[i].x, 2 + std::cos(a) * 0.5, 1e-7);
        EXPECT_NEAR(read[1].points[i].y, 3 + std::sin(a) * 0.5, 1e-7);
    }
}

TEST_F(StandardApertureTest, RegularPolygonAroundTheFlashPoint) {
    TestAperture square('P', {2.0, 4});
    ASSERT_EQ(flash(square, 10, 20), 1);
    const auto read = objects();
    ASSERT_EQ(read.size(), 1u);
    const auto& p = read[0].points;
    ASSERT_EQ(p.size(), 4u);
    EXPECT_EQ(packed(p[0].x), 11);
    EXPECT_EQ(packed(p[0].y), 20);
    EXPECT_NEAR(p[1].x, 10, 1e-6);  // single-precision 2 pi leaves about 1e-7
    EXPECT_NEAR(p[1].y, 21, 1e-12);
    EXPECT_NEAR(p[2].x, 9, 1e-12);
    EXPECT_NEAR(p[3].y, 19, 1e-12);
}

TEST_F(StandardApertureTest, PolygonWithoutVerticesIsRefusedBeforeAllocating) {
    const int32_t allocationsBefore = krnTestAllocationCount();
    for (double vertices : {0.0, -1.0, -6.0, double{INT32_MIN}, std::nan("")}) {
        SCOPED_TRACE(vertices);
        TestAperture aperture('P', {1.0, vertices});
        EXPECT_EQ(flash(aperture, 0, 0), 2);
    }
    EXPECT_EQ(krnTestAllocationCount(), allocationsBefore);
    EXPECT_TRUE(objects().empty());
    EXPECT_EQ(builder.drawnSomething, 0);
}

// A polygon of more vertices than a plotter resolves (a few bytes of file can
// ask for thousands of millions) gets the maximum: one block of that many points.
TEST_F(StandardApertureTest, PolygonOfTooManyVerticesGetsTheMaximum) {
    for (double vertices : {double{maxPolygonVertices + 1}, 150000000.0, double{INT32_MAX}, 1e300}) {
        SCOPED_TRACE(vertices);
        TestAperture aperture('P', {1.0, vertices});
        const int32_t allocationsBefore = krnTestAllocationCount();
        EXPECT_EQ(flash(aperture, 0, 0), vertices > INT32_MAX ? 2 : 1);
        EXPECT_EQ(krnTestAllocationCount(), allocationsBefore + (vertices > INT32_MAX ? 0 : 1));
    }
    const auto read = objects();
    ASSERT_EQ(read.size(), 3u);
    for (const auto& object : read) {
        ASSERT_EQ(object.points.size(), static_cast<size_t>(maxPolygonVertices));
        EXPECT_NEAR(object.points[maxPolygonVertices / 4].y, 0.5, 1e-6);
    }
}

// A description notes the polygon but builds no points for it.
TEST_F(StandardApertureTest, PolygonDescribedWithoutPoints) {
    builder.emitObjects = buildDescription;
    TestAperture many('P', {1.0, 150000000});
    TestAperture none('P', {1.0, 0});
    const int32_t allocationsBefore = krnTestAllocationCount();
    EXPECT_EQ(flash(many, 0, 0), 1);
    EXPECT_EQ(flash(none, 0, 0), 2);
    EXPECT_EQ(krnTestAllocationCount(), allocationsBefore);
    EXPECT_EQ(builder.drawnSomething, 1);
    EXPECT_TRUE(objects().empty());
}

TEST_F(StandardApertureTest, FlashesWithoutEmittingAreOnlyNoted) {
    builder.emitObjects = buildDescription;
    TestAperture circle('C', {0.5, 0.2});
    TestAperture rectangle('R', {0.5, 0.4, 0.1});
    TestAperture obround('O', {0.5, 0.4, 0.1, 0.1});
    TestAperture polygon('P', {0.5, 4, 0, 0.1});
    for (TestAperture* aperture : {&circle, &rectangle, &obround, &polygon}) {
        SCOPED_TRACE(aperture->node.shape);
        builder.drawnSomething = 0;
        EXPECT_EQ(flash(*aperture, 0, 0), 1);
        EXPECT_EQ(builder.drawnSomething, 1);
    }
    EXPECT_TRUE(objects().empty());
    EXPECT_EQ(layerCount(), 0);
}

}  // namespace
}  // namespace builder_test

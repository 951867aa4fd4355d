// Macro apertures: the walk over the instance list, exposures, strokes and
// the flash of every primitive.
#include <cmath>

#include "builder_support.h"
#include "kernels/hole_outline.h"
#include "kernels/result_codes.h"
#include "kernels/object_types.h"

namespace builder_test {
namespace {

class MacroTest : public DrawingTest {
protected:
    void SetUp() override {
        DrawingTest::SetUp();
        setBackground(whiteBackground);
    }
    int32_t flash(TestAperture& aperture, double x, double y) { return perform(flashAt(x, y, aperture.current)); }
    int32_t stroke(TestAperture& aperture, double x0, double y0, double x1, double y1) {
        return perform(drawOf(x0, y0, x1, y1, aperture.current));
    }
};

// A macro's exposure-off primitive takes away from the macro's own shape
// only: the donut is one polygon of the ring in the flash's colour (it used
// to be a dark disc and a clear one on top, erasing what lay below).
TEST_F(MacroTest, DonutFlashIsOneRing) {
    TestAperture donut({1, 1, 0.5, 0, 0, marker, 1, 0, 0.2, 0, 0, marker});
    ASSERT_EQ(flash(donut, 3, 4), 1);
    EXPECT_EQ(builder.drawnSomething, 1);
    const auto read = objects();
    ASSERT_EQ(read.size(), 1u);
    ASSERT_EQ(read[0].type, OBJECT_POLYGON);
    EXPECT_EQ(packed(read[0].as<PolygonRecord>().brush.colour), darkOnWhite);
    const std::vector<VectorPoint>& ring = read[0].points;
    struct Probe {
        double x, y;
        bool covered;
    } probes[] = {{3, 4, false}, {3.05, 4, false}, {3.17, 4, true}, {3, 4.2, true}, {2.8, 4, true}, {3.3, 4, false}};
    for (const Probe& probe : probes) EXPECT_EQ(insideEvenOdd(ring, probe.x, probe.y), probe.covered) << probe.x << ", " << probe.y;
}

TEST_F(MacroTest, DonutStrokeIsOneLinePerPrimitiveInItsOwnColour) {
    TestAperture donut({1, 1, 0.5, 0, 0, marker, 1, 0, 0.2, 0, 0, marker});
    ASSERT_EQ(stroke(donut, 0, 0, 1, 0), 1);
    const auto read = objects();
    ASSERT_EQ(read.size(), 2u);
    const auto first = read[0].as<LineRecord>();
    const auto second = read[1].as<LineRecord>();
    EXPECT_EQ(packed(first.start.x), 0);
    EXPECT_EQ(packed(first.end.x), 1);
    EXPECT_EQ(packed(first.pen.widthA), 0);
    EXPECT_EQ(packed(first.pen.colour), darkOnWhite);
    EXPECT_EQ(packed(second.end.x), 1);
    EXPECT_EQ(packed(second.pen.colour), 0u);
}

struct StrokeWidthRow {
    const char* name;
    std::initializer_list<double> instance;
    int32_t widthA, widthB;     // whole inches
};

const StrokeWidthRow strokeWidthRows[] = {
    {"circle", {1, 1, 1.5, 0, 0, marker}, 1, 1},
    {"vector line", {2, 1, 2.0, 0, 0, 1, 1, 0, marker}, 2, 2},
    {"vector line 20", {20, 1, 1.0, 0, 0, 1, 1, 0, marker}, 1, 1},
    {"outline", {4, 1, 1, 0, 0, 5, 5, 0, marker}, 0, 0},
    {"polygon", {5, 1, 6, 0, 0, 3.0, 0, marker}, 3, 3},
    {"moire", {6, 0, 0, 2.0, 0.1, 0.1, 3, 0.01, 1, 0, marker}, 2, 2},
    {"thermal", {7, 0, 0, 1.0, 0.6, 0.2, 0, marker}, 1, 1},
    {"centre line", {21, 1, 2.0, 1.0, 0, 0, 0, marker}, 2, 1},
    {"lower-left line", {22, 1, 1.0, 3.0, 0, 0, 0, marker}, 1, 3},
};

// The pen of a primitive's stroke, along a straight draw and along an arc
// (which takes the last primitive's).
TEST_F(MacroTest, StrokeWidthsByPrimitive) {
    for (const StrokeWidthRow& row : strokeWidthRows) {
        SCOPED_TRACE(row.name);
        TestAperture aperture(row.instance);
        vecEmpty(&drawing);
        ASSERT_EQ(stroke(aperture, 0, 0, 1, 0), 1);
        ASSERT_EQ(perform(arcOf(1, 0, 0, 1, 0, 0, 0, 0, aperture.current)), 1);
        const auto read = objects();
        ASSERT_EQ(read.size(), 2u);
        const auto line = read[0].as<LineRecord>();
        EXPECT_EQ(packed(line.pen.widthA), +row.widthA);
        EXPECT_EQ(packed(line.pen.widthB), +row.widthB);
        const auto arc = read[1].as<ArcRecord>();
        EXPECT_EQ(packed(arc.pen.widthA), +row.widthA);
        EXPECT_EQ(packed(arc.pen.widthB), +row.widthB);
    }
}

// A macro aperture defined in millimetres strokes with its widths in inches.
TEST_F(MacroTest, StrokeWidthsOfAMillimetreMacro) {
    TestAperture aperture({1, 1, 50.8, 0, 0, marker, 21, 1, 76.2, 25.4, 0, 0, 0, marker});
    aperture.node.unitsPerInch = millimetreUnits;
    ASSERT_EQ(stroke(aperture, 0, 0, 1, 0), 1);
    ASSERT_EQ(perform(arcOf(1, 0, 0, 1, 0, 0, 0, 0, aperture.current)), 1);
    const auto read = objects();
    ASSERT_EQ(read.size(), 3u);
    EXPECT_EQ(packed(read[0].as<LineRecord>().pen.widthA), 2);
    EXPECT_EQ(packed(read[1].as<LineRecord>().pen.widthA), 3);
    EXPECT_EQ(packed(read[1].as<LineRecord>().pen.widthB), 1);
    EXPECT_EQ(packed(read[2].as<ArcRecord>().pen.widthA), 3);
    EXPECT_EQ(packed(read[2].as<ArcRecord>().pen.widthB), 1);
}

TEST_F(MacroTest, SurplusValuesAreSkipped) {
    // Values beyond a primitive's parameters are stepped over up to its
    // marker, and the walk goes on (gerbv draws the primitives after them),
    // even when a surplus value is itself a primitive code.
    for (double surplus : {30.0, 21.0, 1.0}) {
        SCOPED_TRACE(surplus);
        const size_t before = objects().size();
        TestAperture aperture({21, 1, 0.4, 0.2, 0, 0, 0, surplus, marker, 1, 1, 0.5, 0, 0, marker});
        ASSERT_EQ(flash(aperture, 0, 0), 1);
        const auto read = objects();
        ASSERT_EQ(read.size(), before + 2);
        EXPECT_EQ(read[before].type, OBJECT_RECTANGLE);
        EXPECT_EQ(read[before + 1].type, OBJECT_CIRCLE);
    }
    // Each with a surplus value, and a circle at x = 3 after it.
    const std::initializer_list<double> surplusAfter[] = {
        {20, 1, 0.1, 0, 0, 1, 0, 0, 9, 9, marker, 1, 1, 0.5, 3, 0, marker},      // vector line
        {5, 1, 6, 0, 0, 1, 0, 4, marker, 1, 1, 0.5, 3, 0, marker},               // polygon
        {7, 0, 0, 1, 0.6, 0.2, 0, 4, marker, 1, 1, 0.5, 3, 0, marker},           // thermal
        {1, 1, 0.5, 0, 0, 0, 5, marker, 1, 1, 0.5, 3, 0, marker},                // circle, after its rotation
        {4, 1, 3, 0, 0, 1, 0, 1, 1, 0, 0, 0, 8, marker, 1, 1, 0.5, 3, 0, marker},  // outline
    };
    for (const std::initializer_list<double>& instance : surplusAfter) {
        SCOPED_TRACE(*instance.begin());
        TestAperture aperture(instance);
        const size_t before = objects().size();
        ASSERT_EQ(flash(aperture, 0, 0), 1);
        const auto read = objects();
        ASSERT_GT(read.size(), before + 1);
        EXPECT_EQ(read.back().type, OBJECT_CIRCLE);
        EXPECT_EQ(packed(read.back().as<CircleRecord>().centre.x), 3);
    }
}

// A circle's optional fifth value turns its centre about the macro's origin;
// the walk goes on after it (KiCad 7 writes it in its rotated rectangles).
TEST_F(MacroTest, CircleRotationTurnsItsCentreAboutTheOrigin) {
    struct Row {
        double rotation;
        double x, y;    // the centre around the current point (3, 4)
    };
    const Row rows[] = {{0, 1, 0}, {90, 0, 1}, {180, -1, 0}, {-90, 0, -1}, {30, std::sqrt(3.0) / 2, 0.5}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.rotation);
        const size_t before = objects().size();
        TestAperture aperture({1, 1, 0.5, 1, 0, row.rotation, marker, 21, 1, 0.4, 0.2, 0, 0, 0, marker});
        ASSERT_EQ(flash(aperture, 3, 4), 1);
        const auto read = objects();
        ASSERT_EQ(read.size(), before + 2);
        const auto circle = read[before].as<CircleRecord>();
        EXPECT_NEAR(packed(circle.centre.x), 3 + row.x, 1e-12);
        EXPECT_NEAR(packed(circle.centre.y), 4 + row.y, 1e-12);
        EXPECT_EQ(packed(circle.radius), 0.25);
        EXPECT_EQ(read[before + 1].type, OBJECT_RECTANGLE);
    }
    // Without a rotation the centre is exact.
    TestAperture plain({1, 1, 0.5, 0.1, 0.7, marker});
    ASSERT_EQ(flash(plain, 0.2, 0.3), 1);
    EXPECT_EQ(packed(objects().back().as<CircleRecord>().centre.x), 0.2 + 0.1);
    EXPECT_EQ(packed(objects().back().as<CircleRecord>().centre.y), 0.3 + 0.7);
}

TEST_F(MacroTest, MissingTrailingParametersAreZero) {
    TestAperture aperture({21, 1, 0.4, 0.2, marker, 1, 1, 0.5, marker});
    ASSERT_EQ(flash(aperture, 0, 0), 1);
    const auto read = objects();
    ASSERT_EQ(read.size(), 2u);  // the marker is not eaten by the short primitive
    const auto rectangle = read[0].as<RectangleRecord>();
    EXPECT_EQ(packed(rectangle.corner1.x), -0.2);
    EXPECT_EQ(packed(rectangle.corner1.y), -0.1);
    EXPECT_EQ(packed(rectangle.corner2.x), 0.2);
    EXPECT_EQ(packed(rectangle.corner2.y), 0.1);
    EXPECT_EQ(packed(rectangle.header.rotation), 0.0);
    const auto circle = read[1].as<CircleRecord>();
    EXPECT_EQ(packed(circle.radius), 0.25);
    EXPECT_EQ(packed(circle.centre.x), 0);
}

TEST_F(MacroTest, ListEndingInsideAPrimitiveDrawsItWithZeros) {
    TestAperture aperture({1, 1, 0.5});
    ASSERT_EQ(flash(aperture, 2, 2), 1);
    const auto circle = objects().at(0).as<CircleRecord>();
    EXPECT_EQ(packed(circle.radius), 0.25);
    EXPECT_EQ(packed(circle.centre.x), 2);
}

TEST_F(MacroTest, MissingExposureIsOff) {
    TestAperture aperture({1});
    ASSERT_EQ(flash(aperture, 0, 0), 1);
    EXPECT_EQ(objects().at(0).as<CircleRecord>().brush.colour, 0u);
}

// Toggles from D03: off, on, off. The first takes nothing away, the second
// is a disc of radius 0.2 and the third takes its middle out.
TEST_F(MacroTest, ToggleExposureSwitchesBetweenOnAndOff) {
    TestAperture aperture({1, 2, 0.5, 0, 0, marker, 1, 2, 0.4, 0, 0, marker, 1, 2, 0.3, 0, 0, marker});
    ASSERT_EQ(flash(aperture, 0, 0), 1);
    const auto read = objects();
    ASSERT_EQ(read.size(), 1u);
    const std::vector<VectorPoint>& ring = read[0].points;
    EXPECT_TRUE(insideEvenOdd(ring, 0.175, 0));
    EXPECT_FALSE(insideEvenOdd(ring, 0.1, 0));
    EXPECT_FALSE(insideEvenOdd(ring, 0.22, 0));
}

TEST_F(MacroTest, ExposureIsTruncatedIntoTheOperation) {
    TestAperture aperture({1, 3.9, 0.5, 0, 0, marker, 1, 1.5, 0.4, 0, 0, marker});
    ASSERT_EQ(flash(aperture, 0, 0), 1);
    EXPECT_EQ(objects().at(1).as<CircleRecord>().brush.colour, darkOnWhite);
    EXPECT_EQ(objects().at(0).as<CircleRecord>().brush.colour, darkOnWhite);
}

TEST_F(MacroTest, UnknownCodeEndsTheWalk) {
    for (double code : {0.0, 3.0, 8.0, 19.0, 23.0, -1.0, marker, std::nan("")}) {
        SCOPED_TRACE(code);
        TestAperture aperture({code, 1, 0.5, 0, 0, marker, 1, 1, 0.5, 0, 0, marker});
        EXPECT_EQ(flash(aperture, 0, 0), 1);
    }
    TestAperture empty({});
    EXPECT_EQ(flash(empty, 0, 0), 1);
    EXPECT_TRUE(objects().empty());
    EXPECT_EQ(builder.drawnSomething, 0);
}

TEST_F(MacroTest, CodesAreTruncated) {
    TestAperture aperture({1.9, 1, 0.5, 0, 0, marker});
    ASSERT_EQ(flash(aperture, 0, 0), 1);
    EXPECT_EQ(objects().at(0).type, OBJECT_CIRCLE);
}

// A vector line (2 or 20) is a filled rectangle of its width along the
// segment, with butt ends, its corners turned about the macro's origin (the
// flash point) by its rotation, in the colour of its exposure.
TEST_F(MacroTest, VectorLineIsAFilledRectangleTurnedAboutTheOrigin) {
    struct Row {
        const char* name;
        std::initializer_list<double> instance;
        double x, y;              // the flash point
        double corners[4][2];     // start's left, start's right, end's right, end's left
        bool dark;
    };
    const double half = std::sqrt(0.5);
    const Row rows[] = {
        {"code 2 along x", {2, 1, 0.2, 0, 0, 1, 0, 0, marker}, 3, 4, {{3, 4.1}, {3, 3.9}, {4, 3.9}, {4, 4.1}}, true},
        // About the origin, not about the line's own middle (1.5, 0).
        {"code 20 turned 90", {20, 1, 0.2, 1, 0, 2, 0, 90, marker}, 0, 0,
         {{-0.1, 1}, {0.1, 1}, {0.1, 2}, {-0.1, 2}}, true},
        {"turned 90 around the flash point", {20, 1, 0.2, 1, 0, 2, 0, 90, marker}, 5, 6,
         {{4.9, 7}, {5.1, 7}, {5.1, 8}, {4.9, 8}}, true},
        {"diagonal, the full width across", {2, 1, 2 * half, 0, 0, 1, 1, 0, marker}, 0, 0,
         {{-0.5, 0.5}, {0.5, -0.5}, {1.5, 0.5}, {0.5, 1.5}}, true},
        {"turned 45 about the origin", {20, 1, 0.2, 1, 0, 2, 0, 45, marker}, 0, 0,
         {{half - 0.1 * half, half + 0.1 * half}, {half + 0.1 * half, half - 0.1 * half},
          {2 * half + 0.1 * half, 2 * half - 0.1 * half}, {2 * half - 0.1 * half, 2 * half + 0.1 * half}},
         true},
        {"exposure off", {20, 0, 0.2, 0, 0, 0, 1, 0, marker}, 0, 0, {{-0.1, 0}, {0.1, 0}, {0.1, 1}, {-0.1, 1}}, false},
        {"width in inch units, far wider than a pen unit", {2, 1, 0.01, 0, 0, 0.1, 0, 0, marker}, 0, 0,
         {{0, 0.005}, {0, -0.005}, {0.1, -0.005}, {0.1, 0.005}}, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TestAperture aperture(row.instance);
        builder.drawnSomething = 0;
        rotationLog() = {};
        const size_t before = objects().size();
        ASSERT_EQ(flash(aperture, row.x, row.y), 1);
        EXPECT_EQ(builder.drawnSomething, 1);
        EXPECT_EQ(rotationLog().calls, 0) << "the corners are turned, not the object";
        const auto read = objects();
        ASSERT_EQ(read.size(), before + 1);
        ASSERT_EQ(read.back().type, OBJECT_POLYGON);
        ASSERT_EQ(read.back().points.size(), 4u);
        for (int i = 0; i < 4; ++i) {
            SCOPED_TRACE(i);
            EXPECT_NEAR(read.back().points[i].x, row.corners[i][0], 1e-12);
            EXPECT_NEAR(read.back().points[i].y, row.corners[i][1], 1e-12);
        }
        const auto polygon = read.back().as<PolygonRecord>();
        EXPECT_EQ(packed(polygon.brush.colour), row.dark ? darkOnWhite : 0u);
        EXPECT_EQ(packed(polygon.pen.widthA), 0);
    }
}

// A line without length or without width covers nothing: it draws nothing,
// counts as nothing drawn in a description too, and the walk goes on.
TEST_F(MacroTest, VectorLineWithoutLengthOrWidthDrawsNothing) {
    const std::initializer_list<double> degenerate[] = {
        {2, 1, 0.2, 1, 1, 1, 1, 30, marker},
        {20, 1, 0, 0, 0, 1, 0, 0, marker},
        {20, 1, -0.0, 0, 0, 1, 0, 0, marker},
        {2, 1, 0.2, 0, 0, 0, 0, 0, marker},
        {20, 1, std::nan(""), 0, 0, 1, 0, 0, marker},
    };
    for (int32_t emit : {1, 0}) {
        builder.emitObjects = emit;
        for (const std::initializer_list<double>& instance : degenerate) {
            SCOPED_TRACE(testing::Message() << "emit " << emit << ", starting " << *(instance.begin() + 2));
            builder.drawnSomething = 0;
            TestAperture aperture(instance);
            ASSERT_EQ(flash(aperture, 0, 0), 1);
            EXPECT_EQ(builder.drawnSomething, 0);
        }
    }
    EXPECT_TRUE(objects().empty());
    builder.emitObjects = buildObjects;
    TestAperture followed({2, 1, 0.2, 1, 1, 1, 1, 30, marker, 20, 1, 0, 0, 0, 1, 0, 0, marker, 1, 1, 0.5, 3, 0, marker});
    ASSERT_EQ(flash(followed, 0, 0), 1);
    EXPECT_EQ(builder.drawnSomething, 1);
    const auto read = objects();
    ASSERT_EQ(read.size(), 1u);
    for (const ReadObject& object : read) EXPECT_EQ(object.type, OBJECT_CIRCLE);
}

TEST_F(MacroTest, CentreAndLowerLeftLines) {
    TestAperture aperture({21, 1, 0.4, 0.2, 1, 2, 0, marker, 22, 1, 0.4, 0.2, 1, 2, 30, marker});
    ASSERT_EQ(flash(aperture, 10, 20), 1);
    const auto read = objects();
    ASSERT_EQ(read.size(), 2u);
    const auto centre = read[0].as<RectangleRecord>();
    EXPECT_DOUBLE_EQ(centre.corner1.x, 10.8);
    EXPECT_DOUBLE_EQ(centre.corner1.y, 21.9);
    EXPECT_DOUBLE_EQ(centre.corner2.x, 11.2);
    EXPECT_DOUBLE_EQ(centre.corner2.y, 22.1);
    // Turned 30 degrees about the macro's origin: its centre (1.2, 2.1) goes to
    // (1.2 cos 30 - 2.1 sin 30, 1.2 sin 30 + 2.1 cos 30) about the flash point,
    // and the rectangle carries the turn about that centre.
    const auto lowerLeft = read[1].as<RectangleRecord>();
    const double c = std::cos(M_PI / 6), s = std::sin(M_PI / 6);
    const double cx = 10 + 1.2 * c - 2.1 * s, cy = 20 + 1.2 * s + 2.1 * c;
    EXPECT_NEAR(lowerLeft.corner1.x, cx - 0.2, 1e-12);
    EXPECT_NEAR(lowerLeft.corner1.y, cy - 0.1, 1e-12);
    EXPECT_NEAR(lowerLeft.corner2.x, cx + 0.2, 1e-12);
    EXPECT_NEAR(lowerLeft.corner2.y, cy + 0.1, 1e-12);
    EXPECT_EQ(packed(lowerLeft.header.rotation), 30.0);
}

TEST_F(MacroTest, OutlineIsAPolygonOfItsPointsAroundTheCurrentPoint) {
    TestAperture aperture({4, 1, 3, 0, 0, 1, 0, 1, 1, 0, 0, 0, marker});
    ASSERT_EQ(flash(aperture, 0, 0), 1);
    TestAperture moved({4, 1, 3, 0, 0, 1, 0, 1, 1, 0, 0, 0, marker});
    ASSERT_EQ(flash(moved, 5, 6), 1);
    const auto read = objects();
    ASSERT_EQ(read.size(), 2u);
    ASSERT_EQ(read[0].type, OBJECT_POLYGON);
    const double expected[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 0}};
    ASSERT_EQ(read[0].points.size(), 4u);
    ASSERT_EQ(read[1].points.size(), 4u);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(packed(read[0].points[i].x), expected[i][0]);
        EXPECT_EQ(packed(read[0].points[i].y), expected[i][1]);
        EXPECT_EQ(packed(read[1].points[i].x), expected[i][0] + 5);
        EXPECT_EQ(packed(read[1].points[i].y), expected[i][1] + 6);
    }
    EXPECT_EQ(read[0].as<PolygonRecord>().brush.colour, darkOnWhite);
}

// An outline's last value turns its points about the macro's origin.
TEST_F(MacroTest, OutlineRotationIsItsLastValue) {
    TestAperture aperture({4, 1, 2, 1, 0, 3, 0, 1, 2, 90, marker});
    rotationLog() = {};
    ASSERT_EQ(flash(aperture, 5, 5), 1);
    EXPECT_EQ(rotationLog().calls, 0);
    const auto read = objects();
    ASSERT_EQ(read.size(), 1u);
    const double expected[3][2] = {{5, 6}, {5, 8}, {3, 6}};
    ASSERT_EQ(read[0].points.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(packed(read[0].points[i].x), expected[i][0]);
        EXPECT_EQ(packed(read[0].points[i].y), expected[i][1]);
    }
}

TEST_F(MacroTest, OutlineWithoutVerticesDrawsNothing) {
    TestAperture aperture({4, 1, 0, 0, 0, 0, marker, 1, 1, 0.5, 0, 0, marker});
    ASSERT_EQ(flash(aperture, 0, 0), 1);
    const auto read = objects();
    ASSERT_EQ(read.size(), 1u);  // the walk goes on to the circle
    EXPECT_EQ(read[0].type, OBJECT_CIRCLE);
}

TEST_F(MacroTest, OutlineWithNegativeOrHugeVertexCountIsRefusedBeforeAllocating) {
    // A count of 0 or less takes no value, so the vertex value is stepped over
    // like a surplus value; every refused outline, the last primitive here,
    // ends the walk with 2 (a shape skipped).
    const std::pair<double, int32_t> rows[] = {{2e8, 2}, {3e8, 2}, {-2.0, 2}, {-1e10, 2}, {1e10, 2}, {std::nan(""), 2}};
    for (const auto& [vertices, result] : rows) {
        SCOPED_TRACE(vertices);
        TestAperture aperture({4, 1, vertices, marker});
        const int32_t allocationsBefore = krnTestAllocationCount();
        EXPECT_EQ(flash(aperture, 0, 0), result);
        EXPECT_EQ(krnTestAllocationCount(), allocationsBefore);
        EXPECT_EQ(stroke(aperture, 0, 0, 1, 0), result);
    }
    EXPECT_TRUE(objects().empty());
    EXPECT_EQ(builder.drawnSomething, 0);
    // The refused outline's exposure is still read: off, it leaves a moire
    // after it clear.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.first);
        TestAperture exposed({4, 0, row.first, marker, 6, 0, 0, 1, 0.1, 0.1, 1, 0.01, 0.8, 0, marker});
        ASSERT_EQ(flash(exposed, 0, 0), 1);
        const auto read = objects();
        ASSERT_EQ(read.size(), 3u);  // the ring and the crosshair
        EXPECT_EQ(read[0].as<CircleRecord>().brush.colour, 0u);
        vecEmpty(&drawing);
    }
    // The walk goes on after a refused outline.
    TestAperture followed({4, 1, -2, marker, 1, 1, 0.5, 0, 0, marker});  // the -2 is stepped over
    EXPECT_EQ(flash(followed, 0, 0), 1);
    const auto read = objects();
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read[0].type, OBJECT_CIRCLE);
}

// With n = -1 the outline has two parameters: a flash draws nothing, and a
// stroke draws its segment as for any outline.
TEST_F(MacroTest, OutlineOfMinusOneVerticesFlashesNothingButStrokes) {
    TestAperture aperture({4, 1, -1, marker});
    EXPECT_EQ(flash(aperture, 0, 0), 1);
    EXPECT_TRUE(objects().empty());
    EXPECT_EQ(builder.drawnSomething, 0);
    EXPECT_EQ(stroke(aperture, 0, 0, 1, 0), 1);
    const auto read = objects();
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read[0].type, OBJECT_LINE);
}

TEST_F(MacroTest, PolygonPrimitiveIsARegularPolygonAroundItsCentre) {
    TestAperture aperture({5, 1, 4, 1, 2, 2.0, 0, marker});
    ASSERT_EQ(flash(aperture, 10, 10), 1);
    const auto read = objects();
    ASSERT_EQ(read.size(), 1u);
    const auto& p = read[0].points;
    ASSERT_EQ(p.size(), 4u);
    EXPECT_EQ(packed(p[0].x), 12);
    EXPECT_EQ(packed(p[0].y), 12);
    EXPECT_NEAR(p[2].x, 10, 1e-12);
    EXPECT_NEAR(p[2].y, 12, 1e-6);
}

TEST_F(MacroTest, PolygonPrimitiveWithoutVerticesIsSkipped) {
    TestAperture aperture({5, 1, 0, 0, 0, 1, 0, marker, 1, 1, 0.5, 0, 0, marker});
    ASSERT_EQ(flash(aperture, 0, 0), 1);
    const auto read = objects();
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read[0].type, OBJECT_CIRCLE);
    TestAperture last({5, 1, -3, 0, 0, 1, 0, marker});
    EXPECT_EQ(flash(last, 0, 0), 2);
}

// Each ring is the circle of its outer edge less that of its inner edge, one
// polygon with a hole (they used to be discs of the ring's middle radius, one
// on the other); a ring whose inner edge reaches the centre is a disc. The
// crosshair is two bars of its thickness and length.
TEST_F(MacroTest, MoireRingsShrinkByGapAndThicknessUntilNoneIsLeft) {
    struct Ring {
        double outer, inner;
    };
    struct Row {
        double rings;
        std::vector<Ring> rings_;
    };
    const Row rows[] = {{3, {{0.5, 0.4}, {0.3, 0.2}, {0.1, 0.0}}},
                        {10, {{0.5, 0.4}, {0.3, 0.2}, {0.1, 0.0}}},
                        {2, {{0.5, 0.4}, {0.3, 0.2}}},
                        {0, {}},
                        {-4, {}}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.rings);
        const size_t before = objects().size();
        TestAperture aperture({6, 1, 2, 1.0, 0.1, 0.1, row.rings, 0.01, 0.8, 0, marker});
        ASSERT_EQ(flash(aperture, 0, 0), 1);
        const auto read = objects();
        ASSERT_EQ(read.size(), before + row.rings_.size() + 2);
        for (size_t i = 0; i < row.rings_.size(); ++i) {
            const ReadObject& object = read[before + i];
            const Ring& ring = row.rings_[i];
            if (ring.inner == 0.0) {
                ASSERT_EQ(object.type, OBJECT_CIRCLE);
                const auto disc = object.as<CircleRecord>();
                EXPECT_EQ(packed(disc.centre.x), 1);
                EXPECT_EQ(packed(disc.centre.y), 2);
                EXPECT_NEAR(disc.radius, ring.outer, 1e-12);
                EXPECT_EQ(packed(disc.brush.colour), darkOnWhite);
                continue;
            }
            ASSERT_EQ(object.type, OBJECT_POLYGON);
            EXPECT_EQ(packed(object.as<PolygonRecord>().brush.colour), darkOnWhite);
            hole_outline::HoleOutline outline = {};
            ASSERT_TRUE(hole_outline::recogniseOutline(object.points.data(),
                                                       static_cast<int32_t>(object.points.size()), &outline));
            EXPECT_EQ(outline.centre.x, 1.0);
            EXPECT_EQ(outline.centre.y, 2.0);
            const hole_outline::ApertureSizes sizes = hole_outline::apertureSizes(outline);
            EXPECT_NEAR(sizes.outerX, 2 * ring.outer, 1e-12);
            EXPECT_NEAR(sizes.holeX, 2 * ring.inner, 1e-12);
        }
        const auto across = read[read.size() - 2].as<RectangleRecord>();
        const auto upright = read.back().as<RectangleRecord>();
        EXPECT_DOUBLE_EQ(across.corner1.x, 0.6);
        EXPECT_DOUBLE_EQ(across.corner1.y, 1.995);
        EXPECT_DOUBLE_EQ(across.corner2.x, 1.4);
        EXPECT_DOUBLE_EQ(across.corner2.y, 2.005);
        EXPECT_DOUBLE_EQ(upright.corner1.x, 0.995);
        EXPECT_DOUBLE_EQ(upright.corner1.y, 1.6);
        EXPECT_DOUBLE_EQ(upright.corner2.x, 1.005);
        EXPECT_DOUBLE_EQ(upright.corner2.y, 2.4);
    }
}

TEST_F(MacroTest, MoireRingsThatDoNotShrinkEndAfterTheFirst) {
    for (double gap : {-0.1, -0.5}) {
        SCOPED_TRACE(gap);
        const size_t before = objects().size();
        TestAperture aperture({6, 0, 0, 1.0, 0.1, gap, 2.0e9, 0.01, 0.8, 0, marker});
        ASSERT_EQ(flash(aperture, 0, 0), 1);
        EXPECT_EQ(objects().size(), before + 1 + 2);
    }
}

// A moire asking for thousands of millions of rings draws at most the
// maximum; rings stepping inward by less than a ten-thousandth of the
// diameter end after the first. The 5,000 rings of a step at that limit, each
// a polygon of some 150 points, pass the load's budget: the flash ends with
// the budget's code.
TEST_F(MacroTest, MoireRingsAreBounded) {
    struct Row {
        const char* what;
        double thickness, gap, rings;
        int32_t result;
        size_t circles;
    };
    const Row rows[] = {
        {"fifty million rings of 1e-8", 1e-8, 0.0, 2.0e9, resultOk, 1},
        {"a step just under the limit", 0.00005, 0.0000499, 2.0e9, resultOk, 1},
        {"a step at the limit", 0.00005, 0.00005, 2.0e9, resultOverBudget, 0},
        {"a gap that almost cancels the thickness", 0.1, -0.0999999, 2.0e9, resultOk, 1},
        {"as many rings as fit", 0.001, 0.001, 2.0e9, resultOk, 250},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        releaseBuildState(&builder);
        builder = freshBuilder(&drawing);
        vecEmpty(&drawing);
        TestAperture aperture({6, 0, 0, 1.0, row.thickness, row.gap, row.rings, 0.01, 0.8, 0, marker});
        ASSERT_EQ(flash(aperture, 0, 0), row.result);
        if (row.result != resultOk) continue;
        EXPECT_EQ(objects().size(), row.circles + 2);
    }
}

// An outline's vertex count can ask for no more points than the primitive
// holds: one short of a point makes it unusable (2, nothing drawn, no block
// taken), while a missing rotation reads as 0.
TEST_F(MacroTest, OutlineVertexCountIsBoundedByItsValues) {
    const int32_t allocationsBefore = krnTestAllocationCount();
    for (double vertices : {150000000.0, 3.0, 1.0}) {
        SCOPED_TRACE(vertices);
        TestAperture aperture({4, 1, vertices, 0, 0, 1, marker});
        EXPECT_EQ(flash(aperture, 0, 0), 2);
        EXPECT_EQ(stroke(aperture, 0, 0, 1, 0), 2);
    }
    EXPECT_EQ(krnTestAllocationCount(), allocationsBefore);
    EXPECT_TRUE(objects().empty());
    TestAperture withoutRotation({4, 1, 2, 0, 0, 1, 0, 1, 1, marker});
    EXPECT_EQ(flash(withoutRotation, 0, 0), 1);
    const auto read = objects();
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read[0].points.size(), 3u);
}

// A moire has no exposure of its own: it is dark in a flash, and clear after
// a primitive of the same macro with exposure off. Turned, its rings stay
// where their centre goes and its bars carry the turn.
TEST_F(MacroTest, MoireTakesTheExposureBeforeItAndTurnsItsCrosshair) {
    TestAperture aperture({6, 0, 0, 1.0, 0.1, 0.1, 1, 0.01, 0.8, 30, marker});
    TestAperture afterOff({1, 0, 0.1, 0, 0, marker, 6, 0, 0, 1.0, 0.1, 0.1, 1, 0.01, 0.8, 30, marker});
    rotationLog() = {};
    ASSERT_EQ(flash(aperture, 0, 0), 1);
    EXPECT_EQ(rotationLog().calls, 2) << "each bar carries the turn";
    EXPECT_EQ(packed(rotationLog().lastAngle.z), 30.0);
    ASSERT_EQ(flash(afterOff, 0, 0), 1);
    const auto read = objects();
    ASSERT_EQ(read.size(), 7u);
    EXPECT_EQ(read[0].as<PolygonRecord>().brush.colour, darkOnWhite);
    EXPECT_EQ(read[3].as<CircleRecord>().brush.colour, 0u);
    EXPECT_EQ(read[4].as<PolygonRecord>().brush.colour, 0u);
    const auto across = read[1].as<RectangleRecord>();
    EXPECT_NEAR(across.corner1.x, -0.4, 1e-12);
    EXPECT_NEAR(across.corner2.y, 0.005, 1e-12);
}

TEST_F(MacroTest, MoireWithoutOuterRingIsSkipped) {
    TestAperture aperture({6, 0, 0, 0.1, 0.1, 0.1, 3, 0.01, 0.8, 0, marker});
    EXPECT_EQ(flash(aperture, 0, 0), 2);
    EXPECT_TRUE(objects().empty());
    EXPECT_EQ(builder.drawnSomething, 0);
}

// A moire of no ring (none asked for) and no crosshair (its values left out,
// as in a macro cut short by a "%") draws nothing and says so: a load of it
// alone gave 1 without an object.
TEST_F(MacroTest, MoireOfNoRingAndNoCrosshairIsSkipped) {
    TestAperture aperture({6, 0, 0, 1, 0.1, 0.1, marker});
    EXPECT_EQ(flash(aperture, 0, 0), 2);
    EXPECT_TRUE(objects().empty());
    EXPECT_EQ(builder.drawnSomething, 0);
}

// The area of the part of a disc of radius r that lies beyond h on both axes
// in the first quadrant (r * r > 2 h * h).
double cornerOfDisc(double r, double h) {
    const auto primitive = [r](double x) { return 0.5 * (x * std::sqrt(r * r - x * x) + r * r * std::asin(x / r)); };
    const double reach = std::sqrt(r * r - h * h);
    return primitive(reach) - primitive(h) - h * (reach - h);
}

double shoelaceArea(const std::vector<VectorPoint>& points) {
    double twice = 0.0;
    for (size_t k = 0; k < points.size(); ++k) {
        const VectorPoint& a = points[k];
        const VectorPoint& b = points[(k + 1) % points.size()];
        twice += a.x * b.y - b.x * a.y;
    }
    return 0.5 * twice;
}

// A thermal is four filled pieces of its ring between the gaps, one to a
// quadrant, whose edges keep to the ring within a thousandth of its radius:
// where the inner circle reaches past the gaps' corner and where it does not.
TEST_F(MacroTest, ThermalIsFourFilledPiecesOfTheRingBetweenTheGaps) {
    struct Case {
        double outer, inner, gap;
    };
    for (const Case& c : {Case{1.0, 0.6, 0.2}, Case{1.0, 0.2, 0.2}, Case{0.125, 0.07, 0.02}}) {
        SCOPED_TRACE(testing::Message() << c.outer << " " << c.inner << " " << c.gap);
        TestAperture aperture({7, 0, 0, c.outer, c.inner, c.gap, 0, marker});
        const size_t before = objects().size();
        ASSERT_EQ(flash(aperture, 0, 0), 1);
        auto read = objects();
        read.erase(read.begin(), read.begin() + static_cast<std::ptrdiff_t>(before));
        ASSERT_EQ(read.size(), 4u);
        const double ro = c.outer / 2, ri = c.inner / 2, h = c.gap / 2;
        const double expected = cornerOfDisc(ro, h) - (ri * ri > 2 * h * h ? cornerOfDisc(ri, h) : 0.0);
        const double quadrantSigns[4][2] = {{1, 1}, {-1, 1}, {-1, -1}, {1, -1}};
        for (int i = 0; i < 4; ++i) {
            SCOPED_TRACE(i);
            ASSERT_EQ(read[i].type, OBJECT_POLYGON);
            const auto polygon = read[i].as<PolygonRecord>();
            EXPECT_EQ(packed(polygon.pen.widthA), 0);
            EXPECT_EQ(packed(polygon.pen.colour), darkOnWhite);
            EXPECT_EQ(packed(polygon.brush.colour), darkOnWhite);
            EXPECT_NEAR(shoelaceArea(read[i].points), expected, expected * 2e-3);
            for (const VectorPoint& point : read[i].points) {
                const double r = std::hypot(point.x, point.y);
                EXPECT_GE(r, std::min(ri, std::sqrt(2.0) * h) - 1e-12);
                EXPECT_LE(r, ro + 1e-12);
                EXPECT_GE(point.x * quadrantSigns[i][0], h - 1e-12);
                EXPECT_GE(point.y * quadrantSigns[i][1], h - 1e-12);
            }
        }
    }
}

// Off its origin and rotated, the whole thermal turns about the macro's
// origin: its centre moves, and the gaps turn with it.
TEST_F(MacroTest, ThermalAroundAnOffsetCentreWithRotation) {
    TestAperture aperture({7, 1, 2, 2.0, 1.0, 0.2, 90, marker});
    rotationLog() = {};
    ASSERT_EQ(flash(aperture, 10, 10), 1);
    EXPECT_EQ(rotationLog().calls, 0);  // the points are turned, not the objects
    const auto read = objects();
    ASSERT_EQ(read.size(), 4u);
    // (1, 2) turned a quarter about the origin is (-2, 1).
    const double cx = 10 - 2, cy = 10 + 1;
    for (const ReadObject& object : read) {
        for (const VectorPoint& point : object.points) {
            const double r = std::hypot(point.x - cx, point.y - cy);
            EXPECT_GE(r, 0.5 - 1e-9);
            EXPECT_LE(r, 1.0 + 1e-9);
            EXPECT_GE(std::fabs(point.x - cx), 0.1 - 1e-9);
            EXPECT_GE(std::fabs(point.y - cy), 0.1 - 1e-9);
        }
    }
    TestAperture turned({7, 1, 0, 2.0, 1.0, 0.2, 45, marker});
    ASSERT_EQ(flash(turned, 0, 0), 1);
    const auto all = objects();
    ASSERT_EQ(all.size(), 8u);
    // Turned by 45 degrees, the gaps lie along the diagonals through the
    // turned centre (cos 45, sin 45).
    const double tx = std::sqrt(0.5), ty = std::sqrt(0.5);
    for (size_t i = 4; i < 8; ++i) {
        for (const VectorPoint& point : all[i].points) {
            const double dx = point.x - tx, dy = point.y - ty;
            EXPECT_GE(std::fabs(dx - dy) * std::sqrt(0.5), 0.1 - 1e-9);
            EXPECT_GE(std::fabs(dx + dy) * std::sqrt(0.5), 0.1 - 1e-9);
        }
    }
}

// A thermal with no ring left outside its gaps is a skipped shape (2), noted
// as nothing drawn in a load and a description; the walk goes on after it.
TEST_F(MacroTest, ThermalWithNoRingIsSkippedWithTwo) {
    const std::initializer_list<double> rings[] = {
        {7, 0, 0, 0, 0, 0, 0, marker},        // all zeros
        {7, 0, 0, 0.5, 0.5, 0.1, 0, marker},  // no thickness
        {7, 0, 0, 0.5, 0.6, 0.1, 0, marker},  // inner beyond outer
        {7, 0, 0, 0.5, 0.1, 0.36, 0, marker}, // the gaps' corner outside the ring
    };
    for (const auto& ring : rings) {
        SCOPED_TRACE(*(ring.begin() + 3));
        std::vector<double> values(ring);
        values.insert(values.end(), {1, 1, 0.5, 0, 0, marker});
        TestAperture aperture(values);
        const size_t before = objects().size();
        ASSERT_EQ(flash(aperture, 0, 0), 1);  // 2 does not end the walk
        const auto read = objects();
        ASSERT_EQ(read.size(), before + 1);
        EXPECT_EQ(read.back().type, OBJECT_CIRCLE);
        TestAperture last(ring);
        for (const int32_t emit : {1, 0}) {
            builder.emitObjects = emit;
            builder.drawnSomething = 0;
            EXPECT_EQ(flash(last, 0, 0), 2);
            EXPECT_EQ(builder.drawnSomething, 0);
        }
        builder.emitObjects = buildObjects;
        EXPECT_EQ(objects().size(), before + 1);
    }
}

// A description notes every primitive a load would draw, the moire and the
// thermal included, so that both agree on whether a file draws anything.
TEST_F(MacroTest, WithoutEmittingEveryShapeIsNoted) {
    builder.emitObjects = buildDescription;
    const std::initializer_list<double> shapes[] = {
        {6, 0, 0, 1.0, 0.1, 0.1, 3, 0.01, 0.8, 0, marker},
        {7, 0, 0, 1.0, 0.6, 0.2, 0, marker},
        {1, 1, 0.5, 0, 0, marker},
        {2, 1, 0.5, 0, 0, 1, 1, 0, marker},
        {4, 1, 1, 0, 0, 1, 1, 0, marker},
        {5, 1, 6, 0, 0, 1, 0, marker},
        {21, 1, 1, 1, 0, 0, 0, marker},
        {22, 1, 1, 1, 0, 0, 0, marker},
    };
    for (const auto& instance : shapes) {
        SCOPED_TRACE(*instance.begin());
        builder.drawnSomething = 0;
        TestAperture aperture(instance);
        ASSERT_EQ(flash(aperture, 0, 0), 1);
        EXPECT_EQ(builder.drawnSomething, 1);
    }
    EXPECT_TRUE(objects().empty());
    EXPECT_EQ(layerCount(), 0);
}

TEST_F(MacroTest, ApertureWithoutInstanceListDrawsNothing) {
    TestAperture aperture({});
    aperture.node.instance = nullptr;
    aperture.node.valueCount = 5;
    EXPECT_EQ(flash(aperture, 0, 0), 1);
    EXPECT_TRUE(objects().empty());
}

}  // namespace
}  // namespace builder_test

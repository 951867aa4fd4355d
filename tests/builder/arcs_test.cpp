// Arcs from the previous to the current point: angles, sweeps and quadrant modes.
#include <cmath>

#include "builder_support.h"
#include "kernels/object_types.h"

namespace builder_test {
namespace {

struct ArcRow {
    const char* name;
    double startX, startY, endX, endY, centreX, centreY;
    int32_t clockwise;
    int32_t singleQuadrant;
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
    {"radius from the end point", 10, 0, 0, 12, 0, 0, 0, 0, 0, 90, 12},
    {"second quadrant", -1, 1, -1, -1, 0, 0, 0, 0, 135, 90, std::sqrt(2.0)},
    {"fourth quadrant", 1, -1, 1, 1, 0, 0, 0, 0, 315, 90, std::sqrt(2.0)},
    {"negative y axis", -1, 0, 0, -1, 0, 0, 0, 0, 180, 90, 1},
    {"positive y axis cw", 0, 1, -1, 0, 0, 0, 1, 0, 180, 270, 1},
    {"offset centre", 3, 2, 2, 3, 2, 2, 0, 0, 0, 90, 1},
    {"end on the centre", 1, 0, 0, 0, 0, 0, 0, 0, 0, 90, 0},
};

class ArcTest : public DrawingTest, public ::testing::WithParamInterface<ArcRow> {};

TEST_P(ArcTest, StartSweepAndRadius) {
    const ArcRow& row = GetParam();
    graphics.clockwise = row.clockwise;
    graphics.singleQuadrant = row.singleQuadrant;
    graphics.operation = 1;
    ASSERT_EQ(drawArc(&drawing, &graphics, row.startX, row.endX, row.startY, row.endY, row.centreX, row.centreY, 0.0,
                      144, 216, 0),
              1);
    EXPECT_EQ(graphics.drawnSomething, 1);
    const auto read = objects();
    ASSERT_EQ(read.size(), 1u);
    ASSERT_EQ(read[0].type, OBJECT_ARC);
    const auto arc = read[0].as<ArcRecord>();
    EXPECT_EQ(+arc.centre.x, +row.centreX);
    EXPECT_EQ(+arc.centre.y, +row.centreY);
    EXPECT_NEAR(arc.start, row.start, 1e-5);
    EXPECT_NEAR(arc.sweep, row.sweep, 1e-5);
    EXPECT_DOUBLE_EQ(arc.radius, row.radius);
    EXPECT_EQ(+arc.pen.widthA, 2);
    EXPECT_EQ(+arc.pen.widthB, 3);
}

INSTANTIATE_TEST_SUITE_P(Arcs, ArcTest, ::testing::ValuesIn(arcRows),
                         [](const ::testing::TestParamInfo<ArcRow>& info) {
                             std::string name = info.param.name;
                             for (char& c : name) {
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             }
                             return name;
                         });

class ArcCaseTest : public DrawingTest {};

TEST_F(ArcCaseTest, AnglesUseTheSinglePrecisionDegreeFactor) {
    ASSERT_EQ(drawArc(&drawing, &graphics, 1, 1, 0, 1, 0, 0, 0.0, 1, 1, 0), 1);
    const auto arc = objects().at(0).as<ArcRecord>();
    EXPECT_EQ(+arc.start, 0.0);
    EXPECT_DOUBLE_EQ(arc.sweep, std::atan(1.0) * 57.29577791868205);
    EXPECT_NE(+arc.sweep, 45.0);
}

TEST_F(ArcCaseTest, StartPointOnTheCentreDrawsNothing) {
    EXPECT_EQ(drawArc(&drawing, &graphics, 2, 5, 3, 5, 2, 3, 0.0, 1, 1, 0), 2);
    EXPECT_EQ(drawArc(&drawing, &graphics, 2, 5, 3, 5, 2, 3, 0.0, 1, 1, 1), 2);
    EXPECT_TRUE(objects().empty());
    EXPECT_EQ(graphics.drawnSomething, 0);
}

TEST_F(ArcCaseTest, InARegionTheArcIsAFilledChord) {
    setBackground(whiteBackground);
    graphics.operation = 1;
    ASSERT_EQ(drawArc(&drawing, &graphics, 10, 0, 0, 10, 0, 0, 30.0, 144, 144, 1), 1);
    const auto read = objects();
    ASSERT_EQ(read.size(), 1u);
    ASSERT_EQ(read[0].type, OBJECT_CHORD);
    const auto chord = read[0].as<ChordRecord>();
    EXPECT_EQ(+chord.radius, 10);
    EXPECT_EQ(+chord.start, 0);
    EXPECT_EQ(+chord.sweep, 90);
    EXPECT_EQ(+chord.pen.widthA, 0);  // chords take no stroke width and no rotation
    EXPECT_EQ(+chord.brush.colour, darkOnWhite);
}

TEST_F(ArcCaseTest, ColourFollowsOperationAndPolarity) {
    setBackground(whiteBackground);
    graphics.operation = 1;
    graphics.layerPolarity = 1;
    ASSERT_EQ(drawArc(&drawing, &graphics, 10, 0, 0, 10, 0, 0, 0.0, 1, 1, 0), 1);
    graphics.operation = 0;
    ASSERT_EQ(drawArc(&drawing, &graphics, 10, 0, 0, 10, 0, 0, 0.0, 1, 1, 0), 1);
    const auto read = objects();
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(read[0].as<ArcRecord>().pen.colour, 0u);
    EXPECT_EQ(read[1].as<ArcRecord>().pen.colour, darkOnWhite);
}

TEST_F(ArcCaseTest, RotationIsHandedToTheArc) {
    rotationLog() = {};
    ASSERT_EQ(drawArc(&drawing, &graphics, 10, 0, 0, 10, 0, 0, 30.0, 1, 1, 0), 1);
    EXPECT_EQ(rotationLog().calls, 1);
    EXPECT_EQ(+rotationLog().lastAngle.z, 30.0);
}

TEST_F(ArcCaseTest, WithoutEmittingTheArcIsOnlyNoted) {
    graphics.emitObjects = 0;
    ASSERT_EQ(drawArc(&drawing, &graphics, 10, 0, 0, 10, 0, 0, 0.0, 1, 1, 0), 1);
    ASSERT_EQ(drawArc(&drawing, &graphics, 10, 0, 0, 10, 0, 0, 0.0, 1, 1, 1), 1);
    EXPECT_EQ(graphics.drawnSomething, 1);
    EXPECT_TRUE(objects().empty());
}

TEST_F(ArcCaseTest, NaNCoordinatesGiveAnArcWithoutFaulting) {
    const double nan = std::nan("");
    ASSERT_EQ(drawArc(&drawing, &graphics, nan, 0, 0, 10, 0, 0, 0.0, 1, 1, 0), 1);
    EXPECT_EQ(objects().size(), 1u);
}

}  // namespace
}  // namespace builder_test

// Object records, pens, brushes, the colour rule, layers and rotation.
#include <cmath>
#include <cstring>
#include <string>

#include "builder_support.h"
#include "kernels/object_types.h"

namespace builder_test {
namespace {

struct ColourRow {
    int32_t operation;
    int32_t layerPolarity;
    int32_t imagePolarity;
    int32_t flag;
};

// Draws and flashes are dark on a dark layer of a positive image and on a
// clear layer of a negative one (a negative image turns every colour over;
// a clear layer's shapes there used to stay clear); every other operation (a
// move, a macro's exposure off, unknown codes) is the opposite.
const ColourRow colourRows[] = {
    {1, 0, 0, 1}, {1, 1, 0, 0}, {1, 0, 1, 0}, {1, 1, 1, 1},
    {3, 0, 0, 1}, {3, 1, 0, 0}, {3, 0, 1, 0}, {3, 1, 1, 1},
    {2, 0, 0, 0}, {2, 1, 0, 1}, {2, 0, 1, 1}, {2, 1, 1, 0},
    {0, 0, 0, 0}, {0, 1, 0, 1}, {0, 0, 1, 1}, {0, 1, 1, 0},
    {4, 0, 0, 0}, {4, 1, 1, 0}, {-1, 0, 0, 0}, {100002, 1, 0, 1},
};

struct BackgroundRow {
    uint32_t background;
    uint32_t darkColour;
};

const BackgroundRow backgroundRows[] = {
    {whiteBackground, darkOnWhite},
    {blackBackground, darkOnBlack},
    {oddBackground, 0},
    {0x12345678, (0x78 + 200) & 0xFF},  // only the low byte counts
};

class ColourRuleTest : public DrawingTest,
                       public ::testing::WithParamInterface<std::tuple<ColourRow, BackgroundRow>> {};

TEST_P(ColourRuleTest, PenAndBrushFollowFlagAndBackground) {
    const ColourRow row = std::get<0>(GetParam());
    const BackgroundRow background = std::get<1>(GetParam());
    setBackground(background.background);
    const int32_t flag = darkFlag(row.operation, row.layerPolarity, row.imagePolarity);
    EXPECT_EQ(flag, +row.flag);
    ASSERT_EQ(addCircle(&drawing, 0, 0, 1, flag), 1);
    ASSERT_EQ(addChord(&drawing, 0, 0, 1, 0, 90, flag), 1);
    const uint32_t expected = row.flag == 1 ? background.darkColour : 0;
    const auto read = objects();
    ASSERT_EQ(read.size(), 2u);
    const auto circle = read[0].as<CircleRecord>();
    const auto chord = read[1].as<ChordRecord>();
    EXPECT_EQ(packed(circle.pen.colour), expected);
    EXPECT_EQ(packed(circle.brush.colour), expected);
    EXPECT_EQ(packed(chord.pen.colour), expected);
    EXPECT_EQ(packed(chord.brush.colour), expected);
}

INSTANTIATE_TEST_SUITE_P(EveryPolarity, ColourRuleTest,
                         ::testing::Combine(::testing::ValuesIn(colourRows), ::testing::ValuesIn(backgroundRows)));

class EmitterTest : public DrawingTest {};

TEST_F(EmitterTest, AnyNonZeroFlagIsDark) {
    setBackground(whiteBackground);
    ASSERT_EQ(addRectangle(&drawing, 0, 0, 1, 1, 0.0, 255), 1);
    const auto rectangle = objects().at(0).as<RectangleRecord>();
    EXPECT_EQ(packed(rectangle.pen.colour), darkOnWhite);
    EXPECT_EQ(packed(rectangle.brush.colour), darkOnWhite);
}

// The one place a width is cut to the pen's whole inches: toward zero, and
// INT32_MIN beyond the 32-bit range or for a width that is not a number.
TEST_F(EmitterTest, PenWidthIsWholeInchesTruncatedTowardZero) {
    struct Row {
        double inches;
        int32_t width;
    };
    const Row rows[] = {{1.99, 1},       {2.0, 2},
                        {0.0, 0},        {1.0 / 72, 0},
                        {0.999999, 0},   {1.0, 1},
                        {-0.99, 0},      {-1.39, -1},
                        {2147483647.0, INT32_MAX}, {2147483647.9, INT32_MAX},
                        {2147483648.0, INT32_MIN}, {-2147483648.0, INT32_MIN},
                        {1e300, INT32_MIN},        {std::nan(""), INT32_MIN}};
    for (const Row& row : rows) ASSERT_EQ(addLine(&drawing, 0, 0, 1, 1, row.inches, 2.0, 1), 1);
    ASSERT_EQ(addArc(&drawing, 0, 0, 1, 0, 90, 1.99, -1.39, 1), 1);
    const auto read = objects();
    ASSERT_EQ(read.size(), std::size(rows) + 1);
    for (size_t i = 0; i < std::size(rows); ++i) {
        SCOPED_TRACE(rows[i].inches);
        const auto line = read[i].as<LineRecord>();
        EXPECT_EQ(packed(line.pen.widthA), +rows[i].width);
        EXPECT_EQ(packed(line.pen.widthB), 2);
    }
    const auto arc = read.back().as<ArcRecord>();
    EXPECT_EQ(packed(arc.pen.widthA), 1);
    EXPECT_EQ(packed(arc.pen.widthB), -1);
}

TEST_F(EmitterTest, LineRecord) {
    setBackground(blackBackground);
    ASSERT_EQ(addLine(&drawing, 1.5, -2.25, 3.0, 4.0, 2.0, 1.0, 1), 1);
    const auto read = objects();
    ASSERT_EQ(read.size(), 1u);
    ASSERT_EQ(read[0].type, OBJECT_LINE);
    const auto line = read[0].as<LineRecord>();
    EXPECT_EQ(packed(line.header.type), OBJECT_LINE);
    EXPECT_EQ(packed(line.header.size), sizeof(LineRecord));
    EXPECT_EQ(packed(line.start.x), 1.5);
    EXPECT_EQ(packed(line.start.y), -2.25);
    EXPECT_EQ(packed(line.start.z), 0.0);
    EXPECT_EQ(packed(line.end.x), 3.0);
    EXPECT_EQ(packed(line.end.y), 4.0);
    EXPECT_EQ(packed(line.pen.size), 64u);
    EXPECT_EQ(packed(line.pen.style), 0);
    EXPECT_EQ(packed(line.pen.widthA), 2);
    EXPECT_EQ(packed(line.pen.widthB), 1);
    EXPECT_EQ(packed(line.pen.colour), darkOnBlack);
}

TEST_F(EmitterTest, RectangleRecordHasPenOfWidthZeroAndFilledBrush) {
    ASSERT_EQ(addRectangle(&drawing, -1, -2, 3, 4, 0.0, 0), 1);
    const auto read = objects();
    ASSERT_EQ(read.size(), 1u);
    ASSERT_EQ(read[0].type, OBJECT_RECTANGLE);
    const auto rectangle = read[0].as<RectangleRecord>();
    EXPECT_EQ(packed(rectangle.header.size), sizeof(RectangleRecord));
    EXPECT_EQ(packed(rectangle.corner1.x), -1);
    EXPECT_EQ(packed(rectangle.corner1.y), -2);
    EXPECT_EQ(packed(rectangle.corner2.x), 3);
    EXPECT_EQ(packed(rectangle.corner2.y), 4);
    EXPECT_EQ(packed(rectangle.pen.widthA), 0);
    EXPECT_EQ(packed(rectangle.pen.widthB), 0);
    EXPECT_EQ(packed(rectangle.pen.colour), 0u);
    EXPECT_EQ(packed(rectangle.brush.size), 172u);
    EXPECT_EQ(packed(rectangle.brush.fillStyle), 0);
    EXPECT_EQ(packed(rectangle.brush.colour), 0u);
}

TEST_F(EmitterTest, PolygonRecordCopiesTheCallersPoints) {
    VectorPoint points[3] = {};
    points[0].x = 0;
    points[1].x = 2;
    points[2].y = 3;
    ASSERT_EQ(addPolygon(&drawing, points, 3, 1), 1);
    points[1].x = 99;  // the kernel keeps its own copy
    const auto read = objects();
    ASSERT_EQ(read.size(), 1u);
    ASSERT_EQ(read[0].type, OBJECT_POLYGON);
    const auto polygon = read[0].as<PolygonRecord>();
    EXPECT_EQ(packed(polygon.header.size), sizeof(PolygonRecord));
    EXPECT_EQ(packed(polygon.count), 3);
    EXPECT_EQ(packed(polygon.closed), 1);
    EXPECT_EQ(packed(polygon.pen.widthA), 0);
    EXPECT_EQ(packed(polygon.brush.fillStyle), 0);
    EXPECT_EQ(packed(polygon.brush.colour), darkOnBlack);
    ASSERT_EQ(read[0].points.size(), 3u);
    EXPECT_EQ(packed(read[0].points[1].x), 2);
    EXPECT_EQ(packed(read[0].points[2].y), 3);
}

TEST_F(EmitterTest, CircleArcAndChordRecords) {
    ASSERT_EQ(addCircle(&drawing, 1, 2, 0.25, 1), 1);
    ASSERT_EQ(addArc(&drawing, 3, 4, 5, 10, 20, 0.0, 0.0, 1), 1);
    ASSERT_EQ(addChord(&drawing, 6, 7, 8, 30, 40, 0), 1);
    const auto read = objects();
    ASSERT_EQ(read.size(), 3u);
    ASSERT_EQ(read[0].type, OBJECT_CIRCLE);
    ASSERT_EQ(read[1].type, OBJECT_ARC);
    ASSERT_EQ(read[2].type, OBJECT_CHORD);
    const auto circle = read[0].as<CircleRecord>();
    EXPECT_EQ(packed(circle.header.size), sizeof(CircleRecord));
    EXPECT_EQ(packed(circle.centre.x), 1);
    EXPECT_EQ(packed(circle.centre.y), 2);
    EXPECT_EQ(packed(circle.radius), 0.25);
    EXPECT_EQ(packed(circle.brush.colour), darkOnBlack);
    const auto arc = read[1].as<ArcRecord>();
    EXPECT_EQ(packed(arc.header.size), sizeof(ArcRecord));
    EXPECT_EQ(packed(arc.centre.x), 3);
    EXPECT_EQ(packed(arc.centre.y), 4);
    EXPECT_EQ(packed(arc.radius), 5);
    EXPECT_EQ(packed(arc.start), 10);
    EXPECT_EQ(packed(arc.sweep), 20);
    EXPECT_EQ(packed(arc.pen.colour), darkOnBlack);
    const auto chord = read[2].as<ChordRecord>();
    EXPECT_EQ(packed(chord.header.size), sizeof(ChordRecord));
    EXPECT_EQ(packed(chord.centre.x), 6);
    EXPECT_EQ(packed(chord.radius), 8);
    EXPECT_EQ(packed(chord.start), 30);
    EXPECT_EQ(packed(chord.sweep), 40);
    EXPECT_EQ(packed(chord.pen.colour), 0u);
    EXPECT_EQ(packed(chord.brush.colour), 0u);
    EXPECT_EQ(packed(chord.brush.fillStyle), 0);
}

TEST_F(EmitterTest, FirstObjectCreatesOneLayerNamedLayer1) {
    EXPECT_EQ(layerCount(), 0);
    ASSERT_EQ(addCircle(&drawing, 0, 0, 1, 1), 1);
    EXPECT_EQ(layerCount(), 1);
    ASSERT_EQ(addCircle(&drawing, 1, 1, 1, 1), 1);
    EXPECT_EQ(layerCount(), 1);
    EXPECT_EQ(layerNames(), std::vector<std::string>{"Layer1"});
    const auto read = objects();
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(read[0].layer, read[1].layer);
}

TEST_F(EmitterTest, EveryCreatedLayerIsAnotherLayer1AndBecomesActive) {
    ASSERT_EQ(addCircle(&drawing, 0, 0, 1, 1), 1);
    ASSERT_EQ(createActiveLayer(&drawing), 1);
    ASSERT_EQ(addCircle(&drawing, 0, 0, 1, 1), 1);
    ASSERT_EQ(createActiveLayer(&drawing), 1);
    EXPECT_EQ(layerNames(), (std::vector<std::string>{"Layer1", "Layer1", "Layer1"}));
    const auto read = objects();
    ASSERT_EQ(read.size(), 2u);
    EXPECT_NE(read[0].layer, read[1].layer);
}

struct RotationRow {
    const char* name;
    double rotation;
    int32_t rotations;
};

const RotationRow rotationRows[] = {
    {"zero", 0.0, 0}, {"minus zero", -0.0, 0}, {"45", 45.0, 1}, {"tiny", 1e-300, 1}, {"minus 90", -90.0, 1},
};

TEST_F(EmitterTest, ARectangleIsRotatedOnlyWhenTheAngleIsNotZero) {
    for (const RotationRow& row : rotationRows) {
        SCOPED_TRACE(row.name);
        rotationLog() = {};
        ASSERT_EQ(addRectangle(&drawing, 0, 0, 1, 1, row.rotation, 1), 1);
        EXPECT_EQ(rotationLog().calls, row.rotations);
        if (row.rotations == 0) continue;
        EXPECT_EQ(packed(rotationLog().lastAngle.x), 0.0);
        EXPECT_EQ(packed(rotationLog().lastAngle.y), 0.0);
        EXPECT_EQ(packed(rotationLog().lastAngle.z), +row.rotation);
        EXPECT_EQ(packed(rotationLog().lastAngle.reserved), 0);
        EXPECT_EQ(rotationLog().lastCentre, nullptr);
        EXPECT_EQ(rotationLog().lastMode, 1);
    }
}

TEST_F(EmitterTest, RotatedRectangleKeepsItsCornersAndCarriesTheAngle) {
    ASSERT_EQ(addRectangle(&drawing, 0, 0, 2, 1, 45.0, 1), 1);
    const auto rectangle = objects().at(0).as<RectangleRecord>();
    EXPECT_EQ(packed(rectangle.corner1.x), 0);
    EXPECT_EQ(packed(rectangle.corner2.x), 2);
    EXPECT_EQ(packed(rectangle.header.rotation), 45.0);
}

TEST_F(EmitterTest, NoShapeButARectangleIsRotated) {
    VectorPoint points[3] = {};
    points[1].x = 1;
    points[2].y = 1;
    rotationLog() = {};
    ASSERT_EQ(addLine(&drawing, 0, 0, 1, 1, 0.0, 0.0, 1), 1);
    ASSERT_EQ(addPolygon(&drawing, points, 3, 1), 1);
    ASSERT_EQ(addCircle(&drawing, 0, 0, 1, 1), 1);
    ASSERT_EQ(addArc(&drawing, 0, 0, 1, 0, 90, 0.0, 0.0, 1), 1);
    ASSERT_EQ(addChord(&drawing, 0, 0, 1, 0, 180, 1), 1);
    EXPECT_EQ(rotationLog().calls, 0);
}

}  // namespace
}  // namespace builder_test

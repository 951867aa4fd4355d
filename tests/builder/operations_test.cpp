// D01, D02 and D03 by region mode and aperture; region contours; segments.
#include "builder_support.h"
#include "kernels/object_types.h"

namespace builder_test {
namespace {

class OperationTest : public DrawingTest {
protected:
    void moveTo(double x, double y) {
        graphics.previousX = graphics.currentX;
        graphics.previousY = graphics.currentY;
        graphics.currentX = x;
        graphics.currentY = y;
    }
    int32_t perform(int32_t operation, double x, double y, const ApertureShape* aperture) {
        moveTo(x, y);
        graphics.operation = operation;
        return performOperation(&drawing, aperture, &graphics, &region);
    }
    int32_t perform(int32_t operation, double x, double y) { return perform(operation, x, y, nullptr); }
};

TEST_F(OperationTest, DrawWithoutApertureIsALineOfPenWidthZero) {
    setBackground(whiteBackground);
    moveTo(1, 2);
    ASSERT_EQ(perform(1, 3, 4), 1);
    const auto read = objects();
    ASSERT_EQ(read.size(), 1u);
    ASSERT_EQ(read[0].type, OBJECT_LINE);
    const auto line = read[0].as<LineRecord>();
    EXPECT_EQ(packed(line.start.x), 1);
    EXPECT_EQ(packed(line.start.y), 2);
    EXPECT_EQ(packed(line.end.x), 3);
    EXPECT_EQ(packed(line.end.y), 4);
    EXPECT_EQ(packed(line.pen.widthA), 0);
    EXPECT_EQ(packed(line.pen.colour), darkOnWhite);
    EXPECT_EQ(graphics.drawnSomething, 1);
    // A draw without aperture neither strokes nor changes the remembered widths.
    EXPECT_EQ(graphics.strokeWidth, 1);
}

TEST_F(OperationTest, DrawWithoutApertureInsideAnArcStatementDrawsNothing) {
    graphics.arcPending = 1;
    ASSERT_EQ(perform(1, 3, 4), 1);
    EXPECT_TRUE(objects().empty());
    EXPECT_EQ(graphics.drawnSomething, 0);
}

TEST_F(OperationTest, FlashWithoutApertureIsACircleOfDiameterOneHundredth) {
    ASSERT_EQ(perform(3, 2, 5), 1);
    const auto read = objects();
    ASSERT_EQ(read.size(), 1u);
    ASSERT_EQ(read[0].type, OBJECT_CIRCLE);
    const auto circle = read[0].as<CircleRecord>();
    EXPECT_EQ(packed(circle.centre.x), 2);
    EXPECT_EQ(packed(circle.centre.y), 5);
    EXPECT_EQ(packed(circle.radius), 0.005);
    EXPECT_EQ(packed(circle.brush.colour), darkOnBlack);
}

TEST_F(OperationTest, MovesAndUnknownOperationsPerformNothing) {
    TestAperture aperture('C', {0.5});
    for (int32_t operation : {2, 0, 4, -1}) {
        SCOPED_TRACE(operation);
        EXPECT_EQ(perform(operation, 1, 1, aperture.current), 1);
        graphics.regionMode = 1;
        EXPECT_EQ(perform(operation, 2, 2, aperture.current), 1);
        graphics.regionMode = 0;
    }
    EXPECT_TRUE(objects().empty());
    EXPECT_EQ(graphics.drawnSomething, 0);
    EXPECT_EQ(region.contourOpen, 0);
}

TEST_F(OperationTest, ApertureLetterWinsOverAnInstanceList) {
    TestAperture aperture('C', {0.5});
    double instance[] = {1, 1, 2.0, 0, 0, marker};
    aperture.node.instance = instance;
    aperture.node.valueCount = 6;
    ASSERT_EQ(perform(3, 0, 0, aperture.current), 1);
    const auto circle = objects().at(0).as<CircleRecord>();
    EXPECT_EQ(packed(circle.radius), 0.25);
}

TEST_F(OperationTest, MacroApertureIsDrawnFromItsInstanceList) {
    TestAperture aperture({1, 1, 2.0, 0, 0, marker});
    ASSERT_EQ(perform(3, 0, 0, aperture.current), 1);
    ASSERT_EQ(perform(1, 1, 0, aperture.current), 1);
    const auto read = objects();
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(read[0].as<CircleRecord>().radius, 1.0);
    EXPECT_EQ(read[1].type, OBJECT_LINE);
    EXPECT_EQ(read[1].as<LineRecord>().pen.widthA, 2);  // trunc(72 x 2) = 144 points
}

// A macro aperture whose macro was never defined: no letter, no primitives.
TEST_F(OperationTest, ApertureWithoutShapeOrInstanceDrawsNothing) {
    TestAperture aperture('\0', {});
    EXPECT_EQ(perform(3, 0, 0, aperture.current), 1);
    EXPECT_EQ(perform(1, 1, 0, aperture.current), 1);
    EXPECT_TRUE(objects().empty());
    EXPECT_EQ(graphics.drawnSomething, 0);
}

TEST_F(OperationTest, RegionOfFiveDrawsIsOnePolygonOfSixPoints) {
    TestAperture aperture('R', {0.2, 0.1});
    graphics.regionMode = 1;
    moveTo(0, 0);
    const double path[5][2] = {{1, 0}, {1, 1}, {0.5, 2}, {0, 1}, {0, 0}};
    for (const auto& point : path) ASSERT_EQ(perform(1, point[0], point[1], aperture.current), 1);
    EXPECT_TRUE(objects().empty());  // the aperture is not looked at in a region
    EXPECT_EQ(graphics.drawnSomething, 0);
    EXPECT_EQ(region.contourOpen, 1);
    EXPECT_EQ(region.count, 6);
    EXPECT_EQ(region.capacityBytes, 560);
    // A G37 closes the contour with the draw's own flag and ends the region.
    ASSERT_EQ(closeContour(&drawing, &region, &graphics, closedByRegionEnd), 1);
    EXPECT_EQ(region.points, nullptr);
    EXPECT_EQ(region.contourOpen, 0);
    EXPECT_EQ(graphics.regionMode, 0);
    EXPECT_EQ(graphics.drawnSomething, 1);
    const auto read = objects();
    ASSERT_EQ(read.size(), 1u);
    ASSERT_EQ(read[0].type, OBJECT_POLYGON);
    EXPECT_EQ(read[0].as<PolygonRecord>().brush.colour, darkOnBlack);
    const double expected[6][2] = {{0, 0}, {1, 0}, {1, 1}, {0.5, 2}, {0, 1}, {0, 0}};
    ASSERT_EQ(read[0].points.size(), 6u);
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(packed(read[0].points[i].x), expected[i][0]);
        EXPECT_EQ(packed(read[0].points[i].y), expected[i][1]);
        EXPECT_EQ(packed(read[0].points[i].z), 0.0);
    }
}

TEST_F(OperationTest, MoveInARegionClosesTheContourAndTheNextDrawOpensAnother) {
    graphics.regionMode = 1;
    setBackground(whiteBackground);
    ASSERT_EQ(perform(1, 1, 0), 1);
    ASSERT_EQ(perform(1, 1, 1), 1);
    ASSERT_EQ(perform(2, 5, 5), 1);
    EXPECT_EQ(region.contourOpen, 0);
    EXPECT_EQ(region.points, nullptr);
    EXPECT_EQ(graphics.drawnSomething, 1);
    ASSERT_EQ(perform(2, 6, 6), 1);  // a second move closes nothing
    ASSERT_EQ(perform(1, 7, 6), 1);
    EXPECT_EQ(region.contourOpen, 1);
    EXPECT_EQ(region.count, 2);
    EXPECT_EQ(packed(region.points[0].x), 6);
    EXPECT_EQ(packed(region.points[1].x), 7);
    const auto read = objects();
    ASSERT_EQ(read.size(), 1u);
    ASSERT_EQ(read[0].points.size(), 3u);
    EXPECT_EQ(packed(read[0].points[2].y), 1);
    // The move's own flag is inverted, so the contour is dark like one closed by G37.
    EXPECT_EQ(read[0].as<PolygonRecord>().brush.colour, darkOnWhite);
}

TEST_F(OperationTest, ContourClosedByAMoveOnAClearLayerIsClear) {
    graphics.regionMode = 1;
    graphics.layerPolarity = 1;
    ASSERT_EQ(perform(1, 1, 0), 1);
    ASSERT_EQ(perform(1, 1, 1), 1);
    ASSERT_EQ(perform(2, 0, 0), 1);
    EXPECT_EQ(objects().at(0).as<PolygonRecord>().brush.colour, 0u);
}

TEST_F(OperationTest, ContourDoublesItsRoomWhenTheTwentiethPointIsStoredAndWhenItFillsAgain) {
    graphics.regionMode = 1;
    for (int i = 1; i <= 18; ++i) ASSERT_EQ(perform(1, i, i % 2), 1);
    EXPECT_EQ(region.count, 19);
    EXPECT_EQ(region.capacityBytes, 560);
    ASSERT_EQ(perform(1, 19, 1), 1);
    EXPECT_EQ(region.count, 20);
    EXPECT_EQ(region.capacityBytes, 1120);
    // The grown part is cleared.
    EXPECT_EQ(packed(region.points[20].x), 0.0);
    EXPECT_EQ(packed(region.points[39].reserved), 0);
    ASSERT_EQ(perform(1, 20, 0), 1);
    EXPECT_EQ(packed(region.points[20].x), 20);
    for (int i = 21; i <= 39; ++i) ASSERT_EQ(perform(1, i, i % 2), 1);
    EXPECT_EQ(region.count, 40);
    EXPECT_EQ(region.capacityBytes, 2240);
    EXPECT_EQ(packed(region.points[79].reserved), 0);
    ASSERT_EQ(perform(2, 0, 0), 1);
    const auto read = objects();
    ASSERT_EQ(read.size(), 1u);
    ASSERT_EQ(read[0].points.size(), 40u);
    for (int i = 0; i < 40; ++i) EXPECT_EQ(packed(read[0].points[i].x), i) << i;
}

TEST_F(OperationTest, FlashInARegionIsAFlash) {
    TestAperture aperture('C', {0.5});
    graphics.regionMode = 1;
    ASSERT_EQ(perform(1, 1, 0, aperture.current), 1);
    ASSERT_EQ(perform(3, 1, 1, aperture.current), 1);
    const auto read = objects();
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read[0].type, OBJECT_CIRCLE);
    EXPECT_EQ(region.contourOpen, 1);
    EXPECT_EQ(region.count, 2);
}

TEST_F(OperationTest, ContourWithoutEmittingIsOnlyNoted) {
    graphics.emitObjects = 0;
    graphics.regionMode = 1;
    ASSERT_EQ(perform(1, 1, 0), 1);
    ASSERT_EQ(perform(1, 1, 1), 1);
    ASSERT_EQ(perform(2, 0, 0), 1);
    EXPECT_TRUE(objects().empty());
    EXPECT_EQ(graphics.drawnSomething, 1);
    EXPECT_EQ(region.points, nullptr);
}

TEST_F(OperationTest, StrokeSegmentRemembersWidthsAndDefersToAPendingArc) {
    graphics.arcPending = 1;
    ASSERT_EQ(strokeSegment(&drawing, &graphics, 144, 72), 1);
    EXPECT_EQ(graphics.strokeWidth, 144);
    EXPECT_EQ(graphics.strokeHeight, 72);
    EXPECT_TRUE(objects().empty());
    EXPECT_EQ(graphics.drawnSomething, 0);
    graphics.arcPending = 0;
    graphics.operation = 1;
    graphics.currentX = 1;
    ASSERT_EQ(strokeSegment(&drawing, &graphics, 216, 288), 1);
    const auto line = objects().at(0).as<LineRecord>();
    EXPECT_EQ(packed(line.pen.widthA), 3);
    EXPECT_EQ(packed(line.pen.widthB), 4);
    EXPECT_EQ(graphics.drawnSomething, 1);
}

TEST_F(OperationTest, SegmentWithoutEmittingIsOnlyNoted) {
    graphics.emitObjects = 0;
    ASSERT_EQ(perform(1, 1, 0), 1);
    EXPECT_EQ(graphics.drawnSomething, 1);
    EXPECT_TRUE(objects().empty());
    EXPECT_EQ(layerCount(), 0);
}

}  // namespace
}  // namespace builder_test

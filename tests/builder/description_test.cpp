// A description (emitObjects 0) notes what a load would draw but builds no
// block it would not hand over: no region contour, no polygon points.
#include "builder_support.h"

namespace builder_test {
namespace {

class DescriptionTest : public DrawingTest {};

// Draws of a region of count points and the move that closes it.
int32_t drawRegion(DrawingRecord* drawing, GraphicsState* graphics, RegionBuffer* buffer, int32_t count) {
    graphics->regionMode = 1;
    graphics->operation = 1;
    for (int32_t i = 1; i < count; ++i) {
        graphics->previousX = graphics->currentX;
        graphics->currentX = i;
        graphics->currentY = i % 7;
        const int32_t result = performOperation(drawing, nullptr, graphics, buffer);
        if (result != 1) return result;
    }
    graphics->operation = 2;
    return performOperation(drawing, nullptr, graphics, buffer);
}

TEST_F(DescriptionTest, ARegionIsCountedNotCollected) {
    graphics.emitObjects = 0;
    const int32_t allocations = krnTestAllocationCount();
    EXPECT_EQ(drawRegion(&drawing, &graphics, &region, 100000), 1);
    EXPECT_EQ(krnTestAllocationCount(), allocations);
    EXPECT_EQ(graphics.drawnSomething, 1);
    EXPECT_EQ(region.contourOpen, 0);
    EXPECT_EQ(region.points, nullptr);
    EXPECT_TRUE(objects().empty());
}

TEST_F(DescriptionTest, AnArcInARegionIsCountedNotCollected) {
    graphics.emitObjects = 0;
    graphics.regionMode = 1;
    graphics.previousX = 10;
    graphics.currentX = 0;
    graphics.currentY = 10;
    const int32_t allocations = krnTestAllocationCount();
    EXPECT_EQ(addArcToContour(&region, &graphics, 0, 0, 0.0001), 1);
    EXPECT_GT(region.count, 2);
    EXPECT_EQ(region.points, nullptr);
    EXPECT_EQ(krnTestAllocationCount(), allocations);
    region.contourOpen = 0;
}

}  // namespace
}  // namespace builder_test

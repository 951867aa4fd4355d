// Every allocation of a builder step made to fail in turn: the step ends with
// its code, no contour stays open, and nothing leaks.
#include <functional>

#include "builder_support.h"
#include "support/drawing.h"

namespace builder_test {
namespace {

struct Scenario {
    const char* name;
    std::function<int32_t(DrawingRecord*, GraphicsState*, RegionBuffer*)> run;
};

int32_t regionOfTwentyFivePoints(DrawingRecord* drawing, GraphicsState* graphics, RegionBuffer* region) {
    graphics->regionMode = 1;
    for (int i = 1; i <= 24; ++i) {
        graphics->previousX = graphics->currentX;
        graphics->currentX = i;
        graphics->currentY = i % 3;
        graphics->operation = 1;
        const int32_t result = performOperation(drawing, nullptr, graphics, region);
        if (result != 1) return result;
    }
    graphics->operation = 2;
    return performOperation(drawing, nullptr, graphics, region);
}

int32_t flashStandard(DrawingRecord* drawing, GraphicsState* graphics, char shape,
                      std::initializer_list<double> modifiers) {
    TestAperture aperture(shape, modifiers);
    graphics->operation = 3;
    return drawStandardAperture(drawing, aperture.current, graphics, 0);
}

int32_t strokeRectangle(DrawingRecord* drawing, GraphicsState* graphics, RegionBuffer*) {
    TestAperture aperture('R', {0.2, 0.1});
    graphics->operation = 1;
    graphics->currentX = 3;
    graphics->currentY = 4;
    return drawStandardAperture(drawing, aperture.current, graphics, 1);
}

int32_t flashMacro(DrawingRecord* drawing, GraphicsState* graphics, std::initializer_list<double> instance) {
    TestAperture aperture(instance);
    graphics->operation = 3;
    return drawMacroAperture(drawing, aperture.current, graphics, 0);
}

const Scenario scenarios[] = {
    {"region contour", regionOfTwentyFivePoints},
    {"rectangle stroke", strokeRectangle},
    {"circle with hole",
     [](DrawingRecord* d, GraphicsState* g, RegionBuffer*) { return flashStandard(d, g, 'C', {0.5, 0.2}); }},
    {"obround with hole",
     [](DrawingRecord* d, GraphicsState* g, RegionBuffer*) { return flashStandard(d, g, 'O', {0.5, 0.2, 0.1}); }},
    {"polygon with hole",
     [](DrawingRecord* d, GraphicsState* g, RegionBuffer*) {
         return flashStandard(d, g, 'P', {1.0, 6, 30, 0.2, 0.1});
     }},
    {"every macro primitive",
     [](DrawingRecord* d, GraphicsState* g, RegionBuffer*) {
         return flashMacro(d, g,
                           {1, 1, 0.5, 0, 0, marker, 2, 1, 0.1, 0, 0, 1, 1, 15, marker, 20, 1, 0.1, 0, 0, 1, 1, 0,
                            marker, 4, 1, 2, 0, 0, 1, 0, 0, 0, 30, marker, 5, 1, 6, 0, 0, 1, 10, marker, 6, 0, 0,
                            1, 0.1, 0.1, 3, 0.01, 0.8, 20, marker, 7, 0, 0, 1, 0.6, 0.2, 10, marker, 21, 1, 0.2,
                            0.1, 0, 0, 5, marker, 22, 1, 0.2, 0.1, 0, 0, 5, marker});
     }},
    {"arc in a region",
     [](DrawingRecord* d, GraphicsState* g, RegionBuffer*) {
         return drawArc(d, g, 10, 0, 0, 10, 0, 0, 0.0, 1, 1, 1);
     }},
    {"rotated line",
     [](DrawingRecord* d, GraphicsState*, RegionBuffer*) { return addLine(d, 0, 0, 1, 1, 1, 1, 30.0, 1); }},
    {"new layer", [](DrawingRecord* d, GraphicsState*, RegionBuffer*) { return createActiveLayer(d); }},
};

class AllocationFailureTest : public ::testing::TestWithParam<Scenario> {};

TEST_P(AllocationFailureTest, EveryFailureEndsWithItsCodeAndLeaksNothing) {
    const Scenario& scenario = GetParam();
    bool succeeded = false;
    for (int32_t n = 1; n < 200 && !succeeded; ++n) {
        SCOPED_TRACE(n);
        const int32_t liveBefore = krnTestLiveBlocks();
        {
            test_support::Drawing drawing;
            GraphicsState graphics = freshGraphics();
            RegionBuffer region = {};
            const int32_t allocationsBefore = krnTestAllocationCount();
            krnTestFailAllocation(n);
            const int32_t result = scenario.run(drawing.get(), &graphics, &region);
            krnTestFailAllocation(0);
            const bool failed = krnTestAllocationCount() - allocationsBefore >= n;
            if (failed) {
                EXPECT_EQ(result, -1);
                EXPECT_EQ(region.contourOpen, 0);
                EXPECT_EQ(region.points, nullptr);
            } else {
                EXPECT_EQ(result, 1);
                succeeded = true;
            }
            if (region.points != nullptr) krnFree(region.points);
        }
        EXPECT_EQ(krnTestLiveBlocks(), liveBefore);
    }
    EXPECT_TRUE(succeeded);
}

INSTANTIATE_TEST_SUITE_P(Builder, AllocationFailureTest, ::testing::ValuesIn(scenarios), rowTestName<Scenario>);

TEST(AllocationFailure, FailedGrowthDropsTheCollectedPoints) {
    const int32_t liveBefore = krnTestLiveBlocks();
    {
        test_support::Drawing drawing;
        GraphicsState graphics = freshGraphics();
        graphics.regionMode = 1;
        graphics.operation = 1;
        RegionBuffer region = {};
        for (int i = 1; i <= 18; ++i) {
            graphics.currentX = i;
            ASSERT_EQ(performOperation(drawing.get(), nullptr, &graphics, &region), 1);
        }
        krnTestFailAllocation(1);
        graphics.currentX = 19;
        EXPECT_EQ(performOperation(drawing.get(), nullptr, &graphics, &region), -1);
        krnTestFailAllocation(0);
        EXPECT_EQ(region.points, nullptr);
        EXPECT_EQ(region.contourOpen, 0);
        // The next draw starts a new contour.
        graphics.currentX = 20;
        ASSERT_EQ(performOperation(drawing.get(), nullptr, &graphics, &region), 1);
        EXPECT_EQ(region.contourOpen, 1);
        EXPECT_EQ(region.count, 2);
        krnFree(region.points);
    }
    EXPECT_EQ(krnTestLiveBlocks(), liveBefore);
}

}  // namespace
}  // namespace builder_test

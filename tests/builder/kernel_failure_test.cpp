// Failures of the vector kernel: their codes come back unchanged, and a shape
// made of several objects stops at the first that fails.
#include "builder_support.h"
#include "kernels/object_types.h"

namespace builder_test {
namespace {

constexpr int32_t kernelCode = -77;

class KernelFailureTest : public DrawingTest {
protected:
    void failAdd(int32_t n) {
        kernelFaults() = {};
        kernelFaults().addObjectFailAt = n;
        kernelFaults().failCode = kernelCode;
    }
    int32_t flash(TestAperture& aperture) {
        graphics.operation = 3;
        if (aperture.node.shape != 0) return drawStandardAperture(&drawing, aperture.current, &graphics, 0);
        return drawMacroAperture(&drawing, aperture.current, &graphics, 0);
    }
};

TEST_F(KernelFailureTest, FailedAddIsReturnedAndNotRotated) {
    failAdd(1);
    rotationLog() = {};
    EXPECT_EQ(addRectangle(&drawing, 0, 0, 1, 1, 45.0, 1), kernelCode);
    EXPECT_EQ(rotationLog().calls, 0);
    EXPECT_TRUE(objects().empty());
}

TEST_F(KernelFailureTest, FailedLayerIsReturnedAndNothingIsAdded) {
    kernelFaults().addLayerFailAt = 1;
    kernelFaults().failCode = kernelCode;
    EXPECT_EQ(addCircle(&drawing, 0, 0, 1, 1), kernelCode);
    EXPECT_EQ(kernelFaults().addObjectCalls, 0);
    EXPECT_EQ(layerCount(), 0);
    EXPECT_EQ(createActiveLayer(&drawing), 1);
    EXPECT_EQ(kernelFaults().lastAddLayerMode, 4);
    EXPECT_EQ(layerCount(), 1);
}

struct OuterFailureRow {
    const char* name;
    char shape;
    std::initializer_list<double> values;
    int32_t failAt;  // the object that fails
};

// Each shape stops at its failing object: no later part, no hole, no later primitive.
const OuterFailureRow outerFailureRows[] = {
    {"circle before its hole", 'C', {0.5, 0.2}, 1},
    {"rectangle before its hole", 'R', {0.5, 0.4, 0.1}, 1},
    {"obround straight part", 'O', {0.5, 0.4, 0.1}, 1},
    {"obround first half disc", 'O', {0.5, 0.4, 0.1}, 2},
    {"obround second half disc", 'O', {0.5, 0.4, 0.1, 0.1}, 3},
    {"polygon before its hole", 'P', {1.0, 6, 0, 0.1, 0.1}, 1},
    {"first macro primitive", 0, {1, 1, 0.5, 0, 0, marker, 1, 0, 0.2, 0, 0, marker}, 1},
    {"outline", 0, {4, 1, 2, 0, 0, 1, 0, 0, 1, 0, marker, 1, 1, 0.5, 0, 0, marker}, 1},
    {"second moire ring", 0, {6, 0, 0, 1, 0.1, 0.1, 3, 0.01, 0.8, 0, marker}, 2},
    {"moire crosshair", 0, {6, 0, 0, 1, 0.1, 0.1, 3, 0.01, 0.8, 0, marker}, 4},
    {"second thermal piece", 0, {7, 0, 0, 1, 0.6, 0.2, 0, marker, 1, 1, 0.5, 0, 0, marker}, 2},
};

TEST_F(KernelFailureTest, ShapesStopAtTheFirstFailingObject) {
    for (const OuterFailureRow& row : outerFailureRows) {
        SCOPED_TRACE(row.name);
        std::unique_ptr<TestAperture> aperture = row.shape != 0 ? std::make_unique<TestAperture>(row.shape, row.values)
                                                                : std::make_unique<TestAperture>(row.values);
        failAdd(row.failAt);
        EXPECT_EQ(flash(*aperture), kernelCode);
        EXPECT_EQ(kernelFaults().addObjectCalls, row.failAt);
    }
}

TEST_F(KernelFailureTest, FailedContourPolygonStillReleasesThePoints) {
    graphics.regionMode = 1;
    graphics.operation = 1;
    graphics.currentX = 1;
    ASSERT_EQ(performOperation(&drawing, nullptr, &graphics, &region), 1);
    graphics.currentY = 1;
    ASSERT_EQ(performOperation(&drawing, nullptr, &graphics, &region), 1);
    failAdd(1);
    graphics.operation = 2;
    EXPECT_EQ(performOperation(&drawing, nullptr, &graphics, &region), kernelCode);
    EXPECT_EQ(region.points, nullptr);
    EXPECT_EQ(region.contourOpen, 0);
    EXPECT_EQ(graphics.drawnSomething, 1);
}

TEST_F(KernelFailureTest, FailedStrokeOutlineAndPolygonReleaseTheirBlocks) {
    TestAperture rectangle('R', {0.2});
    graphics.operation = 1;
    graphics.currentX = 1;
    failAdd(1);
    EXPECT_EQ(drawStandardAperture(&drawing, rectangle.current, &graphics, 1), kernelCode);
    failAdd(1);
    EXPECT_EQ(addRegularPolygon(&drawing, &graphics, 0, 0, 1, 5, 0.0), kernelCode);
    EXPECT_TRUE(objects().empty());
}

}  // namespace
}  // namespace builder_test

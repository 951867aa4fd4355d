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
    int32_t flash(TestAperture& aperture) { return perform(flashAt(0, 0, aperture.current)); }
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
    {"obround straight part", 'O', {0.5, 0.4}, 1},
    {"obround first half disc", 'O', {0.5, 0.4}, 2},
    {"obround second half disc", 'O', {0.5, 0.4}, 3},
    {"obround with a hole", 'O', {0.5, 0.4, 0.1, 0.1}, 1},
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

// A contour the kernel refuses is released whatever closes it: a move, the
// end of the region, a layer polarity (whose code ends the parse as the
// others' do, and which then adds no layer).
TEST_F(KernelFailureTest, FailedContourPolygonStillReleasesThePoints) {
    const Operation closers[] = {moveTo(0, 0), operationOf(operationRegionEnd),
                                 polarityOf(operationLayerPolarity, polarityClear)};
    ASSERT_EQ(perform(flashAt(5, 5)), 1);  // the drawing's first layer
    for (const Operation& closer : closers) {
        SCOPED_TRACE(closer.kind);
        ASSERT_EQ(perform(operationOf(operationRegionBegin)), 1);
        ASSERT_EQ(perform(drawOf(0, 0, 1, 0)), 1);
        ASSERT_EQ(perform(drawOf(1, 0, 1, 1)), 1);
        const int32_t layersBefore = layerCount();
        failAdd(1);
        EXPECT_EQ(perform(closer), kernelCode);
        EXPECT_EQ(builder.region.points, nullptr);
        EXPECT_EQ(builder.region.contourOpen, 0);
        EXPECT_EQ(builder.drawnSomething, 1);
        EXPECT_EQ(layerCount(), layersBefore);
        EXPECT_EQ(builder.layerPolarity, polarityDark);
        ASSERT_EQ(perform(operationOf(operationRegionEnd)), 1);
    }
}

TEST_F(KernelFailureTest, FailedStrokeOutlineAndPolygonReleaseTheirBlocks) {
    TestAperture rectangle('R', {0.2});
    TestAperture polygon('P', {1, 5});
    failAdd(1);
    EXPECT_EQ(perform(drawOf(0, 0, 1, 0, rectangle.current)), kernelCode);
    failAdd(1);
    EXPECT_EQ(perform(flashAt(0, 0, polygon.current)), kernelCode);
    EXPECT_TRUE(objects().empty());
}

TEST_F(KernelFailureTest, FailedStrokesAndArcsAreReturned) {
    TestAperture circle('C', {0.5});
    TestAperture macro({1, 1, 0.5, 0, 0, marker, 1, 1, 0.2, 0, 0, marker});
    const Operation operations[] = {drawOf(0, 0, 1, 0), drawOf(0, 0, 1, 0, circle.current),
                                    arcOf(1, 0, 0, 1, 0, 0, 0), arcOf(1, 0, 0, 1, 0, 0, 0, 0, circle.current),
                                    drawOf(0, 0, 1, 0, macro.current)};
    for (const Operation& operation : operations) {
        SCOPED_TRACE(operation.kind);
        failAdd(1);
        EXPECT_EQ(perform(operation), kernelCode);
        EXPECT_EQ(kernelFaults().addObjectCalls, 1) << "a macro stroke stops at its first failing line";
    }
    EXPECT_TRUE(objects().empty());
}

}  // namespace
}  // namespace builder_test

// A drawing of the stand-in vector kernel, a builder as a parse starts with,
// operations and apertures over test-owned values, and the objects read back.
#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "builder/builder.h"
#include "builder/operation.h"
#include "builder/shapes.h"
#include "host/nvimage/nvimage_host.h"
#include "kernels/nvvector.h"
#include "support/packed.h"

namespace builder_test {

using test_support::packed;

// The test name of a table row: its `name`, each character other than a
// letter or digit turned into '_'.
template <typename Row>
std::string rowTestName(const ::testing::TestParamInfo<Row>& info) {
    std::string name = info.param.name;
    for (char& c : name) {
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    }
    return name;
}

inline constexpr uint32_t whiteBackground = 0x00FFFFFF;
inline constexpr uint32_t blackBackground = 0x00000000;
inline constexpr uint32_t oddBackground = 0x00000038;  // 56 + 200 wraps to 0
inline constexpr uint32_t darkOnBlack = 200;
inline constexpr uint32_t darkOnWhite = 199;
inline constexpr double marker = 100002.0;

// The builder of a fresh parse, emitting objects into the drawing.
inline BuildState freshBuilder(DrawingRecord* drawing) {
    BuildState builder;
    initBuildState(&builder, drawing, buildObjects);
    return builder;
}

// Operations as the reader hands them over.
inline Operation operationOf(OperationKind kind) {
    Operation operation = {};
    operation.kind = kind;
    return operation;
}
inline Operation drawOf(double x0, double y0, double x1, double y1, const ApertureShape* aperture = nullptr) {
    Operation operation = operationOf(operationDraw);
    operation.from = PlanePoint{x0, y0};
    operation.to = PlanePoint{x1, y1};
    operation.aperture = aperture;
    return operation;
}
inline Operation moveTo(double x, double y) {
    Operation operation = operationOf(operationMove);
    operation.from = PlanePoint{x, y};
    operation.to = PlanePoint{x, y};
    return operation;
}
inline Operation flashAt(double x, double y, const ApertureShape* aperture = nullptr) {
    Operation operation = operationOf(operationFlash);
    operation.from = PlanePoint{x, y};
    operation.to = PlanePoint{x, y};
    operation.aperture = aperture;
    return operation;
}
// An arc from (x0, y0) to (x1, y1) about (cx, cy).
inline Operation arcOf(double x0, double y0, double x1, double y1, double cx, double cy, int32_t clockwise,
                       int32_t singleQuadrant = 0, const ApertureShape* aperture = nullptr) {
    Operation operation = drawOf(x0, y0, x1, y1, aperture);
    operation.kind = operationArc;
    operation.centre = PlanePoint{cx, cy};
    operation.clockwise = clockwise;
    operation.singleQuadrant = singleQuadrant;
    return operation;
}
inline Operation polarityOf(OperationKind kind, int32_t polarity) {
    Operation operation = operationOf(kind);
    operation.polarity = polarity;
    return operation;
}

// Even-odd rule: whether (x, y) lies inside the closed polygon.
inline bool insideEvenOdd(const std::vector<VectorPoint>& polygon, double x, double y) {
    bool in = false;
    for (size_t i = 0, j = polygon.size() - 1; i < polygon.size(); j = i++) {
        const VectorPoint& a = polygon[i];
        const VectorPoint& b = polygon[j];
        if ((a.y > y) != (b.y > y) && x < (b.x - a.x) * (y - a.y) / (b.y - a.y) + a.x) in = !in;
    }
    return in;
}

// A standard or macro aperture whose values the test owns.
struct TestAperture {
    TestAperture(char shape, std::initializer_list<double> modifiers)
        : TestAperture(shape, std::vector<double>(modifiers)) {}
    TestAperture(char shape, std::vector<double> modifiers) : values(std::move(modifiers)) {
        node = ApertureShape{};
        node.shape = shape;
        node.modifierCount = static_cast<int32_t>(values.size());
        node.modifiers = values.empty() ? nullptr : values.data();
        node.unitsPerInch = inchUnits;
    }
    explicit TestAperture(std::initializer_list<double> instance) : TestAperture(std::vector<double>(instance)) {}
    explicit TestAperture(std::vector<double> instance) : values(std::move(instance)) {
        node = ApertureShape{};
        node.valueCount = static_cast<int32_t>(values.size());
        node.instance = values.data();
        node.unitsPerInch = inchUnits;
    }
    TestAperture(const TestAperture&) = delete;
    TestAperture& operator=(const TestAperture&) = delete;

    std::vector<double> values;
    ApertureShape node;
    const ApertureShape* const current = &node;  // what the builder is handed
};

// One object read back with vecGetObject; a polygon's points are copied out.
// The records are packed, so tests compare their fields through packed().
struct ReadObject {
    int32_t type = 0;
    int32_t layer = 0;
    std::vector<uint8_t> bytes;
    std::vector<VectorPoint> points;

    template <typename Record>
    Record as() const {
        Record record;
        EXPECT_GE(bytes.size(), sizeof(Record));
        std::memcpy(&record, bytes.data(), sizeof(Record));
        return record;
    }
};

// Calls to the kernel that the stand-in does not make visible in what it
// stores: how often an object was rotated, and by what.
struct RotationLog {
    int32_t calls = 0;
    VectorPoint lastAngle{};
    const VectorPoint* lastCentre = nullptr;
    int32_t lastMode = 0;
};
RotationLog& rotationLog();

// Kernel failures on demand: counting calls since the last reset, the
// failAt-th vecAddObject (or vecAddLayer) returns failCode instead of adding;
// 0 never.
struct KernelFaults {
    int32_t addObjectCalls = 0;
    int32_t addObjectFailAt = 0;
    int32_t addLayerCalls = 0;
    int32_t addLayerFailAt = 0;
    int32_t lastAddLayerMode = 0;
    int32_t failCode = -77;
};
KernelFaults& kernelFaults();

class DrawingTest : public ::testing::Test {
protected:
    void SetUp() override {
        liveBlocksBefore = krnTestLiveBlocks();
        std::memset(&drawing, 0, sizeof drawing);
        ASSERT_EQ(vecInit(&drawing), 1);
        builder = freshBuilder(&drawing);
    }
    void TearDown() override {
        krnTestFailAllocation(0);
        kernelFaults() = {};
        releaseBuildState(&builder);
        vecFree(&drawing);
        EXPECT_EQ(krnTestLiveBlocks(), liveBlocksBefore) << "blocks leaked";
    }

    int32_t perform(const Operation& operation) { return performOperation(&builder, &operation); }
    void setBackground(uint32_t colour);
    std::vector<ReadObject> objects();
    int32_t layerCount();
    std::vector<std::string> layerNames();

    DrawingRecord drawing;
    BuildState builder;
    int32_t liveBlocksBefore = 0;
};

}  // namespace builder_test

// A drawing of the stand-in vector kernel, a graphics state as a parse starts
// with, apertures over test-owned values, and the objects read back.
#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "builder/builder.h"
#include "builder/graphics_state.h"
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

// The graphics state of a fresh parse in an inch file, emitting objects.
inline GraphicsState freshGraphics() {
    GraphicsState graphics;
    initGraphicsState(&graphics, 1);
    return graphics;
}

// A standard or macro aperture whose values the test owns.
struct TestAperture {
    TestAperture(char shape, std::initializer_list<double> modifiers) : values(modifiers) {
        node = ApertureShape{};
        node.shape = shape;
        node.modifierCount = static_cast<int32_t>(values.size());
        node.modifiers = values.empty() ? nullptr : values.data();
    }
    explicit TestAperture(std::initializer_list<double> instance) : TestAperture(std::vector<double>(instance)) {}
    explicit TestAperture(std::vector<double> instance) : values(std::move(instance)) {
        node = ApertureShape{};
        node.valueCount = static_cast<int32_t>(values.size());
        node.instance = values.data();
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
        graphics = freshGraphics();
        std::memset(&region, 0, sizeof region);
    }
    void TearDown() override {
        krnTestFailAllocation(0);
        kernelFaults() = {};
        if (region.points != nullptr) krnFree(region.points);
        vecFree(&drawing);
        EXPECT_EQ(krnTestLiveBlocks(), liveBlocksBefore) << "blocks leaked";
    }

    void setBackground(uint32_t colour);
    std::vector<ReadObject> objects();
    int32_t layerCount();
    std::vector<std::string> layerNames();

    DrawingRecord drawing;
    GraphicsState graphics;
    RegionBuffer region;
    int32_t liveBlocksBefore = 0;
};

}  // namespace builder_test

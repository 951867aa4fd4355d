// A negative image: a dark field over the extents of everything drawn,
// beneath it all, in which the file's dark shapes are clear and its clear
// ones dark (it used to be the colours only, with no field).
#include <cstring>
#include <memory>
#include <string>

#include "builder_support.h"
#include "filter/gerber_filter.h"
#include "kernels/object_types.h"
#include "support/module_files.h"

namespace builder_test {
namespace {

std::string fixture(const char* file) { return std::string(GF_SOURCE_DIR) + "/tests/builder/files/" + file; }

TEST_F(DrawingTest, ANegativeImageIsADarkFieldBeneathItsShapes) {
    ASSERT_EQ(test_support::loadVectorFile(fixture("negative_image.gbr"), &drawing), 1);
    const auto read = objects();
    ASSERT_EQ(read.size(), 4u);
    // The field: the first object of the first layer, over the extents of
    // the flashes (the first reaches to -0.1, the second to 2.1 and 1.1).
    ASSERT_EQ(read[0].type, OBJECT_RECTANGLE);
    EXPECT_EQ(read[0].layer, 0);
    for (size_t i = 1; i < read.size(); ++i) EXPECT_GT(read[i].layer, 0) << i;
    const auto field = read[0].as<RectangleRecord>();
    EXPECT_DOUBLE_EQ(field.corner1.x, -0.1);
    EXPECT_DOUBLE_EQ(field.corner1.y, -0.1);
    EXPECT_DOUBLE_EQ(field.corner2.x, 2.1);
    EXPECT_DOUBLE_EQ(field.corner2.y, 1.1);
    EXPECT_EQ(packed(field.brush.colour), darkOnBlack);
    // The dark flashes are clear in it, the one under clear polarity dark.
    EXPECT_EQ(packed(read[1].as<CircleRecord>().brush.colour), 0u);
    EXPECT_EQ(packed(read[2].as<CircleRecord>().brush.colour), 0u);
    EXPECT_EQ(packed(read[3].as<CircleRecord>().brush.colour), darkOnBlack);
}

// Painted: the field is dark, the flashes are holes in it, and the clear
// layer's flash is dark in the middle of the field.
TEST_F(DrawingTest, ANegativeImagePaintsItsFieldAndItsHoles) {
    const std::string path = fixture("negative_image.gbr");
    test_support::RasterRows pixels;
    ASSERT_EQ(test_support::loadRasterRows(path, 44, 24, &pixels), 1);
    ASSERT_EQ(pixels.rows.size(), 24u);
    // 20 pixels an inch: the picture spans (-0.1, -0.1) to (2.1, 1.1), top row first.
    auto red = [&](double x, double y) {
        const int32_t column = static_cast<int32_t>((x + 0.1) * 20);
        const int32_t row = static_cast<int32_t>((1.1 - y) * 20);
        return pixels.red(column, row);
    };
    EXPECT_EQ(red(0.0, 0.0), 0) << "the first flash is a hole in the field";
    EXPECT_EQ(red(2.0, 1.0), 0) << "so is the second";
    EXPECT_EQ(red(1.0, 0.5), 200) << "the clear layer's flash is dark";
    EXPECT_EQ(red(1.5, 0.2), 200) << "the field";
    EXPECT_EQ(red(0.5, 0.9), 200) << "the field";
}

// A negative image asked for after something is drawn has no field beneath
// it: it changes the colours of what follows only.
TEST_F(DrawingTest, ALateNegativeImageChangesOnlyTheColours) {
    TestAperture aperture('C', {0.2});
    ASSERT_EQ(perform(flashAt(0, 0, aperture.current)), 1);
    ASSERT_EQ(perform(polarityOf(operationImagePolarity, imageNegative)), 1);
    ASSERT_EQ(perform(flashAt(1, 0, aperture.current)), 1);
    ASSERT_EQ(perform(operationOf(operationFileEnd)), 1);
    const auto read = objects();
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(packed(read[0].as<CircleRecord>().brush.colour), darkOnBlack);
    EXPECT_EQ(packed(read[1].as<CircleRecord>().brush.colour), 0u);
}

// A negative image of nothing drawn has no field either, and a description
// adds no layer.
TEST_F(DrawingTest, ANegativeImageOfNothingHasNoField) {
    ASSERT_EQ(perform(polarityOf(operationImagePolarity, imageNegative)), 1);
    ASSERT_EQ(perform(operationOf(operationFileEnd)), 1);
    EXPECT_TRUE(objects().empty());
    releaseBuildState(&builder);
    vecEmpty(&drawing);
    initBuildState(&builder, &drawing, buildDescription);
    TestAperture aperture('C', {0.2});
    ASSERT_EQ(perform(polarityOf(operationImagePolarity, imageNegative)), 1);
    ASSERT_EQ(perform(flashAt(0, 0, aperture.current)), 1);
    ASSERT_EQ(perform(operationOf(operationFileEnd)), 1);
    EXPECT_EQ(builder.drawnSomething, 1);
    EXPECT_EQ(layerCount(), 0);
}

}  // namespace
}  // namespace builder_test

// The comparison with gerbv itself: the two-pixel tolerance of the mask
// comparison, and two small boards (inch and millimetre) that both readers
// draw alike, so that a window, unit or axis mistake between the two
// pictures shows as a difference.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "support/run_program.h"
#include "tools/compare_gerbv/pictures.h"

namespace {

// A square of `side` pixels at (x, y) in a picture of `size` by `size`.
Mask square(int32_t size, int32_t x, int32_t y, int32_t side) {
    Mask mask;
    mask.width = size;
    mask.height = size;
    mask.lit.assign(static_cast<size_t>(size) * size, 0);
    for (int32_t row = y; row < y + side; ++row)
        for (int32_t column = x; column < x + side; ++column) mask.lit[static_cast<size_t>(row) * size + column] = 1;
    return mask;
}

TEST(CompareMasks, ShiftsUpToTheToleranceAgree) {
    struct Row {
        int32_t shift;
        int64_t differing;  // on each side: the columns farther than 2 pixels from the other square
    };
    const Row rows[] = {{0, 0}, {1, 0}, {2, 0}, {3, 10}, {5, 30}};
    const Mask ours = square(40, 10, 10, 10);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.shift);
        const Mask theirs = square(40, 10 + row.shift, 10, 10);
        const Difference d = compareMasks(ours, theirs, 2);
        EXPECT_EQ(d.litOurs, 100);
        EXPECT_EQ(d.litGerbv, 100);
        EXPECT_EQ(d.onlyOurs, row.differing);
        EXPECT_EQ(d.onlyGerbv, row.differing);
        if (row.differing == 0) continue;
        EXPECT_EQ(d.boxLeft, 10);
        EXPECT_EQ(d.boxRight, 19 + row.shift);
        EXPECT_EQ(d.boxTop, 10);
        EXPECT_EQ(d.boxBottom, 19);
    }
}

TEST(CompareMasks, ALonePixelFarFromTheOtherPictureDiffers) {
    const Mask ours = square(20, 0, 0, 1);
    const Mask theirs = square(20, 19, 19, 1);
    const Difference d = compareMasks(ours, theirs, 2);
    EXPECT_EQ(d.onlyOurs, 1);
    EXPECT_EQ(d.onlyGerbv, 1);
    EXPECT_EQ(d.onBorder, 2);
    EXPECT_EQ(d.boxLeft, 0);
    EXPECT_EQ(d.boxBottom, 19);
}

std::vector<std::string> split(const std::string& line) {
    std::vector<std::string> fields;
    std::stringstream stream(line);
    std::string field;
    while (std::getline(stream, field, '\t')) fields.push_back(field);
    return fields;
}

TEST(CompareGerbv, BoardsBothReadersDrawAlikeAgree) {
    const std::string folder = std::string(GF_SOURCE_DIR) + "/tests/compare/files/";
    const std::string command = std::string(GF_BINARY_DIR) + "/compare_gerbv --tsv --allow 0 " + folder +
                                "pads_arc_region_inch.gbr " + folder + "pads_arc_region_mm.gbr";
    const test_support::ProgramRun run = test_support::runProgram(command);
    ASSERT_NE(run.status, -1);
    std::stringstream output(run.output);
    int files = 0;
    for (std::string line; std::getline(output, line);) {
        const std::vector<std::string> f = split(line);
        ASSERT_GE(f.size(), 14u) << line;
        SCOPED_TRACE(f[0]);
        ++files;
        EXPECT_EQ(f[1], "agree");
        EXPECT_EQ(f[2], "1");                // the module's result
        EXPECT_GT(std::stoll(f[4]), 50000);  // lit pixels of ours: pads, a region, hairlines
        EXPECT_GT(std::stoll(f[5]), 50000);  // and of gerbv's
        EXPECT_EQ(f[6], "0");
        EXPECT_EQ(f[7], "0");
        EXPECT_EQ(f[13], "0");  // nothing of gerbv's beyond the picture
    }
    EXPECT_EQ(files, 2);
}

}  // namespace

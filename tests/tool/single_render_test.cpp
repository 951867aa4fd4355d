// One file without stack options renders as before the layer stacks came:
// the PNG holds exactly the rows of the module's raster load, written by the
// same encoder, whether it goes to a file or to standard output.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "filter/gerber_filter.h"
#include "host/gerbertool/png_file.h"
#include "support/module_files.h"
#include "tests/tool/tool_run.h"

namespace {

using namespace tool_test;

struct Rows {
    int32_t width;
    int32_t height;
    std::vector<uint8_t> pixels;
};

int32_t NV_CALL keepRow(void* context, BitmapRecord*, const uint8_t* row, int32_t, int32_t number, int32_t count,
                        void*) {
    auto* rows = static_cast<Rows*>(context);
    if (number < 0 || number >= rows->height || count != 1) return -9;
    std::memcpy(rows->pixels.data() + static_cast<size_t>(number) * rows->width * 3, row,
                static_cast<size_t>(rows->width) * 3);
    return 1;
}

// The module's raster load of `path` at the size, written as the PNG a host
// would write; empty when the load fails.
std::string moduleRender(const std::string& path, int32_t width, int32_t height, bool crisp) {
    Rows rows{width, height, std::vector<uint8_t>(static_cast<size_t>(width) * height * 3)};
    if (test_support::loadRasterFile(path, width, height, keepRow, &rows, crisp) != 1) return {};
    TempFile png("", ".png");
    std::string error;
    if (!writePng(png.path(), width, height, rows.pixels, error)) return {};
    return readFile(png.path());
}

TEST(SingleFileRender, PngBytesAreTheModulesRasterRows) {
    struct Case {
        std::string file;
        int32_t width, height;
        bool crisp;
    };
    const std::string source = GF_SOURCE_DIR;
    for (const Case& c : {Case{source + "/examples/board.gbr", 1000, 700, false},
                          Case{source + "/examples/board.gbr", 333, 250, true},
                          Case{source + "/tests/fixtures/copper_top.gbr", 640, 480, false}}) {
        SCOPED_TRACE(c.file + " " + std::to_string(c.width) + "x" + std::to_string(c.height));
        const std::string expected = moduleRender(c.file, c.width, c.height, c.crisp);
        ASSERT_FALSE(expected.empty());
        const std::string size = " --size " + std::to_string(c.width) + "x" + std::to_string(c.height) +
                                 (c.crisp ? " --no-antialias" : "");
        TempFile out("", ".png");
        const ToolRun toFile = gerbertool("render " + c.file + " -o " + out.path() + size);
        ASSERT_EQ(toFile.status, 0) << toFile.err;
        EXPECT_TRUE(readFile(out.path()) == expected);
        const ToolRun toStdout = gerbertool("render - -o -" + size + " < " + c.file);
        ASSERT_EQ(toStdout.status, 0) << toStdout.err;
        EXPECT_TRUE(toStdout.out == expected);
        EXPECT_EQ(toStdout.err, "");
    }
}

// Without --size the image has 1000 pixels on the drawing's longer side, and
// the file, loaded once as a vector drawing to measure it, is painted into
// the same rows as the module's raster load at that size.
TEST(SingleFileRender, DefaultSizeKeepsTheDrawingsAspect) {
    const std::string source = GF_SOURCE_DIR;
    for (const std::string& file : {source + "/examples/board.gbr", source + "/tests/fixtures/copper_top.gbr"}) {
        for (const bool crisp : {false, true}) {
            SCOPED_TRACE(file + (crisp ? " crisp" : " antialiased"));
            TempFile out("", ".png");
            ASSERT_EQ(gerbertool("render " + file + " -o " + out.path() + (crisp ? " --no-antialias" : "")).status, 0);
            const PngImage image = readPng(out.path());
            EXPECT_EQ(std::max(image.width, image.height), 1000);
            EXPECT_TRUE(readFile(out.path()) == moduleRender(file, image.width, image.height, crisp));
        }
    }
}

}  // namespace

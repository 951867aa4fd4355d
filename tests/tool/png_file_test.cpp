// The PNG writer: images of every size around its runs of rows read back
// exactly with libpng, whatever their content.
#include <gtest/gtest.h>

#include <cstdint>
#include <new>
#include <string>
#include <vector>

#include "host/gerbertool/png_file.h"
#include "support/failing_new.h"
#include "tests/tool/tool_run.h"

namespace {

using namespace tool_test;

TEST(PngFile, ImagesReadBackExactlyAcrossRuns) {
    struct Size {
        int32_t width;
        int32_t height;
    };
    // One row, fewer rows than a run takes, and several runs with a short last one.
    const Size sizes[] = {{1, 1}, {7, 3}, {33, 31}, {257, 1000}, {1000, 517}};
    for (const Size& size : sizes) {
        SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height));
        std::vector<uint8_t> bgr(static_cast<size_t>(size.width) * 3 * static_cast<size_t>(size.height));
        // Flat areas, edges and noise, so that every filter byte and run end
        // is exercised.
        uint32_t noise = 12345;
        for (int32_t y = 0; y < size.height; ++y)
            for (int32_t x = 0; x < size.width; ++x) {
                uint8_t* pixel = &bgr[(static_cast<size_t>(y) * size.width + x) * 3];
                noise = noise * 1103515245u + 12345u;
                const bool flat = (x / 16 + y / 16) % 2 == 0;
                pixel[0] = flat ? 0 : static_cast<uint8_t>(noise >> 24);
                pixel[1] = flat ? 40 : static_cast<uint8_t>(x);
                pixel[2] = flat ? 200 : static_cast<uint8_t>(y);
            }
        TempFile out("", ".png");
        std::string error;
        ASSERT_TRUE(writePng(out.path(), size.width, size.height, bgr, error)) << error;
        const PngImage image = readPng(out.path());
        ASSERT_EQ(image.width, size.width);
        ASSERT_EQ(image.height, size.height);
        std::vector<uint8_t> rgb(bgr.size());
        for (size_t i = 0; i < bgr.size(); i += 3) {
            rgb[i] = bgr[i + 2];
            rgb[i + 1] = bgr[i + 1];
            rgb[i + 2] = bgr[i];
        }
        EXPECT_TRUE(image.rgb == rgb);
    }
}

// Every operator new of a write failing in turn, with runs of rows deflated
// on threads: the write fails (false), gives the failure back
// (std::bad_alloc) or, where it can do without (a thread it cannot start),
// writes the same file; it never ends the program.
TEST(PngFile, AFailedAllocationFailsTheWrite) {
    constexpr int32_t width = 1000;
    constexpr int32_t height = 517;
    const std::vector<uint8_t> bgr(static_cast<size_t>(width) * 3 * height, 100);
    TempFile out("", ".png");
    std::string error;
    test_support::countNews(0);
    ASSERT_TRUE(writePng(out.path(), width, height, bgr, error));
    const int64_t news = test_support::stopCountingNews();
    const std::string whole = readFile(out.path());
    for (int64_t n = 1; n <= news; ++n) {
        SCOPED_TRACE("operator new " + std::to_string(n) + " of " + std::to_string(news));
        bool written = false;
        test_support::countNews(n);
        try {
            written = writePng(out.path(), width, height, bgr, error);
        } catch (const std::bad_alloc&) {
            written = false;
        }
        test_support::stopCountingNews();
        EXPECT_TRUE(!written || readFile(out.path()) == whole) << "a write reported whole is not";
    }
}

TEST(PngFile, AFolderThatDoesNotExistIsAnError) {
    std::string error;
    EXPECT_FALSE(writePng("/nonexistent-folder/out.png", 1, 1, std::vector<uint8_t>(3), error));
    EXPECT_FALSE(error.empty());
}

}  // namespace

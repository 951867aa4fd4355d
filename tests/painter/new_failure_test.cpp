// Every operator new of a load made to fail in turn, through the replaced
// global operator new of this program (support/failing_new.h): the kernels'
// C++ allocations, the painter's and AGG's among them, which the kernel's own
// allocation hook never reaches. Whichever fails, the entry point returns -1
// (or 1 with exactly the picture of a load without the failure, where the
// painter can do without: a thread it cannot start), nothing is thrown out of
// it, nothing of the kernels' is left behind, and no memory error follows.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "filter/gerber_filter.h"
#include "host/nvimage/nvimage_host.h"
#include "support/drawing.h"
#include "support/failing_new.h"
#include "support/module_files.h"
#include "support/object_text.h"
#include "support/temp_file.h"

namespace painter_test {
namespace {

using test_support::countNews;
using test_support::stopCountingNews;

// A board of every kind of shape the painter takes apart: flashes with and
// without holes, hairlines and a wide pen (AGG's stroker), an arc, a region
// with an arc, a clear flash, and a fill after smaller ones, which makes the
// rasteriser's arrays grow.
const char* const board =
    "%FSLAX24Y24*%\n%MOIN*%\n"
    "%ADD10C,0.5*%\n%ADD11C,1.5*%\n%ADD12R,1X0.6*%\n%ADD13O,1X0.5X0.2*%\n"
    "D10*\nX0Y0D03*\nX50000Y0D03*\n"
    "D12*\nX100000Y10000D03*\n"
    "D13*\nX20000Y80000D03*\n"
    "D11*\nX0Y20000D02*\nX90000Y60000D01*\n"
    "G75*\nG03X30000Y50000I-10000J0D01*\nG01*\n"
    "G36*\nX10000Y100000D02*\nX90000Y100000D01*\nG02X90000Y70000I0J-15000D01*\n"
    "X10000Y70000D01*\nX10000Y100000D01*\nG37*\n"
    "%LPC*%\nD10*\nX50000Y85000D03*\n"
    "%LPD*%\nD10*\nX0Y0D02*\nX100000Y100000D01*\n"
    "M02*\n";

// Bands of rows painted by threads where the machine has several, and rows
// the imaging kernel copies on two threads.
constexpr int32_t imageWidth = 60;
constexpr int32_t imageHeight = 520;

int32_t NV_CALL keepRow(void* context, BitmapRecord*, const uint8_t* pixels, int32_t, int32_t row, int32_t, void*) {
    auto* rows = static_cast<std::vector<uint8_t>*>(context);
    const size_t stride = static_cast<size_t>(imageWidth) * 3;
    if (row < 0 || row >= imageHeight) return -9;
    std::memcpy(rows->data() + static_cast<size_t>(row) * stride, pixels, stride);
    return 1;
}

// One run of an operation with its `failAt`-th operator new failing (0:
// none): its result, the operator news it made, and what it made (the
// picture or the objects) for comparing with a run without failures.
struct Outcome {
    int32_t result = 0;
    int64_t news = 0;
    bool threw = false;
    std::vector<uint8_t> pixels;
    std::vector<std::string> objects;
};

// Calls the entry point with the news counted and the chosen one failing;
// the requests are made before, so that only the entry point's own count.
template <typename EntryPoint>
void callCounting(Outcome& out, int64_t failAt, EntryPoint&& call) {
    countNews(failAt);
    try {
        out.result = call();
    } catch (...) {
        out.threw = true;
    }
    out.news = stopCountingNews();
}

struct Operation {
    const char* name;
    std::function<Outcome(const std::string& path, int64_t failAt)> run;
};

Outcome rasterLoad(const std::string& path, int64_t failAt, bool crisp) {
    Outcome out;
    out.pixels.assign(static_cast<size_t>(imageWidth) * imageHeight * 3, 0);
    const test_support::RasterRequest raster =
        test_support::rasterRequest(path, imageWidth, imageHeight, keepRow, &out.pixels, crisp);
    callCounting(out, failAt, [&] { return fltLoad(raster.request.get()); });
    return out;
}

Outcome vectorLoad(const std::string& path, int64_t failAt) {
    Outcome out;
    test_support::Drawing drawing;
    const std::unique_ptr<LoadRequest> request = test_support::vectorRequest(path, drawing.get());
    callCounting(out, failAt, [&] { return fltLoad(request.get()); });
    out.objects = test_support::drawingText(drawing.get(), test_support::Rounding::nineDigits);
    return out;
}

const Operation operations[] = {
    {"antialiased raster load", [](const std::string& path, int64_t n) { return rasterLoad(path, n, false); }},
    {"crisp raster load", [](const std::string& path, int64_t n) { return rasterLoad(path, n, true); }},
    {"vector load", vectorLoad},
};

TEST(NewFailure, EveryFailedNewOfALoadGivesMinus1AndLeavesNothingBehind) {
    const test_support::TempFile file(board);
    for (const Operation& operation : operations) {
        SCOPED_TRACE(operation.name);
        // A first run makes what the kernels make once in a process.
        operation.run(file.path(), 0);
        const int32_t liveBefore = krnTestLiveBlocks();
        const Outcome clean = operation.run(file.path(), 0);
        ASSERT_FALSE(clean.threw);
        ASSERT_EQ(clean.result, 1);
        if (clean.news == 0) GTEST_SKIP() << "the kernels do not take operator new from this program";
        int32_t failures = 0;
        for (int64_t n = 1; n <= clean.news; ++n) {
            SCOPED_TRACE("operator new " + std::to_string(n) + " of " + std::to_string(clean.news));
            const Outcome faulty = operation.run(file.path(), n);
            if (faulty.threw) {
                ADD_FAILURE() << "an exception came out of the entry point";
                continue;
            }
            ASSERT_GE(faulty.news, n) << "the load stopped before the chosen operator new";
            if (faulty.result == 1) {
                EXPECT_TRUE(faulty.pixels == clean.pixels) << "a failure was reported as success";
                EXPECT_TRUE(faulty.objects == clean.objects) << "a failure was reported as success";
            } else if (faulty.result != -1) {
                // The imaging kernel's open, out of memory, gives no handle.
                EXPECT_EQ(faulty.result, -14);
            } else {
                ++failures;
            }
            EXPECT_EQ(krnTestLiveBlocks(), liveBefore);
        }
        EXPECT_GT(failures, 0);
    }
}

}  // namespace
}  // namespace painter_test

// The exported entry points: requests, results, descriptions and the raster path.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "filter/gerber_filter.h"
#include "kernels/result_codes.h"
#include "host/nvimage/nvimage_host.h"
#include "support/drawing.h"
#include "support/module_files.h"
#include "support/packed.h"
#include "support/temp_file.h"

namespace {

const char* const flashFile =
    "%FSLAX24Y24*%\n%MOIN*%\n%ADD10C,0.1*%\nD10*\nX10000Y10000D03*\nX20000Y5000D03*\nM02*\n";
const char* const parametersOnlyFile = "%FSLAX24Y24*%\n%MOIN*%\nG04 nothing drawn*\nM02*\n";
const std::string binaryFile = std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16) + std::string(64, '\x80');

using test_support::Drawing;
using test_support::packed;
using test_support::TempFile;

template <typename T>
std::unique_ptr<T> zeroed() {
    auto value = std::make_unique<T>();
    std::memset(value.get(), 0, sizeof(T));
    return value;
}

struct InfoResult {
    int32_t result;
    FileDescription description;
};

InfoResult describe(const std::string& path, int32_t width = 0, int32_t height = 0, int32_t fitMode = 1) {
    auto request = zeroed<InfoRequest>();
    InfoResult out{};
    std::memset(&out.description, 0xAB, sizeof out.description);
    request->file = krnFileOpen(path.c_str(), krnOpenReadText, krnPermitRead);
    request->description = &out.description;
    request->width = width;
    request->height = height;
    request->fitMode = fitMode;
    request->hostValue200 = 0x11223344;
    request->hostValue204 = 0x55667788;
    out.result = fltInfo(request.get());
    krnFileClose(request->file);
    return out;
}

struct RasterCall {
    int32_t flags;
    int32_t row;
};

struct RasterRecorder {
    std::vector<RasterCall> calls;
    std::vector<std::vector<uint8_t>> rows;
    int32_t stopAt = -1;
};

int32_t NV_CALL recordRasterRow(void* context, BitmapRecord*, const uint8_t* pixels, int32_t flags, int32_t row,
                                int32_t, void* user) {
    auto* recorder = static_cast<RasterRecorder*>(context);
    EXPECT_EQ(user, recorder);
    recorder->calls.push_back({flags, row});
    recorder->rows.emplace_back(pixels, pixels + 12);
    return row == recorder->stopAt ? 0 : 1;
}

int32_t loadRaster(const std::string& path, int32_t width, int32_t height, RasterRecorder& recorder,
                   BitmapRecord* hostBitmap) {
    auto request = zeroed<LoadRequest>();
    request->fileName = path.c_str();
    request->mode = loadModeRaster;
    request->width = width;
    request->height = height;
    request->hostBitmap = hostBitmap;
    request->callback = recordRasterRow;
    request->callbackContext = &recorder;
    request->callbackUser = &recorder;
    request->hostValue6E8 = 0x6E8;
    request->hostValue6EC = 0x6EC;
    return fltLoad(request.get());
}

TEST(FltInfo, DescribesTheRequestedOrDefaultSize) {
    TempFile file(flashFile);
    struct Case {
        int32_t width, height, bytesPerLine, expectedWidth, expectedHeight;
    };
    for (const Case& c : {Case{0, 0, 1200, 400, 400}, Case{-5, 7, 1200, 400, 7}, Case{10, 3, 32, 10, 3}}) {
        SCOPED_TRACE(c.width);
        const InfoResult info = describe(file.path(), c.width, c.height);
        ASSERT_EQ(info.result, resultOk);
        EXPECT_EQ(info.description.format, 169);
        EXPECT_EQ(info.description.width, c.expectedWidth);
        EXPECT_EQ(info.description.height, c.expectedHeight);
        EXPECT_EQ(info.description.bitsPerPixel, 24);
        EXPECT_EQ(info.description.imageBytes, static_cast<uint32_t>(c.bytesPerLine * c.expectedHeight));
        EXPECT_STREQ(info.description.compression, "None");
        EXPECT_EQ(info.description.hostValue40, 1);
        EXPECT_EQ(info.description.hostValue44, 1);
        EXPECT_EQ(info.description.hostValue50, 0x11223344u);
        EXPECT_EQ(info.description.hostValue54, 0x55667788u);
    }
}

// With a fit mode other than 1 the description measures the extents a load
// would have (the two flashes: 1.1 by 0.6 inches) and fits the size to their
// aspect ratio; mode 1 keeps the size. A drawing without area either way
// keeps it too, as the kernel's fit does.
TEST(FltInfo, FitModeFitsTheSizeToTheDrawingsAspectRatio) {
    TempFile flashes(flashFile);
    TempFile dot("%FSLAX24Y24*%\n%MOIN*%\n%ADD10C,0*%\nD10*\nX10000Y10000D03*\nM02*\n");
    struct Case {
        const std::string* path;
        int32_t width, height, fitMode, expectedWidth, expectedHeight;
    };
    const Case cases[] = {
        {&flashes.path(), 300, 200, 1, 300, 200}, {&flashes.path(), 300, 200, 0, 300, 164},
        {&flashes.path(), 300, 200, 2, 300, 164}, {&flashes.path(), 0, 0, 2, 400, 218},
        {&flashes.path(), 100, 1000, 2, 100, 55}, {&dot.path(), 300, 200, 2, 300, 200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << *c.path << " " << c.width << "x" << c.height << " mode " << c.fitMode);
        const InfoResult info = describe(*c.path, c.width, c.height, c.fitMode);
        ASSERT_EQ(info.result, resultOk);
        EXPECT_EQ(info.description.width, c.expectedWidth);
        EXPECT_EQ(info.description.height, c.expectedHeight);
        const int64_t bytesPerLine = (24 * int64_t{c.expectedWidth} + 31) / 32 * 4;
        EXPECT_EQ(info.description.imageBytes, static_cast<uint32_t>(bytesPerLine * c.expectedHeight));
    }
}

// Every allocation of a fitting description fails in turn: each run ends with
// -1, leaves the description as it was and leaks nothing.
TEST(FltInfo, EveryAllocationFailureOfAFitIsReported) {
    TempFile file(flashFile);
    const int32_t before = krnTestAllocationCount();
    ASSERT_EQ(describe(file.path(), 300, 200, 2).result, resultOk);
    const int32_t allocations = krnTestAllocationCount() - before;
    ASSERT_GT(allocations, 0);
    for (int32_t n = 1; n <= allocations; ++n) {
        SCOPED_TRACE(n);
        const int32_t live = krnTestLiveBlocks();
        krnTestFailAllocation(n);
        const InfoResult info = describe(file.path(), 300, 200, 2);
        krnTestFailAllocation(0);
        EXPECT_EQ(krnTestLiveBlocks(), live);
        EXPECT_EQ(info.result, resultOutOfMemory);
        EXPECT_EQ(info.description.format, static_cast<int32_t>(0xABABABAB));
    }
}

TEST(FltInfo, LeavesTheDescriptionUntouchedWhenNothingCanBeDrawn) {
    struct Case {
        std::string content;
        int32_t result;
    };
    for (const Case& c : {Case{parametersOnlyFile, resultNone}, Case{binaryFile, resultNotGerber}}) {
        SCOPED_TRACE(c.result);
        TempFile file(c.content);
        const InfoResult info = describe(file.path());
        EXPECT_EQ(info.result, c.result);
        EXPECT_EQ(info.description.format, static_cast<int32_t>(0xABABABAB));
    }
}

// A description and a load agree on whether a file draws anything, whatever
// its only shape is, and on a file beyond its budget; so does a description
// that fits its size (fit mode 2), which measures the shapes.
TEST(FltInfo, AgreesWithTheLoadOnEveryShape) {
    struct Case {
        const char* what;
        std::string content;
        int32_t result;
    };
    const std::string head = "%FSLAX24Y24*%\n%MOIN*%\n";
    std::string flashes;
    for (int32_t i = 0; i < 200; ++i) flashes += "X0Y0D03*\n";
    const Case cases[] = {
        {"thermal only", head + "%AMT*7,0,0,0.1,0.06,0.02,0*%\n%ADD10T*%\nD10*\nX0Y0D03*\nM02*\n", resultOk},
        {"moire only", head + "%AMM*6,0,0,0.1,0.01,0.01,3,0.005,0.12,0*%\n%ADD10M*%\nD10*\nX0Y0D03*\nM02*\n",
         resultOk},
        {"moire without a ring", head + "%AMM*6,0,0,0.1,0.2,0.01,3,0.005,0.12,0*%\n%ADD10M*%\nD10*\nX0Y0D03*\n",
         resultNone},
        {"huge polygon", head + "%ADD10P,1X150000000*%\nD10*\nX0Y0D03*\nM02*\n", resultOk},
        {"short outline", head + "%AMOUT*4,1,150000000,0,0*%\n%ADD10OUT*%\nD10*\nX0Y0D03*\nM02*\n", resultNone},
        {"outline", head + "%AMOUT*4,1,3,0,0,1,0,1,1,0,0,0*%\n%ADD10OUT*%\nD10*\nX0Y0D03*\nM02*\n", resultOk},
        {"nothing", head + "%ADD10C,0.1*%\nM02*\n", resultNone},
        // 200 flashes of 10,000 vertices from 2 KB are beyond the file's budget.
        {"polygons beyond the budget", head + "%ADD10P,1X10000*%\nD10*\n" + flashes + "M02*\n", resultOverBudget},
        // 40,000 copies of a polygon of 1,000 vertices from 90 bytes.
        {"step and repeat beyond the budget", head + "%SRX200Y200I0.1J0.1*%\n%ADD10P,1X1000*%\nD10*\nX0Y0D03*\n%SR*%\nM02*\n",
         resultOverBudget},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFile file(c.content);
        EXPECT_EQ(describe(file.path()).result, c.result);
        EXPECT_EQ(describe(file.path(), 300, 200, 2).result, c.result) << "fitted";
        Drawing drawing;
        EXPECT_EQ(test_support::loadVectorFile(file.path(), drawing.get()), c.result);
    }
}

TEST(FltLoad, RefusesBadRequests) {
    TempFile file(flashFile);
    auto request = zeroed<LoadRequest>();
    request->fileName = file.path().c_str();
    request->mode = 2;
    EXPECT_EQ(fltLoad(request.get()), resultNotGerber);
    request->mode = loadModeVector;
    EXPECT_EQ(fltLoad(request.get()), resultNoDrawing);
}

TEST(FltLoad, VectorLoadKeepsTheDrawingsLoadStateOnEveryPath) {
    TempFile good(flashFile);
    TempFile empty(parametersOnlyFile);
    TempFile binary(binaryFile);
    struct Case {
        std::string path;
        int32_t result;
    };
    for (const Case& c : {Case{good.path(), resultOk}, Case{empty.path(), resultNone},
                          Case{binary.path(), resultNotGerber}, Case{"/nonexistent/board.gbr", resultCannotOpen}}) {
        SCOPED_TRACE(c.path);
        Drawing drawing;
        drawing.get()->loadState = 0x5A5A;
        EXPECT_EQ(test_support::loadVectorFile(c.path, drawing.get()), c.result);
        EXPECT_EQ(packed(drawing.get()->loadState), 0x5A5A);
    }
}

TEST(FltLoad, RasterLoadDeliversEveryRowTopFirst) {
    TempFile file(flashFile);
    RasterRecorder recorder;
    BitmapRecord host{};
    host.hostState = 77;
    ASSERT_EQ(loadRaster(file.path(), 4, 3, recorder, &host), resultOk);
    ASSERT_EQ(recorder.calls.size(), 3u);
    const int32_t expectedFlags[] = {7, 3, 11};
    for (int32_t i = 0; i < 3; ++i) {
        EXPECT_EQ(recorder.calls[i].row, i);
        EXPECT_EQ(recorder.calls[i].flags, expectedFlags[i]);
    }
    EXPECT_EQ(host.hostState, 1);
    EXPECT_EQ(host.hostValue48, 0x6E8);
    EXPECT_EQ(host.hostValue4C, 0x6EC);
}

TEST(FltLoad, RasterLoadOfOneRowAndAnEarlyStop) {
    TempFile file(flashFile);
    {
        RasterRecorder recorder;
        BitmapRecord host{};
        ASSERT_EQ(loadRaster(file.path(), 4, 1, recorder, &host), resultOk);
        ASSERT_EQ(recorder.calls.size(), 1u);
        EXPECT_EQ(recorder.calls[0].flags, 15);
    }
    {
        RasterRecorder recorder;
        recorder.stopAt = 1;
        BitmapRecord host{};
        EXPECT_EQ(loadRaster(file.path(), 4, 3, recorder, &host), 0);
        EXPECT_EQ(recorder.calls.size(), 2u);
    }
}

TEST(FltLoad, RasterLoadReportsAnImpossibleBitmap) {
    TempFile file(flashFile);
    RasterRecorder recorder;
    BitmapRecord host{};
    EXPECT_EQ(loadRaster(file.path(), 100000, 100000, recorder, &host), resultOutOfMemory);
    EXPECT_TRUE(recorder.calls.empty());
}

// Every allocation of a load fails in turn: each run ends with -1 and leaks nothing.
TEST(FltLoad, EveryAllocationFailureIsReportedWithoutLeaks) {
    TempFile file(flashFile);
    for (int32_t mode : {loadModeRaster, loadModeVector}) {
        auto run = [&]() {
            Drawing drawing;
            RasterRecorder recorder;
            BitmapRecord host{};
            return mode == loadModeVector ? test_support::loadVectorFile(file.path(), drawing.get())
                                          : loadRaster(file.path(), 4, 2, recorder, &host);
        };
        const int32_t before = krnTestAllocationCount();
        ASSERT_EQ(run(), resultOk);
        const int32_t allocations = krnTestAllocationCount() - before;
        for (int32_t n = 1; n <= allocations; ++n) {
            SCOPED_TRACE(testing::Message() << "mode " << mode << ", allocation " << n);
            const int32_t live = krnTestLiveBlocks();
            krnTestFailAllocation(n);
            const int32_t result = run();
            krnTestFailAllocation(0);
            EXPECT_EQ(krnTestLiveBlocks(), live);
            EXPECT_EQ(result, resultOutOfMemory);
        }
    }
}

TEST(DllMain, ReturnsTrue) { EXPECT_EQ(DllMain(nullptr, 1, nullptr), 1); }

}  // namespace

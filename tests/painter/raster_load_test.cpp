// Gerber files loaded through fltLoad's raster mode, as a host receives them:
// the colours at chosen points of the delivered rows, painted crisp.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "filter/gerber_filter.h"
#include "painter/painting.h"
#include "support/module_files.h"
#include "support/temp_file.h"

namespace painter_test {
namespace {

using test_support::TempFile;

struct Rows {
    Image image;
    int32_t received = 0;
};

int32_t NV_CALL collectRow(void* context, BitmapRecord*, const uint8_t* pixels, int32_t, int32_t row, int32_t,
                           void*) {
    auto* rows = static_cast<Rows*>(context);
    Image& image = rows->image;
    if (row < 0 || row >= image.height) return -9;
    for (int32_t x = 0; x < image.width; ++x) {
        const uint8_t* bgr = pixels + 3 * x;
        image.pixels[static_cast<size_t>(row) * image.width + x] =
            uint32_t{bgr[2]} | uint32_t{bgr[1]} << 8 | uint32_t{bgr[0]} << 16;
    }
    ++rows->received;
    return 1;
}

// The delivered rows, the first one at the top.
Image loadRaster(const std::string& gerber, int32_t width, int32_t height) {
    TempFile file(gerber);
    Rows rows;
    rows.image.width = width;
    rows.image.height = height;
    rows.image.pixels.assign(static_cast<size_t>(width) * height, 0xFFFFFFFF);
    EXPECT_EQ(test_support::loadRasterFile(file.path(), width, height, collectRow, &rows, true), 1);
    EXPECT_EQ(rows.received, height);
    return rows.image;
}

struct Probe {
    int32_t x;
    int32_t y;
    uint32_t colour;
};

struct LoadedScene {
    const char* name;
    const char* body;   // statements after the inch header
    int32_t width;
    int32_t height;
    std::vector<Probe> probes;
};

// Every scene's drawing is fitted into its image; the comments give the
// Gerber point (inches) each probe looks at.
const LoadedScene loadedScenes[] = {
    {"FlashLandsWhereItsCoordinatesSay",
     "%ADD10C,0.2*%\nD10*\nX0Y0D03*\nX10000Y10000D03*\n",
     120, 120,
     {{110, 10, dark},       // (1, 1)
      {10, 110, dark},       // (0, 0)
      {10, 10, clear},       // (0, 1)
      {110, 110, clear}}},   // (1, 0)
    {"HoleShowsTheBackground",
     "%ADD10C,0.5X0.2*%\nD10*\nX0Y0D03*\n",
     100, 100,
     {{50, 50, clear},       // (0, 0) in the hole
      {50, 20, dark}}},      // (0, 0.15) on the pad
    {"ClearFlashOverADarkOneShowsTheBackground",
     "%ADD10R,1.0X1.0*%\n%ADD11C,0.4*%\nD10*\nX0Y0D03*\n%LPC*%\nD11*\nX0Y0D03*\n",
     100, 100,
     {{50, 50, clear}, {10, 10, dark}, {90, 90, dark}}},
    {"RegionFillsInsideItsContourOnly",
     "G36*\nX0Y0D02*\nX10000Y0D01*\nX0Y10000D01*\nX0Y0D01*\nG37*\n",
     100, 100,
     {{20, 80, dark},        // (0.2, 0.2)
      {80, 20, clear}}},     // (0.8, 0.8)
    {"RegionArcBoundsItsQuarterDisc",
     "G75*\nG36*\nX0Y0D02*\nX10000Y0D01*\nG03X0Y10000I-10000J0D01*\nG01*\nX0Y0D01*\nG37*\n",
     100, 100,
     {{60, 40, dark},        // (0.6, 0.6) inside the arc, outside its chord
      {82, 18, clear}}},     // (0.82, 0.82) beyond the arc
    {"MacroRectangleTurnedCoversTheDiagonal",
     "%AMTURNED*21,1,1.0,0.2,0,0,45*%\n%ADD10TURNED*%\nD10*\nX0Y0D03*\n",
     100, 100,
     {{85, 15, dark},        // (0.3, 0.3)
      {15, 85, dark},        // (-0.3, -0.3)
      {91, 50, clear},       // (0.35, 0) on the unturned long side
      {50, 9, clear}}},      // (0, 0.35)
};

class LoadedSceneTest : public ::testing::TestWithParam<LoadedScene> {};

void PrintTo(const LoadedScene& scene, std::ostream* out) { *out << scene.name; }

TEST_P(LoadedSceneTest, PaintsTheExpectedColours) {
    const LoadedScene& scene = GetParam();
    const Image image =
        loadRaster(std::string("%FSLAX24Y24*%\n%MOIN*%\n") + scene.body + "M02*\n", scene.width, scene.height);
    for (const Probe& probe : scene.probes) {
        SCOPED_TRACE(testing::Message() << "at " << probe.x << "," << probe.y);
        EXPECT_EQ(image.at(probe.x, probe.y), probe.colour);
    }
}

INSTANTIATE_TEST_SUITE_P(Files, LoadedSceneTest, ::testing::ValuesIn(loadedScenes),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(RasterLoad, ThinTraceIsAOnePixelHairline) {
    // A trace of 10 mil has a pen of no whole unit, painted one pixel wide.
    const Image image = loadRaster(
        "%FSLAX24Y24*%\n%MOIN*%\n%ADD10C,0.01*%\n%ADD11C,0.1*%\nD11*\nX0Y0D03*\nX10000Y10000D03*\n"
        "D10*\nX0Y5000D02*\nX10000Y5000D01*\nM02*\n",
        101, 101);
    int32_t lit = 0;
    for (int32_t y = 0; y < image.height; ++y) lit += image.at(50, y) != clear;
    EXPECT_EQ(lit, 1);
}

}  // namespace
}  // namespace painter_test

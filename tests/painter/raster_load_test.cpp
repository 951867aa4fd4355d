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

// Strokes are as wide as their apertures: each row draws a track across the
// middle of an inch framed by two dots of a thousandth (so 200 pixels to
// the inch), and counts the lit pixels across it where the old whole-inch
// pens drew one-pixel hairlines.
TEST(RasterLoad, StrokesAreAsWideAsTheirApertures) {
    struct Row {
        const char* name;
        const char* body;   // the track's statements
        bool across;        // count along the column x = 0.5 (a row y = 0.5 when false)
        int32_t pixels;     // lit pixels across the track
    };
    const Row rows[] = {
        {"hairline aperture", "%ADD10C,0.001*%\nD10*\nX1000Y5000D02*\nX9000Y5000D01*\n", true, 1},
        {"round aperture", "%ADD10C,0.1*%\nD10*\nX1000Y5000D02*\nX9000Y5000D01*\n", true, 20},
        {"round aperture, slanted", "%ADD10C,0.1*%\nD10*\nX1000Y1000D02*\nX9000Y9000D01*\n", false, 28},
        {"round aperture along an arc, both sides of a full turn",
         "%ADD10C,0.1*%\nD10*\nG75*\nX5000Y2000D02*\nG03X5000Y2000I0J3000D01*\n", true, 40},
        {"obround aperture: its X size", "%ADD10O,0.1X0.3*%\nD10*\nX1000Y5000D02*\nX9000Y5000D01*\n", true, 20},
        {"polygon aperture: its size", "%ADD10P,0.1X6*%\nD10*\nX1000Y5000D02*\nX9000Y5000D01*\n", true, 20},
        {"rectangle along X: its Y size", "%ADD10R,0.3X0.1*%\nD10*\nX1000Y5000D02*\nX9000Y5000D01*\n", true, 20},
        {"rectangle along Y: its X size", "%ADD10R,0.3X0.1*%\nD10*\nX5000Y1000D02*\nX5000Y9000D01*\n", false, 60},
        {"draw of no length: the round dot", "%ADD10C,0.2*%\nD10*\nX5000Y5000D02*\nX5000Y5000D01*\n", true, 40},
        {"draw of no length: the rectangle",
         "%ADD10R,0.3X0.1*%\nD10*\nX5000Y5000D02*\nX5000Y5000D01*\n", false, 60},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const Image image = loadRaster(std::string("%FSLAX24Y24*%\n%MOIN*%\n%ADD20C,0.001*%\nD20*\nX0Y0D03*\n"
                                                   "X10000Y10000D03*\n") +
                                           row.body + "M02*\n",
                                       201, 201);
        int32_t lit = 0;
        for (int32_t k = 0; k < image.height; ++k) lit += (row.across ? image.at(100, k) : image.at(k, 100)) != clear;
        EXPECT_NEAR(lit, row.pixels, 1);
    }
}

}  // namespace
}  // namespace painter_test

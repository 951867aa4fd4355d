// The example board rendered by gerbertool and by gerbv, an independent
// Gerber viewer, over the same window of the board: both agree on the pads,
// the pour, its cut-outs and the holes. Traces are left out, since their pens
// are whole drawing units here and hairlines are painted instead.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "support/png_reader.h"
#include "support/run_program.h"
#include "support/temp_file.h"

namespace {

const std::string exampleBoard = std::string(GF_SOURCE_DIR) + "/examples/board.gbr";
// The board's outline is 2.0 by 1.4 inches from the origin; 200 dots to the inch.
constexpr double dotsPerInch = 200;
constexpr double boardHeight = 1.4;

using test_support::PngImage;
using test_support::TempFile;

bool painted(const PngImage& image, double x, double y) {
    const int column = static_cast<int>(std::floor(x * dotsPerInch));
    const int row = static_cast<int>(std::floor((boardHeight - y) * dotsPerInch));
    const test_support::Pixel pixel = image.at(column, row);
    return pixel.red > 64 || pixel.green > 64 || pixel.blue > 64;
}

struct Probe {
    const char* what;
    double x;   // inches
    double y;
    bool painted;
};

const Probe probes[] = {
    {"pour", 1.5, 0.15, true},
    {"pour near its rounded corner", 1.85, 0.55, true},
    {"beyond the rounded corner", 1.88, 0.78, false},
    {"window cut out of the pour", 1.58, 0.3, false},
    {"rounded pad in the window", 1.675, 0.325, true},
    {"hole of the thermal pad", 1.4, 0.4, false},
    {"ring of the thermal pad", 1.426, 0.4, true},
    {"hole of U1 pin 1", 0.3, 0.85, false},
    {"corner of U1 pin 1", 0.328, 0.878, true},
    {"ring of U1 pin 2", 0.327, 0.75, true},
    {"hole of U1 pin 2", 0.3, 0.75, false},
    {"octagonal header pad", 0.2, 0.25, true},
    {"SOIC pad", 1.35, 1.2, true},
    {"between SOIC pads", 1.35, 1.225, false},
    {"R1 pad", 0.95, 1.15, true},
    {"mounting pad", 0.25, 1.1, true},
    {"mounting hole", 0.2, 1.1, false},
    {"bare board", 0.45, 0.7, false},
};

TEST(GerbvComparison, BothPaintTheSamePadsPourAndHoles) {
    if (!test_support::haveProgram("gerbv")) GTEST_SKIP() << "gerbv is not installed";
    TempFile ours("", ".png");
    TempFile theirs("", ".png");
    ASSERT_EQ(test_support::runCommand(test_support::builtProgram("gerbertool") + " render " + exampleBoard +
                                       " -o " + ours.path() + " --size 400x280 --no-antialias"),
              0);
    ASSERT_EQ(test_support::runCommand("gerbv -x png -B 0 -O 0x0 -W 2x1.4 -D 200 -o " + theirs.path() + " " +
                                       exampleBoard + " >/dev/null 2>&1"),
              0);
    const PngImage ourImage = test_support::readPng(ours.path());
    const PngImage theirImage = test_support::readPng(theirs.path());
    ASSERT_FALSE(ourImage.empty());
    ASSERT_FALSE(theirImage.empty());
    ASSERT_EQ(theirImage.width, 400);
    ASSERT_EQ(theirImage.height, 280);
    for (const Probe& probe : probes) {
        SCOPED_TRACE(probe.what);
        EXPECT_EQ(painted(theirImage, probe.x, probe.y), probe.painted) << "gerbv";
        EXPECT_EQ(painted(ourImage, probe.x, probe.y), probe.painted) << "gerbertool";
    }
}

}  // namespace

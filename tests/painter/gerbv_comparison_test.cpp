// The example board rendered by gerbertool and by gerbv, an independent
// Gerber viewer, over the same window of the board: both agree on the pads,
// the pour, its cut-outs and the holes. Traces are left out, since their pens
// are whole drawing units here and hairlines are painted instead.
#include <gtest/gtest.h>

#include <cairo.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>

#include "filter/test_files.h"

namespace {

const std::string exampleBoard = std::string(GF_SOURCE_DIR) + "/examples/board.gbr";
// The board's outline is 2.0 by 1.4 inches from the origin; 200 dots to the inch.
constexpr double dotsPerInch = 200;
constexpr double boardHeight = 1.4;

struct SurfaceDeleter {
    void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
};
using Png = std::unique_ptr<cairo_surface_t, SurfaceDeleter>;

bool painted(cairo_surface_t* image, double x, double y) {
    const int column = static_cast<int>(std::floor(x * dotsPerInch));
    const int row = static_cast<int>(std::floor((boardHeight - y) * dotsPerInch));
    const unsigned char* pixel =
        cairo_image_surface_get_data(image) + row * cairo_image_surface_get_stride(image) + 4 * column;
    return pixel[0] > 64 || pixel[1] > 64 || pixel[2] > 64;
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
    if (std::system("command -v gerbv >/dev/null 2>&1") != 0) GTEST_SKIP() << "gerbv is not installed";
    TempFile ours("", ".png");
    TempFile theirs("", ".png");
    ASSERT_EQ(std::system((std::string(GF_BINARY_DIR) + "/gerbertool render " + exampleBoard + " -o " + ours.path() +
                           " --size 400x280 --no-antialias")
                              .c_str()),
              0);
    ASSERT_EQ(std::system(("gerbv -x png -B 0 -O 0x0 -W 2x1.4 -D 200 -o " + theirs.path() + " " + exampleBoard +
                           " >/dev/null 2>&1")
                              .c_str()),
              0);
    Png ourImage(cairo_image_surface_create_from_png(ours.path().c_str()));
    Png theirImage(cairo_image_surface_create_from_png(theirs.path().c_str()));
    ASSERT_EQ(cairo_surface_status(ourImage.get()), CAIRO_STATUS_SUCCESS);
    ASSERT_EQ(cairo_surface_status(theirImage.get()), CAIRO_STATUS_SUCCESS);
    ASSERT_EQ(cairo_image_surface_get_width(theirImage.get()), 400);
    ASSERT_EQ(cairo_image_surface_get_height(theirImage.get()), 280);
    for (const Probe& probe : probes) {
        SCOPED_TRACE(probe.what);
        EXPECT_EQ(painted(theirImage.get(), probe.x, probe.y), probe.painted) << "gerbv";
        EXPECT_EQ(painted(ourImage.get(), probe.x, probe.y), probe.painted) << "gerbertool";
    }
}

}  // namespace

// Flashes of apertures with a hole: one polygon of the outer shape's loop and
// the hole's, which covers exactly the outer shape less the hole, and which
// the writer's recogniser takes back to the aperture it came from.
#include <cmath>
#include <memory>
#include <string>

#include "builder_support.h"
#include "filter/gerber_filter.h"
#include "kernels/hole_outline.h"
#include "kernels/object_types.h"
#include "support/module_files.h"

namespace builder_test {
namespace {

using hole_outline::Hole;
using hole_outline::Outer;

// Whether (x, y), relative to the centre, lies inside the aperture's outer
// shape (by the true curves) and outside its hole, at least `margin` from
// every edge; 0 inside, 1 outside, -1 too close to tell.
int32_t trueShape(char shape, const std::vector<double>& m, double x, double y, double margin) {
    auto classify = [margin](double distanceInside) {
        if (distanceInside > margin) return 0;
        if (distanceInside < -margin) return 1;
        return -1;
    };
    // Signed distance inside the outer shape (positive inside).
    double outer = 0.0;
    int32_t holeAt = 0;
    switch (shape) {
    case 'C':
        outer = m[0] / 2 - std::hypot(x, y);
        holeAt = 1;
        break;
    case 'R':
        outer = std::min(m[0] / 2 - std::fabs(x), m[1] / 2 - std::fabs(y));
        holeAt = 2;
        break;
    case 'O': {
        const double r = std::min(m[0], m[1]) / 2;
        const double sx = m[0] / 2 - r;
        const double sy = m[1] / 2 - r;
        outer = r - std::hypot(std::max(0.0, std::fabs(x) - sx), std::max(0.0, std::fabs(y) - sy));
        holeAt = 2;
        break;
    }
    default: {
        const int32_t n = static_cast<int32_t>(m[1]);
        const double first = (m.size() > 2 ? m[2] : 0.0) * M_PI / 180;
        const double apothem = m[0] / 2 * std::cos(M_PI / n);
        outer = 1e300;
        for (int32_t i = 0; i < n; ++i) {
            const double normal = first + 2 * M_PI * (i + 0.5) / n;
            outer = std::min(outer, apothem - (x * std::cos(normal) + y * std::sin(normal)));
        }
        holeAt = 3;
        break;
    }
    }
    double hole = 0.0;  // signed distance inside the hole
    if (m.size() == static_cast<size_t>(holeAt) + 1) {
        hole = m[holeAt] / 2 - std::hypot(x, y);
    } else {
        double hx = x;
        double hy = y;
        if (shape == 'P' && m.size() > 2) {
            // A polygon's rectangular hole turns with it.
            const double a = -m[2] * M_PI / 180;
            hx = x * std::cos(a) - y * std::sin(a);
            hy = x * std::sin(a) + y * std::cos(a);
        }
        hole = std::min(m[holeAt] / 2 - std::fabs(hx), m[holeAt + 1] / 2 - std::fabs(hy));
    }
    return classify(std::min(outer, -hole));
}

struct HoleRow {
    const char* name;
    char shape;
    std::vector<double> modifiers;
    Outer outer;
    Hole hole;
    bool recognised;
};

const HoleRow holeRows[] = {
    {"circle, round hole", 'C', {0.5, 0.25}, Outer::circle, Hole::circle, true},
    {"circle, square hole", 'C', {0.5, 0.2, 0.1}, Outer::circle, Hole::rectangle, true},
    {"rectangle, round hole", 'R', {0.5, 0.3, 0.1}, Outer::rectangle, Hole::circle, true},
    {"rectangle, rectangular hole", 'R', {0.5, 0.3, 0.2, 0.1}, Outer::rectangle, Hole::rectangle, true},
    {"wide obround, round hole", 'O', {0.3, 0.1, 0.05}, Outer::wideObround, Hole::circle, true},
    {"tall obround, rectangular hole", 'O', {0.1, 0.3, 0.05, 0.2}, Outer::tallObround, Hole::rectangle, true},
    {"round obround, round hole", 'O', {0.2, 0.2, 0.1}, Outer::wideObround, Hole::circle, true},
    {"hexagon, round hole", 'P', {0.5, 6, 0, 0.2}, Outer::polygon, Hole::circle, true},
    {"turned triangle, round hole", 'P', {1.0, 3, 100, 0.3}, Outer::polygon, Hole::circle, true},
    {"turned decagon, turned square hole", 'P', {0.04, 10, 25, 0.025, 0.025}, Outer::polygon, Hole::rectangle, false},
};

class HoleFlashTest : public DrawingTest, public ::testing::WithParamInterface<HoleRow> {};

TEST_P(HoleFlashTest, OnePolygonOfTheShapeLessItsHole) {
    const HoleRow& row = GetParam();
    builder.resolution = 1e-5;
    TestAperture aperture(row.shape, std::initializer_list<double>{});
    aperture.values = row.modifiers;
    aperture.node.modifierCount = static_cast<int32_t>(aperture.values.size());
    aperture.node.modifiers = aperture.values.data();
    const double cx = 3.25;
    const double cy = -1.5;
    ASSERT_EQ(perform(flashAt(cx, cy, aperture.current)), 1);
    const auto read = objects();
    ASSERT_EQ(read.size(), 1u);
    ASSERT_EQ(read[0].type, OBJECT_POLYGON);
    const std::vector<VectorPoint>& points = read[0].points;

    // The picture: a grid of samples over the shape, each inside the polygon
    // exactly where it lies in the shape and not in its hole.
    const double reach = row.modifiers[0] > (row.shape == 'P' ? 0 : row.modifiers[1]) ? row.modifiers[0]
                                                                                         : row.modifiers[1];
    int32_t checked = 0;
    for (int32_t i = -40; i <= 40; ++i) {
        for (int32_t j = -40; j <= 40; ++j) {
            const double x = reach * 0.6 * i / 40;
            const double y = reach * 0.6 * j / 40;
            const int32_t expected = trueShape(row.shape, row.modifiers, x, y, reach * 2e-3);
            if (expected < 0) continue;
            ++checked;
            EXPECT_EQ(insideEvenOdd(points, cx + x, cy + y), expected == 0) << x << ", " << y;
        }
    }
    EXPECT_GT(checked, 4000);

    hole_outline::HoleOutline outline = {};
    const bool recognised = hole_outline::recogniseOutline(points.data(), static_cast<int32_t>(points.size()), &outline);
    ASSERT_EQ(recognised, row.recognised);
    if (!recognised) return;
    EXPECT_EQ(outline.outer, row.outer);
    EXPECT_EQ(outline.hole, row.hole);
    EXPECT_EQ(outline.centre.x, cx);
    EXPECT_EQ(outline.centre.y, cy);
    const hole_outline::ApertureSizes sizes = hole_outline::apertureSizes(outline);
    const std::vector<double>& m = row.modifiers;
    const size_t holeAt = row.shape == 'C' ? 1 : row.shape == 'P' ? 3 : 2;
    EXPECT_NEAR(sizes.outerX, m[0], 1e-12);
    if (row.shape == 'R' || row.shape == 'O') {
        EXPECT_NEAR(sizes.outerY, m[1], 1e-12);
    }
    if (row.shape == 'P') {
        const double step = 360.0 / m[1];
        EXPECT_NEAR(std::remainder(sizes.degrees - m[2], step), 0.0, 1e-9);
    }
    EXPECT_NEAR(sizes.holeX, m[holeAt], 1e-12);
    if (m.size() > holeAt + 1) {
        EXPECT_NEAR(sizes.holeY, m[holeAt + 1], 1e-12);
    }
}

INSTANTIATE_TEST_SUITE_P(Holes, HoleFlashTest, ::testing::ValuesIn(holeRows), rowTestName<HoleRow>);

// A polygon a host made that is not such a flash is not taken for one: a
// point moved by one unit in its last place breaks the recognition.
TEST_F(DrawingTest, ANearlyHoledPolygonIsNotRecognised) {
    TestAperture aperture('C', {0.5, 0.25});
    ASSERT_EQ(perform(flashAt(0, 0, aperture.current)), 1);
    std::vector<VectorPoint> points = objects().at(0).points;
    hole_outline::HoleOutline outline = {};
    ASSERT_TRUE(hole_outline::recogniseOutline(points.data(), static_cast<int32_t>(points.size()), &outline));
    for (const size_t i : {size_t{1}, points.size() / 2, points.size() - 3}) {
        SCOPED_TRACE(i);
        std::vector<VectorPoint> moved = points;
        moved[i].y = std::nextafter(moved[i].y, 1.0);
        EXPECT_FALSE(hole_outline::recogniseOutline(moved.data(), static_cast<int32_t>(moved.size()), &outline));
    }
}

// A hole leaves what lies below it as it was: a flash with a hole over a dark
// region keeps the region dark in the hole, where it used to erase it.
// So does the exposure-off circle of a donut macro over the same region.
TEST_F(DrawingTest, WhatLiesBelowAHoleShowsThrough) {
    for (const char* file : {"hole_over_region.gbr", "macro_hole_over_region.gbr"}) {
        SCOPED_TRACE(file);
        const std::string path = std::string(GF_SOURCE_DIR) + "/tests/builder/files/" + file;
        test_support::RasterRows pixels;
        ASSERT_EQ(test_support::loadRasterRows(path, 40, 40, &pixels), 1);
        ASSERT_EQ(pixels.rows.size(), 40u);
        auto red = [&](int32_t x, int32_t y) { return pixels.red(x, y); };
        // The square region fills the picture; the ring of the flash is dark as
        // well, and so is its hole in the middle.
        EXPECT_EQ(red(20, 20), 200) << "the hole shows the region below";
        EXPECT_EQ(red(20, 10), 200);
        EXPECT_EQ(red(2, 2), 200);
    }
}

}  // namespace
}  // namespace builder_test

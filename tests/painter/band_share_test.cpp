// Bands of an image gather only their share of each path, and paint the
// pixels they would paint from the whole path.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <numeric>
#include <string>
#include <vector>

#include "host/nvvector/nvvector_host.h"
#include "host/nvvector/painter.h"
#include "kernels/portable_math.h"
#include "kernels/stroke_outline.h"
#include "painter/painting.h"
#ifndef _WIN32
#include "host/nvvector/painter_cairo.h"
#ifdef NVVECTOR_AGG
#include "host/nvvector/painter_agg.h"
#endif
#endif

namespace painter_test {
namespace {

constexpr double pi = 3.14159265358979323846;

struct Painted {
    std::vector<uint32_t> pixels;
    std::vector<size_t> gathered;   // path elements per band
};

// A rasteriser the bands may be painted with.
struct Rasteriser {
    const char* name;
    nvvector::MakeBandBackend make;   // empty: this build's image backend
};

// The band counts each scene is painted in. Under Wine, GDI+ widens a wide
// pen's path again in every band, and the whole paths in 60 bands took
// minutes of CPU time for one scene; the Windows build paints two counts that
// still put band edges across every scene's shapes.
std::vector<int32_t> bandCounts() {
#ifdef _WIN32
    return {2, 7};
#else
    return {1, 2, 7, 15, 60};
#endif
}

// Every rasteriser this build has for images: cairo and, where installed,
// AGG (whichever of them paints images, crisp or antialiased), or the
// platform's own.
std::vector<Rasteriser> rasterisers() {
#ifdef _WIN32
    return {{"the platform's", {}}};
#else
    std::vector<Rasteriser> all = {{"cairo", nvvector::makeCairoImageBackend}};
#ifdef NVVECTOR_AGG
    all.push_back({"AGG", nvvector::makeAggImageBackend});
#endif
    return all;
#endif
}

// Paints the whole image as the area in `bands` bands, the paths cut to each
// band's share or whole, through the rasteriser (none: this build's).
Painted paintBands(DrawingRecord* drawing, int32_t width, int32_t height, bool crisp, int32_t bands, bool cut,
                   const nvvector::MakeBandBackend& rasteriser = {}) {
    Painted painted;
    painted.pixels.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
    const nvvector::PaintArea area = {0, 0, static_cast<double>(width), static_cast<double>(height)};
    nvvector::ImageBands how;
    how.count = bands;
    how.cutPaths = cut;
    how.gathered = &painted.gathered;
    how.makeBackend = rasteriser;
    EXPECT_EQ(nvvector::paintDrawingOnPixels(reinterpret_cast<unsigned char*>(painted.pixels.data()), width, height,
                                             width * 4, drawing, area, !crisp, how),
              1);
    return painted;
}

// A deterministic sequence of numbers in [0, 1).
class Numbers {
public:
    double next() {
        state_ = state_ * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<double>(state_ >> 11) / 9007199254740992.0;
    }

private:
    uint64_t state_ = 12345;
};

// A polygon up and down the drawing's height many times: `columns` strips of
// `pointsPerSide` points up one side and down the other.
std::vector<VectorPoint> tallZigzag(int32_t columns, int32_t pointsPerSide, double height) {
    std::vector<VectorPoint> points;
    for (int32_t column = 0; column < columns; ++column) {
        const double x = column * 2.0;
        for (int32_t i = 0; i < pointsPerSide; ++i) points.push_back(at(x, height * i / (pointsPerSide - 1)));
        for (int32_t i = pointsPerSide - 1; i >= 0; --i) points.push_back(at(x + 1, height * i / (pointsPerSide - 1)));
    }
    return points;
}

// A tall polygon of 20,000 points (4,000 on Windows, where GDI+ under Wine
// took a minute to paint the whole of the larger one in every band) painted
// in 15 bands: each band gathers about its fifteenth of it (a band's rows and
// the few rows around them that a rasteriser looks at), not the whole polygon
// as it did.
TEST(BandShare, EachBandGathersOnlyItsShareOfATallPolygon) {
    constexpr int32_t bands = 15;
    constexpr int32_t width = 100;
    constexpr int32_t height = 1500;
#ifdef _WIN32
    constexpr int32_t pointsPerSide = 200;
#else
    constexpr int32_t pointsPerSide = 1000;
#endif
    const std::vector<VectorPoint> points = tallZigzag(10, pointsPerSide, 1500);
    TestDrawing drawing;
    drawing.polygon(points);
    for (const bool crisp : {false, true}) {
        SCOPED_TRACE(crisp ? "crisp" : "antialiased");
        const Painted whole = paintBands(drawing.get(), width, height, crisp, bands, false);
        const Painted cut = paintBands(drawing.get(), width, height, crisp, bands, true);
        ASSERT_EQ(whole.gathered.size(), static_cast<size_t>(bands));
        ASSERT_EQ(cut.gathered.size(), static_cast<size_t>(bands));
        // The polygon and its close.
        const size_t polygon = points.size() + 1;
        for (size_t band = 0; band < whole.gathered.size(); ++band) EXPECT_EQ(whole.gathered[band], polygon);
        // A band of 100 rows keeps the points of its rows and a margin of
        // ten rows each side (hairline outline), and a few points for each
        // of the twenty sides that leave it.
        for (size_t band = 0; band < cut.gathered.size(); ++band) {
            SCOPED_TRACE("band " + std::to_string(band));
            EXPECT_LE(cut.gathered[band], polygon / bands * 12 / 10 + 20 * 2 * 6);
        }
        const size_t total = std::accumulate(cut.gathered.begin(), cut.gathered.end(), size_t{0});
        EXPECT_LE(total, polygon * 3 / 2);
        EXPECT_TRUE(cut.pixels == whole.pixels);
    }
}

// Drawings whose paths leave and enter bands in every way a cut meets:
// fills and strokes (thin and wide pens, sharp turns near the bands' edges),
// curves, lines along the axes, points repeated at a run's ends, figures
// that start beyond a band, strokes long enough to be painted in parts,
// arcs, round-pen lines and penned shapes, stroke outlines painted as their
// round shapes, and a window that shows only part of the drawing (runs
// beyond its left and right sides).
struct CutScene {
    const char* name;
    std::function<void(TestDrawing&)> build;
};

std::vector<VectorPoint> spiral(int32_t turns, int32_t pointsPerTurn, double radius) {
    std::vector<VectorPoint> points;
    for (int32_t i = 0; i < turns * pointsPerTurn; ++i) {
        const double angle = 2 * pi * i / pointsPerTurn;
        const double r = radius * (1 - 0.5 * i / (turns * pointsPerTurn));
        points.push_back(at(50 + r * std::cos(angle), 150 + r * std::sin(angle)));
    }
    return points;
}

std::vector<VectorPoint> randomWalk(int32_t count, double step, uint64_t skip) {
    Numbers numbers;
    for (uint64_t i = 0; i < skip; ++i) numbers.next();
    std::vector<VectorPoint> points;
    double x = 50, y = 150;
    for (int32_t i = 0; i < count; ++i) {
        x = std::clamp(x + (numbers.next() - 0.5) * step, -20.0, 120.0);
        y = std::clamp(y + (numbers.next() - 0.5) * step * 6, -20.0, 320.0);
        points.push_back(at(x, y));
    }
    return points;
}

// The outline polygon of a round pen's stroke along a line, and along an arc
// (degrees, counter-clockwise; a full turn at 360 or more).
std::vector<VectorPoint> lineOutline(double x1, double y1, double x2, double y2, double halfWidth) {
    constexpr int32_t capPieces = 16;
    std::vector<VectorPoint> points(static_cast<size_t>(stroke_outline::segmentPointCount(capPieces)));
    EXPECT_TRUE(stroke_outline::writeSegmentOutline(
        stroke_outline::segmentOutline({x1, y1}, {x2, y2}, halfWidth, capPieces), points.data()));
    return points;
}

std::vector<VectorPoint> arcOutline(double x, double y, double radius, double halfWidth, double start, double sweep,
                                    int32_t arcPieces) {
    const bool fullTurn = sweep >= 360;
    const int32_t capPieces = fullTurn ? 1 : 16;
    const auto direction = [](double degrees) {
        const portable::SinCos turn = portable::sinCos(degrees * pi / 180);
        return stroke_outline::Point{turn.cos, turn.sin};
    };
    std::vector<VectorPoint> points(static_cast<size_t>(stroke_outline::arcPointCount(capPieces, arcPieces)));
    EXPECT_TRUE(stroke_outline::writeArcOutline(
        stroke_outline::arcOutline({x, y}, radius, halfWidth, direction(start), direction(start + sweep), fullTurn,
                                   capPieces, arcPieces),
        points.data()));
    return points;
}

const CutScene cutScenes[] = {
    {"SpiralRegion", [](TestDrawing& d) { d.polygon(spiral(30, 400, 45)); }},
    {"TallZigzagRegion", [](TestDrawing& d) { d.polygon(tallZigzag(8, 300, 300)); }},
    {"StaircaseRegion",
     [](TestDrawing& d) {
         std::vector<VectorPoint> points;
         for (int32_t i = 0; i < 300; ++i) {
             points.push_back(at(10 + (i % 2) * 30, i));
             points.push_back(at(10 + ((i + 1) % 2) * 30, i));
         }
         points.push_back(at(90, 300));
         points.push_back(at(90, 0));
         d.polygon(points);
     }},
    {"RepeatedPoints",
     [](TestDrawing& d) {
         std::vector<VectorPoint> points;
         for (const VectorPoint& p : spiral(6, 200, 45)) {
             points.push_back(p);
             if (static_cast<int32_t>(p.y) % 7 == 0) points.push_back(p);
             if (static_cast<int32_t>(p.y) % 11 == 0) points.insert(points.end(), 3, at(p.x, p.y + 1e-9));
         }
         d.polygon(points);
     }},
    {"WidePenWalk", [](TestDrawing& d) { d.pointList(OBJECT_POLYLINE, randomWalk(3000, 8, 0), 6); }},
    {"ThinPenWalk", [](TestDrawing& d) { d.pointList(OBJECT_CLOSED_POLYLINE, randomWalk(3000, 8, 7), 0); }},
    {"WidePenLongZigzag",
     [](TestDrawing& d) {
         // Longer than a stroke part, crossing every band many times.
         std::vector<VectorPoint> points;
         for (int32_t i = 0; i < 7000; ++i) points.push_back(at(i * 0.014, (i / 7) % 2 == 0 ? 310 - i % 7 : -5 + i % 7));
         d.pointList(OBJECT_POLYLINE, points, 4);
     }},
    {"Beziers",
     [](TestDrawing& d) {
         std::vector<VectorPoint> points = randomWalk(3001, 20, 3);
         d.pointList(OBJECT_POLYBEZIER, points, 1);
     }},
    {"PathOfFigures",
     [](TestDrawing& d) {
         std::vector<VectorPoint> points = randomWalk(4000, 10, 5);
         std::vector<uint8_t> types;
         for (size_t i = 0; i < points.size(); ++i)
             types.push_back(i % 500 == 0 ? PATH_MOVE_TO : i % 500 == 499 ? (PATH_LINE_TO | 1) : PATH_LINE_TO);
         d.path(points, types, 0);
     }},
    {"StrokedArcs",
     [](TestDrawing& d) {
         // Arcs of every size and pen crossing the bands' edges: open arcs
         // (painted as their pen's outline), full turns (stroked), a pen
         // wider than the arc, and an arc of a large radius across all rows.
         Numbers numbers;
         for (int32_t i = 0; i < 60; ++i) {
             const double x = 10 + numbers.next() * 80;
             const double y = 10 + numbers.next() * 280;
             const double sweep = i % 6 == 0 ? 360 : 20 + numbers.next() * 320;
             d.arc(x, y, 2 + numbers.next() * 40, numbers.next() * 360, i % 2 ? sweep : -sweep, i % 7);
         }
         d.arc(50, 150, 3, 10, 300, 9);
         d.arc(50, 150, 140, 0, 360, 1);
         d.arc(50, 150, 120, 0, 360, 8);
         d.arc(20, 250, 90, 45, -720, 6);
         d.arc(50, -300, 440, 70, 40, 3);
         d.arc(-250, 150, 320, -30, 60, 0);
     }},
    {"PenLinesAndDots",
     [](TestDrawing& d) {
         // Lines and dots of round pens (a stroke's outline of a line is
         // painted so) at every slope across the bands.
         Numbers numbers;
         for (int32_t i = 0; i < 200; ++i) {
             const double x = numbers.next() * 100;
             const double y = numbers.next() * 300;
             const double length = i % 10 == 0 ? 0 : numbers.next() * 60;
             const double angle = numbers.next() * 2 * pi;
             d.line(x, y, x + length * std::cos(angle), y + length * std::sin(angle), i % 9);
         }
         d.line(-10, -10, 110, 310, 5);
         d.line(50, -20, 50, 320, 3);
         d.line(-20, 100, 120, 100, 4);
     }},
    {"PennedShapes",
     [](TestDrawing& d) {
         // Outlined and filled shapes of wide pens, turned, over the bands'
         // edges: rectangles, ellipses, circles, pies and chords.
         Numbers numbers;
         for (int32_t i = 0; i < 40; ++i) {
             const double x = numbers.next() * 100;
             const double y = numbers.next() * 300;
             const double size = 3 + numbers.next() * 30;
             const uint32_t colour = 0x00101010u * static_cast<uint32_t>(1 + i % 15);
             switch (i % 5) {
                 case 0:
                     d.rotate(d.rectangle(x, y, x + size, y + size / 3, colour, i % 2 == 0, i % 6), i * 13.0);
                     break;
                 case 1:
                     d.rotate(d.ellipse(x, y, size, size / 4, colour), i * 17.0);
                     break;
                 case 2:
                     d.circle(x, y, size / 2, colour);
                     break;
                 case 3:
                     d.chord(OBJECT_PIE, x, y, size, i * 29.0, 40 + i * 7.0, colour);
                     break;
                 default:
                     d.chord(OBJECT_CHORD, x, y, size, i * 31.0, 200 + i * 3.0, colour);
                     break;
             }
         }
         d.rotate(d.rectangle(-30, 20, 130, 280, dark, false, 5), 7);
         d.circle(50, 150, 160);
     }},
    {"StrokeOutlines",
     [](TestDrawing& d) {
         // Strokes as their outline polygons, which the kernel keeps and
         // paints as the round shapes they stand for (filled with their
         // pen's colour) or as their points (an outline of another pen):
         // lines, arcs, rings, a disc and arcs of thousands of pieces.
         Numbers numbers;
         for (int32_t i = 0; i < 80; ++i) {
             const double x = numbers.next() * 100;
             const double y = numbers.next() * 300;
             const double length = 1 + numbers.next() * 80;
             const double angle = numbers.next() * 2 * pi;
             d.polygon(lineOutline(x, y, x + length * std::cos(angle), y + length * std::sin(angle), 0.5 + i % 6));
         }
         for (int32_t i = 0; i < 40; ++i) {
             const double sweep = i % 8 == 0 ? 360 : 10 + numbers.next() * 340;
             d.polygon(arcOutline(numbers.next() * 100, numbers.next() * 300, 3 + numbers.next() * 60,
                                  0.5 + numbers.next() * 5, numbers.next() * 360, sweep, 64));
         }
         d.polygon(arcOutline(50, 150, 140, 4, 0, 360, 2048));
         d.polygon(arcOutline(50, -300, 440, 3, 70, 40, 2048));
         d.polygon(arcOutline(60, 200, 2, 5, 0, 360, 64));
         d.outlinedPolygon(arcOutline(40, 150, 120, 6, 30, 300, 2048), dark, 0x00305070);
         d.outlinedPolygon(lineOutline(-20, -20, 120, 320, 5), 0x00305070, dark);
     }},
    {"WindowShowsPart",
     [](TestDrawing& d) {
         d.polygon(spiral(20, 300, 45));
         d.pointList(OBJECT_POLYLINE, randomWalk(2000, 8, 9), 1);
         EXPECT_EQ(vecSetViewWindow(d.get(), 30, 120, 60, 200), 1);
     }},
};

class BandCuts : public testing::TestWithParam<CutScene> {};

// Painted in any number of bands, with each band's share of the paths or
// with the whole paths, the pixels are the same, on every rasteriser, crisp
// and antialiased.
TEST_P(BandCuts, PaintTheSamePixelsAsTheWholePaths) {
    constexpr int32_t width = 100;
    constexpr int32_t height = 300;
    TestDrawing drawing(0x00204060);
    GetParam().build(drawing);
    for (const Rasteriser& rasteriser : rasterisers()) {
        for (const bool crisp : {false, true}) {
            for (const int32_t bands : bandCounts()) {
                SCOPED_TRACE(std::string(rasteriser.name) + (crisp ? ", crisp, " : ", antialiased, ") +
                             std::to_string(bands) + " bands");
                const Painted whole = paintBands(drawing.get(), width, height, crisp, bands, false, rasteriser.make);
                const Painted cut = paintBands(drawing.get(), width, height, crisp, bands, true, rasteriser.make);
                size_t differing = 0;
                for (size_t i = 0; i < whole.pixels.size(); ++i) differing += whole.pixels[i] != cut.pixels[i] ? 1 : 0;
                EXPECT_EQ(differing, 0u);
                const size_t gatheredWhole = std::accumulate(whole.gathered.begin(), whole.gathered.end(), size_t{0});
                const size_t gatheredCut = std::accumulate(cut.gathered.begin(), cut.gathered.end(), size_t{0});
                EXPECT_LE(gatheredCut, gatheredWhole);
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Scenes, BandCuts, testing::ValuesIn(cutScenes),
                         [](const testing::TestParamInfo<CutScene>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace painter_test

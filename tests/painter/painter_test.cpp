// The painter on small drawings built in the kernel: the colours at chosen
// points, away from edges or painted without antialiasing.
#include <gtest/gtest.h>

#if !defined(_WIN32)
#include <cairo.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>
#include <set>
#include <string>

#include "host/nvvector/nvvector_host.h"
#include "host/nvvector/painter.h"
#include "kernels/stroke_outline.h"
#include "painter/painting.h"

namespace painter_test {
namespace {

struct Probe {
    int32_t x;
    int32_t y;
    uint32_t colour;
};

struct Scene {
    const char* name;
    std::function<void(TestDrawing&)> build;
    int32_t width;
    int32_t height;
    std::vector<Probe> probes;
    uint32_t background = 0;
};

// Most scenes fit drawing units to ten pixels each; the comments give the
// drawing point each probe looks at.
const Scene scenes[] = {
    {"FlashLandsAtItsCoordinatesWithTheTopUp",
     [](TestDrawing& d) {
         d.circle(0, 0, 1);
         d.circle(10, 10, 1);
     },
     120, 120,
     {{110, 10, dark},       // (10, 10): top right
      {10, 110, dark},       // (0, 0): bottom left
      {10, 10, clear},       // (0, 10)
      {110, 110, clear}}},   // (10, 0)
    {"ClearFlashOverDarkShowsTheBackground",
     [](TestDrawing& d) {
         d.rectangle(0, 0, 10, 10);
         d.circle(5, 5, 2, clear);
     },
     100, 100,
     {{50, 50, clear}, {50, 15, dark}, {15, 50, dark}, {85, 85, dark}}},
    {"HoleShowsTheBackgroundColour",
     [](TestDrawing& d) {
         d.circle(0, 0, 5, 0x00102030);
         d.circle(0, 0, 1, 0x00FFFFFF);
     },
     100, 100,
     {{50, 50, 0x00FFFFFF}, {50, 20, 0x00102030}, {2, 2, 0x00FFFFFF}},
     0x00FFFFFF},
    {"RegionFillsInsideItsContourOnly",
     [](TestDrawing& d) { d.polygon({at(0, 0), at(10, 0), at(0, 10)}); },
     100, 100,
     {{20, 80, dark},        // (2, 2)
      {80, 20, clear},       // (8, 8)
      {60, 45, clear}}},     // (6, 5.5) just outside the long side
    {"RegionCutInIsAHoleUnderTheEvenOddRule",
     [](TestDrawing& d) {
         // The inner square runs the same way as the outer one, so only the
         // even-odd rule leaves it empty.
         d.polygon({at(0, 0), at(10, 0), at(10, 10), at(0, 10), at(0, 0), at(3, 3), at(7, 3), at(7, 7), at(3, 7),
                    at(3, 3)});
     },
     200, 100,
     {{100, 50, clear},      // (5, 5) inside the cut-in
      {65, 50, dark},        // (1.5, 5) on the ring
      {100, 85, dark},       // (5, 1.5)
      {25, 50, clear}}},     // left of the drawing
    {"RectangleTurnedAQuarterStandsUpright",
     [](TestDrawing& d) { d.rotate(d.rectangle(-5, -1, 5, 1), 90); },
     100, 100,
     {{50, 5, dark}, {50, 95, dark}, {5, 50, clear}, {95, 50, clear}, {35, 50, clear}, {65, 50, clear}}},
    {"RectangleTurnedByFortyFiveDegreesCoversTheDiagonal",
     [](TestDrawing& d) {
         d.circle(-6, -6, 0.1);
         d.circle(6, 6, 0.1);
         d.rotate(d.rectangle(-5, -1, 5, 1), 45);
     },
     122, 122,
     {{91, 31, dark},        // (3, 3)
      {31, 91, dark},        // (-3, -3)
      {101, 61, clear},      // (4, 0) on the unturned long side
      {61, 21, clear}}},     // (0, 4)
    {"UnfilledBrushLeavesTheInsideEmpty",
     [](TestDrawing& d) { d.rectangle(0, 0, 10, 10, dark, false, 1); },
     110, 110,
     {{55, 55, clear}, {5, 55, dark}, {55, 105, dark}}},
    {"ChordIsTheSegmentBetweenArcAndChord",
     [](TestDrawing& d) { d.chord(OBJECT_CHORD, 0, 0, 10, 0, 90); },
     100, 100,
     {{60, 40, dark},        // (6, 6)
      {30, 70, clear},       // (3, 3) on the centre's side of the chord
      {92, 8, clear}}},      // (9.2, 9.2) outside the circle
    {"ChordWithANegativeSweepRunsClockwise",
     [](TestDrawing& d) { d.chord(OBJECT_CHORD, 0, 0, 10, 90, -90); },
     100, 100,
     {{60, 40, dark}, {30, 70, clear}, {92, 8, clear}}},
    {"PieIsTheSectorFromTheCentre",
     [](TestDrawing& d) { d.chord(OBJECT_PIE, 0, 0, 10, 0, 90); },
     100, 100,
     {{60, 40, dark}, {30, 70, dark}, {92, 8, clear}}},
    {"ColoursAreBlueGreenRed",
     [](TestDrawing& d) { d.circle(0, 0, 10, 0x00332211); },
     100, 100,
     {{50, 50, 0x00332211}, {2, 2, 0x00FFEEDD}},
     0x00FFEEDD},
    {"LaterObjectsWinWhereTheyOverlap",
     [](TestDrawing& d) {
         d.rectangle(0, 0, 10, 10);
         d.circle(5, 5, 3, clear);
         d.circle(5, 5, 1);
         d.circle(1, 9, 0.5);
     },
     100, 100,
     {{50, 50, dark},        // (5, 5) the last circle
      {50, 25, clear},       // (5, 7.5) the clear ring
      {10, 90, dark},        // (1, 1)
      {10, 10, dark}}},      // (1, 9)
    {"OverlappingRegionsBothFill",
     [](TestDrawing& d) {
         d.polygon({at(0, 0), at(6, 0), at(6, 6), at(0, 6)});
         d.polygon({at(4, 4), at(10, 4), at(10, 10), at(4, 10)});
     },
     100, 100,
     {{50, 50, dark},        // (5, 5) in both
      {20, 80, dark}, {80, 20, dark}, {80, 80, clear}}},
    {"LaterLayersPaintOverEarlierOnes",
     [](TestDrawing& d) {
         d.rectangle(0, 0, 10, 10);
         d.addLayer();
         d.circle(5, 5, 2, 0x0000FF00);
     },
     100, 100,
     {{50, 50, 0x0000FF00}, {10, 10, dark}}},
    {"ArcIsStrokedAlongItsCircle",
     [](TestDrawing& d) { d.arc(0, 0, 10, 0, 90, 2); },
     120, 120,
     {{81, 39, dark},        // (7.07, 7.07) on the arc
      {115, 5, clear},       // (10.5, 10.5) outside
      {40, 80, clear}}},     // (3, 3) inside
    {"ClockwiseArcSweepsTheOtherWay",
     [](TestDrawing& d) {
         d.circle(-10.9, -10.9, 0.1);
         d.circle(10.9, 10.9, 0.1);
         d.arc(0, 0, 10, 0, -90, 2);
     },
     220, 220,
     {{180, 180, dark},      // (7.07, -7.07)
      {180, 39, clear}}},    // (7.07, 7.07)
    {"FullTurnArcIsARing",
     [](TestDrawing& d) { d.arc(0, 0, 10, 90, 360, 2); },
     110, 110,
     {{55, 5, dark},         // (0, 10) on the ring
      {105, 55, dark},       // (10, 0)
      {55, 55, clear},       // the centre
      {30, 30, clear}}},     // (-5, 5) inside the ring
    {"EllipseCarriesItsRotation",
     [](TestDrawing& d) { d.rotate(d.ellipse(0, 0, 10, 5), 90); },
     100, 200,
     {{50, 20, dark},        // (0, 8)
      {50, 100, dark},       // (0, 0)
      {5, 5, clear},         // (-4.5, 9.5)
      {90, 180, clear}}},    // (4, -8)
    {"PolylineIsStrokedOpen",
     [](TestDrawing& d) { d.pointList(OBJECT_POLYLINE, {at(0, 0), at(10, 0), at(10, 10)}, 2); },
     120, 120,
     {{60, 110, dark},       // (5, 0)
      {110, 60, dark},       // (10, 5)
      {60, 60, clear},       // (5, 5) where a closing side would run
      {30, 30, clear}}},
    {"BezierFollowsItsControlPoints",
     [](TestDrawing& d) { d.pointList(OBJECT_BEZIER, {at(0, 0), at(0, 10), at(10, 10), at(10, 0)}, 1); },
     110, 110,
     {{55, 30, dark},        // (5, 7.5) the curve's middle
      {55, 80, clear},       // (5, 2.5)
      {15, 15, clear}}},     // (1, 9.5) near the control polygon only
    {"PathClosesItsFigureOnTheCloseBit",
     [](TestDrawing& d) {
         d.path({at(0, 0), at(10, 0), at(10, 10)}, {PATH_MOVE_TO, PATH_LINE_TO, PATH_LINE_TO_CLOSE}, 2);
     },
     120, 120,
     {{60, 60, dark},        // (5, 5) on the closing side
      {90, 90, clear},       // (8, 2) inside: paths are not filled
      {110, 60, dark}}},     // (10, 5)
    {"DrawingKeepsItsAspectRatioCentred",
     [](TestDrawing& d) { d.rectangle(0, 0, 20, 10); },
     100, 100,
     {{50, 10, clear}, {50, 90, clear}, {50, 50, dark}, {2, 30, dark}, {98, 70, dark}}},
};

void PrintTo(const Scene& scene, std::ostream* out) { *out << scene.name; }

class PainterScene : public ::testing::TestWithParam<Scene> {};

TEST_P(PainterScene, PaintsTheExpectedColours) {
    const Scene& scene = GetParam();
    TestDrawing drawing(scene.background);
    scene.build(drawing);
    const Image image = paintImage(drawing.get(), scene.width, scene.height);
    for (const Probe& probe : scene.probes) {
        SCOPED_TRACE(testing::Message() << "at " << probe.x << "," << probe.y);
        EXPECT_EQ(image.at(probe.x, probe.y), probe.colour);
    }
}

INSTANTIATE_TEST_SUITE_P(Scenes, PainterScene, ::testing::ValuesIn(scenes),
                         [](const auto& info) { return std::string(info.param.name); });

int32_t darkPixelsInColumn(const Image& image, int32_t x) {
    int32_t count = 0;
    for (int32_t y = 0; y < image.height; ++y) count += image.at(x, y) != clear;
    return count;
}

TEST(Painter, HairlineIsOnePixelWide) {
    // Lines at heights that fall on pixel edges and on pixel centres.
    for (const double y : {5.0, 5.05, 2.5}) {
        SCOPED_TRACE(y);
        TestDrawing drawing;
        drawing.line(0, 0, 0, 0);
        drawing.line(10, 10, 10, 10);
        drawing.line(0, y, 10, y);
        const Image image = paintImage(drawing.get(), 101, 101);
        EXPECT_EQ(darkPixelsInColumn(image, 50), 1);
    }
}

// A square outline of hairlines along the drawing's extents, which the view
// lays on the image's edges: without antialiasing every edge pixel is
// painted, the left and top ones too, and the pixels inside stay clear.
TEST(Painter, CrispHairlinesOnTheImageEdgesPaintTheEdgePixels) {
    struct Outline {
        const char* name;
        std::function<void(TestDrawing&)> draw;
    };
    const Outline outlines[] = {
        {"four lines",
         [](TestDrawing& d) {
             d.line(0, 0, 10, 0);
             d.line(10, 0, 10, 10);
             d.line(10, 10, 0, 10);
             d.line(0, 10, 0, 0);
         }},
        {"closed polyline",
         [](TestDrawing& d) { d.pointList(OBJECT_CLOSED_POLYLINE, {at(0, 0), at(10, 0), at(10, 10), at(0, 10)}, 0); }},
        {"hollow rectangle", [](TestDrawing& d) { d.rectangle(0, 0, 10, 10, dark, false); }},
    };
    for (const Outline& outline : outlines) {
        for (const int32_t size : {40, 97}) {
            SCOPED_TRACE(std::string(outline.name) + " at " + std::to_string(size));
            TestDrawing drawing;
            outline.draw(drawing);
            const Image image = paintImage(drawing.get(), size, size, true);
            for (int32_t i = 0; i < size; ++i) {
                EXPECT_EQ(image.at(i, 0), dark) << "top, x " << i;
                EXPECT_EQ(image.at(i, size - 1), dark) << "bottom, x " << i;
                EXPECT_EQ(image.at(0, i), dark) << "left, y " << i;
                EXPECT_EQ(image.at(size - 1, i), dark) << "right, y " << i;
            }
            for (int32_t i = 1; i < size - 1; ++i) EXPECT_EQ(image.at(i, size / 2), clear) << "inside, x " << i;
        }
    }
}

TEST(Painter, WiderPenIsThatManyDrawingUnitsWide) {
    TestDrawing drawing;
    drawing.line(0, 0, 20, 0, 4);
    drawing.line(10, -10, 10, -10);
    drawing.line(10, 10, 10, 10);
    // Twenty drawing units across 200 pixels: the pen of 4 units is 40 pixels.
    const Image image = paintImage(drawing.get(), 240, 200);
    EXPECT_NEAR(darkPixelsInColumn(image, 50), 40, 1);
}

// Lit (more than half dark) pixels of one picture with no lit pixel next to
// them in the other, and the lit pixels of each.
struct LitComparison {
    int32_t lit[2] = {0, 0};
    int32_t apart = 0;
};

LitComparison compareLit(const Image& a, const Image& b) {
    const auto lit = [](const Image& image, int32_t x, int32_t y) {
        return x >= 0 && y >= 0 && x < image.width && y < image.height && (image.at(x, y) & 0xFF) > dark / 2;
    };
    const auto litNear = [&](const Image& image, int32_t x, int32_t y) {
        for (int32_t dy = -1; dy <= 1; ++dy)
            for (int32_t dx = -1; dx <= 1; ++dx)
                if (lit(image, x + dx, y + dy)) return true;
        return false;
    };
    LitComparison c;
    const Image* images[2] = {&a, &b};
    for (int32_t y = 0; y < a.height; ++y) {
        for (int32_t x = 0; x < a.width; ++x) {
            for (int32_t k = 0; k < 2; ++k) {
                if (!lit(*images[k], x, y)) continue;
                ++c.lit[k];
                c.apart += !litNear(*images[1 - k], x, y);
            }
        }
    }
    return c;
}

// Stroke outlines that the kernel keeps by their anchors are painted as the
// round shapes they stand for: the pixels of a line or arc of a pen of their
// width, and of their own polygons up to the edge pixels.
TEST(Painter, StrokeOutlinesPaintAsLinesAndArcsOfTheirWidth) {
    constexpr double pi = 3.14159265358979323846;
    const auto dir = [&](double degrees) {
        return stroke_outline::Point{std::cos(degrees * pi / 180), std::sin(degrees * pi / 180)};
    };
    struct Row {
        const char* name;
        double radius;       // 0: straight from (2, 3) to (17, 12)
        int32_t width;       // the pen's, a whole number of drawing units
        double start;
        double sweep;
    };
    const Row rows[] = {
        {"straight", 0, 3, 0, 0},
        {"arc", 6, 2, 30, 120},
        {"arc whose ends overlap around a hole", 6, 4, 100, 340},
        {"arc covering its centre", 2, 6, 100, 200},
        {"ring", 6, 2, 0, 360},
        {"disc", 2, 6, 0, 360},
    };
    for (const Row& row : rows) {
        std::vector<VectorPoint> points;
        const double h = row.width * 0.5;
        if (row.radius == 0) {
            const stroke_outline::SegmentOutline o = stroke_outline::segmentOutline({2, 3}, {17, 12}, h, 32);
            points.resize(static_cast<size_t>(stroke_outline::segmentPointCount(32)));
            ASSERT_TRUE(stroke_outline::writeSegmentOutline(o, points.data()));
        } else {
            const bool full = row.sweep >= 360;
            const stroke_outline::ArcOutline o = stroke_outline::arcOutline(
                {10, 10}, row.radius, h, dir(row.start), dir(row.start + row.sweep), full, full ? 1 : 32, 256);
            points.resize(static_cast<size_t>(stroke_outline::arcPointCount(o.capPieces, o.arcPieces)));
            ASSERT_TRUE(stroke_outline::writeArcOutline(o, points.data()));
        }
        // A z on one point makes the same polygon no outline.
        std::vector<VectorPoint> plain = points;
        plain[0].z = 1;
        for (const bool crisp : {true, false}) {
            SCOPED_TRACE(testing::Message() << row.name << (crisp ? ", crisp" : ", antialiased"));
            const auto paint = [&](const std::function<void(TestDrawing&)>& shape) {
                TestDrawing drawing;
                drawing.circle(-1, -1, 0.01);
                drawing.circle(21, 21, 0.01);
                shape(drawing);
                return paintImage(drawing.get(), 220, 220, crisp);
            };
            const Image outline = paint([&](TestDrawing& d) { d.polygon(points); });
            const Image pen = paint([&](TestDrawing& d) {
                if (row.radius == 0)
                    d.line(2, 3, 17, 12, row.width);
                else
                    d.arc(10, 10, row.radius, row.start, row.sweep, row.width);
            });
            const Image polygon = paint([&](TestDrawing& d) { d.polygon(plain); });
            const LitComparison withPen = compareLit(outline, pen);
            EXPECT_GT(withPen.lit[1], 1000);
            EXPECT_EQ(withPen.apart, 0);
            EXPECT_NEAR(withPen.lit[0], withPen.lit[1], withPen.lit[1] / 100);
            // The polygon's flat pieces and its hairline outline part from the
            // round shape by an edge pixel here and there (a few more where
            // GDI+ flattens curves coarsely).
            const LitComparison withPolygon = compareLit(outline, polygon);
            EXPECT_LE(withPolygon.apart, withPolygon.lit[1] / 500);
        }
    }
}

// A round pen along an arc covers every point within half its width of the
// arc, also where the pen is wider than the arc's diameter and covers its
// centre. Both painters paint every pixel whose centre lies well inside that
// shape and none well outside it.
TEST(Painter, ArcsPaintEveryPointWithinTheirPen) {
    struct Row {
        const char* name;
        double radius, start, sweep;
    };
    // A pen of one drawing unit, half a unit on either side of the arc.
    const Row rows[] = {
        {"a pen over a tiny arc", 0.0005, 0, 135},
        {"a pen over a small arc", 0.005, 10, 84},
        {"a pen over its centre", 0.2, 0, 200},
        {"clockwise over its centre", 0.2, 300, -120},
        {"a full turn over its centre", 0.2, 30, 360},
        {"a pen inside the radius", 0.8, 45, 250},
    };
    constexpr double pi = 3.14159265358979323846;
    constexpr double reach = 0.5;
    // 3 drawing units across 300 pixels; 0.025 units is two pixels and a half
    // (GDI+ under Wine flattens arcs more coarsely than cairo and AGG).
    constexpr int32_t size = 300;
    constexpr double margin = 0.025;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TestDrawing drawing;
        drawing.line(-1.5, -1.5, -1.5, -1.5, 0, clear);
        drawing.line(1.5, 1.5, 1.5, 1.5, 0, clear);
        drawing.arc(0, 0, row.radius, row.start, row.sweep, 1);
        const double from = (row.sweep < 0 ? row.start + row.sweep : row.start) * pi / 180;
        const double sweep = std::min(std::abs(row.sweep), 360.0) * pi / 180;
        const auto distanceToArc = [&](double x, double y) {
            double along = std::atan2(y, x) - from;
            while (along < 0) along += 2 * pi;
            if (along <= sweep) return std::abs(std::hypot(x, y) - row.radius);
            const double to = from + sweep;
            return std::min(std::hypot(x - row.radius * std::cos(from), y - row.radius * std::sin(from)),
                            std::hypot(x - row.radius * std::cos(to), y - row.radius * std::sin(to)));
        };
        for (const bool crisp : {true, false}) {
            SCOPED_TRACE(crisp ? "crisp" : "antialiased");
            const Image image = paintImage(drawing.get(), size, size, crisp);
            int missing = 0;
            int stray = 0;
            for (int32_t py = 0; py < size; ++py)
                for (int32_t px = 0; px < size; ++px) {
                    const double distance = distanceToArc((px + 0.5) / 100 - 1.5, 1.5 - (py + 0.5) / 100);
                    if (distance < reach - margin) missing += image.at(px, py) != dark ? 1 : 0;
                    if (distance > reach + margin) stray += image.at(px, py) != clear ? 1 : 0;
                }
            EXPECT_EQ(missing, 0) << "pixels within the pen left unpainted";
            EXPECT_EQ(stray, 0) << "pixels beyond the pen painted";
        }
    }
}

std::set<uint32_t> coloursOf(const Image& image) { return {image.pixels.begin(), image.pixels.end()}; }

TEST(Painter, CrispPaintingUsesOnlyTheDrawingsColours) {
    TestDrawing drawing;
    drawing.circle(0, 0, 10);
    drawing.line(-10, -10, 10, 3, 1);
    EXPECT_EQ(coloursOf(paintImage(drawing.get(), 97, 89, true)), (std::set<uint32_t>{clear, dark}));
    EXPECT_GT(coloursOf(paintImage(drawing.get(), 97, 89, false)).size(), 2u);
}

TEST(Painter, EmptyDrawingPaintsTheBackground) {
    TestDrawing drawing(0x00123456);
    EXPECT_EQ(coloursOf(paintImage(drawing.get(), 7, 5)), std::set<uint32_t>{0x00123456});
}

TEST(Painter, DrawingFillsTheBoundsRectangleOnly) {
    TestDrawing drawing(0x00FFFFFF);
    drawing.rectangle(0, 0, 10, 10);
    const Image image = paintImage(drawing.get(), 100, 100, true, RectRecord{10, 20, 60, 70});
    EXPECT_EQ(image.at(11, 21), dark);
    EXPECT_EQ(image.at(58, 68), dark);
    EXPECT_EQ(image.at(8, 40), 0x00FFFFFFu);
    EXPECT_EQ(image.at(40, 18), 0x00FFFFFFu);
    EXPECT_EQ(image.at(62, 40), 0x00FFFFFFu);
    EXPECT_EQ(image.at(40, 72), 0x00FFFFFFu);
}

// A window set by the host is fitted into the bounds in place of the
// extents: drawings of different extents given one window share their
// pixels; vecSetCamera shows the whole drawing again.
TEST(Painter, AViewWindowFramesDrawingsAlike) {
    TestDrawing small;
    small.rectangle(20, 20, 40, 40);
    TestDrawing large;
    large.rectangle(20, 20, 40, 40);
    large.rectangle(90, 90, 100, 100);
    for (TestDrawing* drawing : {&small, &large})
        ASSERT_EQ(vecSetViewWindow(drawing->get(), 0, 0, 100, 100), 1);
    const Image a = paintImage(small.get(), 50, 50);
    const Image b = paintImage(large.get(), 50, 50);
    for (int32_t y = 0; y < 50; ++y)
        for (int32_t x = 0; x < 43; ++x) ASSERT_EQ(a.at(x, y), b.at(x, y)) << x << "," << y;
    EXPECT_EQ(a.at(15, 35), dark);   // (30, 30) of the window, half a pixel per unit
    EXPECT_EQ(a.at(5, 5), clear);
    EXPECT_EQ(b.at(47, 2), dark);
    // Back to the extents: the small square fills the image.
    EXPECT_EQ(vecSetCamera(small.get(), 0, 0), 1);
    EXPECT_EQ(paintImage(small.get(), 50, 50).at(2, 2), dark);
    // Windows without area or of numbers that are not finite are refused.
    EXPECT_EQ(vecSetViewWindow(small.get(), 0, 0, 0, 10), -9);
    EXPECT_EQ(vecSetViewWindow(small.get(), 0, 0, INFINITY, 10), -9);
    EXPECT_EQ(vecSetViewWindow(nullptr, 0, 0, 1, 1), -9);
}

TEST(Painter, RefusesMissingSurfaceOrDrawing) {
    TestDrawing drawing;
    DrawingRecord uninitialised = {};
    BitmapRecord bitmap = {};
    ASSERT_EQ(krnBitmapInit(&bitmap, sizeof bitmap, 4, 4, 24), 1);
    ASSERT_EQ(krnBitmapAllocate(&bitmap, 1), 1);
    KrnSurface* surface = krnBitmapCreateSurface(&bitmap);
    EXPECT_EQ(vecPaintToSurface(nullptr, drawing.get(), 1), -9);
    EXPECT_EQ(vecPaintToSurface(surface, nullptr, 1), -9);
    EXPECT_EQ(vecPaintToSurface(surface, &uninitialised, 1), -9);
    EXPECT_EQ(vecPaintToCairo(nullptr, drawing.get(), 4, 4, 1), -9);
    krnBitmapDeleteSurface(surface);
    krnBitmapFree(&bitmap);
}

// Paints straight onto 32-bit pixels cut into `bands` bands of rows, the whole
// image as the area; 0 bands paints a surface through the kernels, in as many
// bands as the painter chooses on this machine.
Image paintInBands(DrawingRecord* drawing, int32_t width, int32_t height, bool crisp, int32_t bands) {
    if (bands == 0) return paintImage(drawing, width, height, crisp);
    std::vector<uint32_t> pixels(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
    const nvvector::PaintArea area = {0, 0, static_cast<double>(width), static_cast<double>(height)};
    EXPECT_EQ(nvvector::paintDrawingOnPixels(reinterpret_cast<unsigned char*>(pixels.data()), width, height,
                                             width * 4, drawing, area, !crisp, bands),
              1);
    Image image;
    image.width = width;
    image.height = height;
    for (const uint32_t rgb : pixels)  // 0x00RRGGBB to 0x00BBGGRR
        image.pixels.push_back((rgb >> 16 & 0xFF) | (rgb & 0xFF00) | (rgb & 0xFF) << 16);
    return image;
}

// A stroke of twenty thousand segments along one line, there and back:
// every pixel on the line is crossed by the edges of all of them, which AGG
// sums in ints that overflow past about 16,000 (the stroke is painted in
// parts). Hairline and wide pens, antialiased and crisp, in one band or seven.
// (Not under Wine, whose GDI+ takes many minutes to widen so long a path.)
#if !defined(_WIN32)
TEST(Painter, AStrokeOfTwentyThousandCoincidentSegmentsPaintsItsLine) {
    std::vector<VectorPoint> points;
    std::vector<uint8_t> types;
    for (int32_t i = 0; i <= 20000; ++i) {
        points.push_back(i % 2 == 0 ? at(0, 0) : at(10, 10));
        types.push_back(i == 0 ? PATH_MOVE_TO : PATH_LINE_TO);
    }
    for (const int32_t pen : {0, 1}) {
        SCOPED_TRACE(pen == 0 ? "hairline" : "wide pen");
        TestDrawing drawing;
        drawing.line(-2, -2, -2, -2, 0, clear);
        drawing.line(12, 12, 12, 12, 0, clear);
        drawing.path(points, types, pen);
        for (const bool crisp : {false, true}) {
            SCOPED_TRACE(crisp ? "crisp" : "antialiased");
            // 14 units across 140 pixels; the line runs from (20, 120) to (120, 20).
            const Image whole = paintInBands(drawing.get(), 140, 140, crisp, 1);
            // An antialiased hairline crossing the pixel's centre at 45 degrees
            // covers 91 % of it where the rasteriser computes coverage exactly
            // (cairo, on builds without AGG); a lost stroke leaves it clear.
            if (crisp)
                EXPECT_EQ(whole.at(69, 70), dark);
            else
                EXPECT_GE(whole.at(69, 70), dark * 9 / 10);
            EXPECT_EQ(whole.at(30, 30), clear);
            const Image banded = paintInBands(drawing.get(), 140, 140, crisp, 7);
            EXPECT_TRUE(banded.pixels == whole.pixels);
        }
    }
}
#endif

// A tall drawing whose objects cross many rows, so that every band boundary
// cuts through some of them.
void addBandScene(TestDrawing& drawing) {
    drawing.circle(0, 0, 3);
    drawing.rotate(drawing.rectangle(2, 2, 9, 4, 0x0000FF00), 30);
    drawing.arc(0, 0, 6, 45, 200, 1, 0x00FF0000);
    drawing.polygon({at(-4, -20), at(4, -20), at(0, 20)});
    drawing.line(-4, 20, 4, -20, 0, 0x00FFFFFF);
}

constexpr int32_t bandSceneWidth = 64;
constexpr int32_t bandSceneHeight = 480;

// The largest difference of one colour channel between two colours.
int channelGap(uint32_t a, uint32_t b) {
    int gap = 0;
    for (int shift = 0; shift < 24; shift += 8)
        gap = std::max(gap, std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)));
    return gap;
}

std::string bandCountName(const testing::TestParamInfo<int32_t>& info) {
    return info.param == 0 ? std::string("AsThisMachineChooses") : std::to_string(info.param) + "Bands";
}

// However many bands of rows a surface is painted in, side by side, the
// picture is the one painted in a single band. Antialiased, each band gathers
// its own batches, so where edges of objects in different batches share a
// pixel the blends may round a level or two apart.
class PainterBands : public testing::TestWithParam<int32_t> {};

TEST_P(PainterBands, PaintTheSamePixelsAsOneBand) {
    constexpr int blendRounding = 3;
    TestDrawing drawing(0x00204060);
    addBandScene(drawing);
    for (const bool crisp : {false, true}) {
        SCOPED_TRACE(crisp ? "crisp" : "antialiased");
        const Image whole = paintInBands(drawing.get(), bandSceneWidth, bandSceneHeight, crisp, 1);
        const Image banded = paintInBands(drawing.get(), bandSceneWidth, bandSceneHeight, crisp, GetParam());
        for (int32_t y = 0; y < bandSceneHeight; ++y)
            for (int32_t x = 0; x < bandSceneWidth; ++x) {
                if (crisp)
                    ASSERT_EQ(banded.at(x, y), whole.at(x, y)) << "at " << x << "," << y;
                else
                    ASSERT_LE(channelGap(banded.at(x, y), whole.at(x, y)), blendRounding) << "at " << x << "," << y;
            }
    }
}

// 0 is this machine's choice. One band a row tries every row boundary; under
// Wine, GDI+ blends antialiased edges clipped to a single row differently
// (the painter never cuts bands that thin), so it is left to cairo and AGG.
#if defined(_WIN32)
INSTANTIATE_TEST_SUITE_P(Counts, PainterBands, testing::Values(0, 2, 7), bandCountName);
#else
INSTANTIATE_TEST_SUITE_P(Counts, PainterBands, testing::Values(0, 2, 7, bandSceneHeight), bandCountName);
#endif

// A shape of millions of cells: a hairline path along the picture's diagonal
// and back two thousand times, then one short line of its own in a corner.
// Painted whole, the path holds more than the four million cells a
// rasteriser keeps by default, and the cells past them (the corner's line,
// and streaks across rows where they cut a figure short) were dropped; the
// fewer bands, the more of them. However many bands, the picture is the one
// of a single band, and the line is there. (Not under Wine, whose GDI+ runs
// out of memory in a 32-bit process for so large a path, after minutes.)
#if !defined(_WIN32)
class LargeShapeBands : public testing::TestWithParam<int32_t> {};

TEST_P(LargeShapeBands, PaintTheSamePixelsAsOneBand) {
    constexpr int blendRounding = 3;
    constexpr int32_t size = 1000;
    constexpr int32_t crossings = 2000;
    std::vector<VectorPoint> points;
    std::vector<uint8_t> types;
    for (int32_t i = 0; i <= crossings; ++i) {
        points.push_back(i % 2 == 0 ? at(0, 0) : at(100, 100));
        types.push_back(i == 0 ? PATH_MOVE_TO : PATH_LINE_TO);
    }
    points.insert(points.end(), {at(0, 0), at(100, 0), at(90, 0), at(100, 10)});
    types.insert(types.end(), {PATH_LINE_TO, PATH_LINE_TO, PATH_MOVE_TO, PATH_LINE_TO});
    TestDrawing drawing;
    drawing.path(std::move(points), std::move(types), 0);
    for (const bool crisp : {false, true}) {
        SCOPED_TRACE(crisp ? "crisp" : "antialiased");
        const Image whole = paintInBands(drawing.get(), size, size, crisp, 1);
        int corner = 0;
        for (int32_t y = 910; y < 990; ++y)
            for (int32_t x = 910; x < 990; ++x) corner += whole.at(x, y) != 0 ? 1 : 0;
        EXPECT_GE(corner, 80) << "the corner's line is missing";
        const Image banded = paintInBands(drawing.get(), size, size, crisp, GetParam());
        int differing = 0;
        int largest = 0;
        for (int32_t y = 0; y < size; ++y)
            for (int32_t x = 0; x < size; ++x) {
                const int gap = channelGap(banded.at(x, y), whole.at(x, y));
                differing += gap > blendRounding ? 1 : 0;
                largest = std::max(largest, gap);
            }
        EXPECT_EQ(differing, 0) << "differing by up to " << largest << " levels";
    }
}

INSTANTIATE_TEST_SUITE_P(Counts, LargeShapeBands, testing::Values(0, 2, 7), bandCountName);
#endif

#if !defined(_WIN32)  // cairo contexts exist on Linux only
struct SurfaceDeleter {
    void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
};
struct ContextDeleter {
    void operator()(cairo_t* cr) const { cairo_destroy(cr); }
};

// A surface is painted in bands of rows side by side (1, 2 or 7 of them, or
// as many as the painter chooses on this machine); a cairo context all at
// once. Both must give the same pixels; where antialiased images are painted
// by another rasteriser than cairo, edge pixels may blend a little
// differently, but no pixel away from an edge may differ.
class CairoAgainstBands : public testing::TestWithParam<int32_t> {};

TEST_P(CairoAgainstBands, CairoContextGetsTheSamePixelsAsASurface) {
    // The most two rasterisers' coverage of one edge pixel may differ by.
    constexpr int edgeBlendGap = 48;
    constexpr int32_t width = bandSceneWidth;
    constexpr int32_t height = bandSceneHeight;
    TestDrawing drawing(0x00204060);
    addBandScene(drawing);
    for (const bool crisp : {false, true}) {
        SCOPED_TRACE(crisp ? "crisp" : "antialiased");
        const Image painted = paintInBands(drawing.get(), width, height, crisp, GetParam());
        std::unique_ptr<cairo_surface_t, SurfaceDeleter> surface(
            cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height));
        std::unique_ptr<cairo_t, ContextDeleter> cr(cairo_create(surface.get()));
        ASSERT_EQ(vecPaintToCairo(cr.get(), drawing.get(), width, height, crisp ? 0 : 1), 1);
        cairo_surface_flush(surface.get());
        const unsigned char* data = cairo_image_surface_get_data(surface.get());
        const int stride = cairo_image_surface_get_stride(surface.get());
        const auto reference = [&](int32_t x, int32_t y) {
            const unsigned char* bgrx = data + y * stride + 4 * x;
            return uint32_t{bgrx[2]} | uint32_t{bgrx[1]} << 8 | uint32_t{bgrx[0]} << 16;
        };
        // An edge pixel has a neighbour of another colour in the reference.
        const auto onEdge = [&](int32_t x, int32_t y) {
            for (int32_t dy = -1; dy <= 1; ++dy)
                for (int32_t dx = -1; dx <= 1; ++dx) {
                    const int32_t nx = x + dx, ny = y + dy;
                    if (nx >= 0 && ny >= 0 && nx < width && ny < height && reference(nx, ny) != reference(x, y))
                        return true;
                }
            return false;
        };
        for (int32_t y = 0; y < height; ++y)
            for (int32_t x = 0; x < width; ++x) {
                const uint32_t colour = reference(x, y);
                if (crisp || !onEdge(x, y))
                    ASSERT_EQ(colour, painted.at(x, y)) << "at " << x << "," << y;
                else
                    ASSERT_LE(channelGap(colour, painted.at(x, y)), edgeBlendGap) << "at " << x << "," << y;
            }
    }
}

INSTANTIATE_TEST_SUITE_P(Counts, CairoAgainstBands, testing::Values(0, 1, 2, 7),
                         bandCountName);
#endif

}  // namespace
}  // namespace painter_test

// Small Gerber files loaded through the module's entry points: every aperture
// shape, every macro primitive, arcs in both quadrant modes, regions and both
// polarities become the objects, colours, pens, rotations and layers expected.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>

#include "builder_support.h"
#include "support/drawing.h"
#include "support/object_text.h"
#include "filter/gerber_filter.h"
#include "kernels/object_types.h"

namespace builder_test {
namespace {

using test_support::Rounding;

// One line per object in the shared object text, at four decimals.
std::string describe(const ReadObject& object) {
    return test_support::objectText(object.layer, object.type, object.bytes.data(), object.points, {},
                                    Rounding::fourDecimals);
}

// The points strictly between the ends of an arc flattened into pieces equal
// steps apart, as a region contour holds them.
std::string arcInterior(double cx, double cy, double r, double fromDegrees, double toDegrees, int pieces) {
    std::string text;
    for (int k = 1; k < pieces; ++k) {
        const double a = (fromDegrees + (toDegrees - fromDegrees) * k / pieces) * M_PI / 180.0;
        text += " " + test_support::pointText(cx + r * std::cos(a), cy + r * std::sin(a), Rounding::fourDecimals);
    }
    return text;
}

// A ring as a flash of a circle with a round hole makes it: the outer circle
// of n points counter-clockwise from +X and back to its first, then the
// hole's m points clockwise from +X and back to its first.
std::string ringText(double cx, double cy, double r, int n, double rh, int m) {
    std::string text = "layer0 polygon points";
    auto loop = [&](double radius, int count, int direction) {
        for (int k = 0; k <= count; ++k) {
            const double a = 2 * M_PI * direction * (k % count) / count;
            text += " " + test_support::pointText(cx + radius * std::cos(a), cy + radius * std::sin(a),
                                                  Rounding::fourDecimals);
        }
    };
    loop(r, n, 1);
    loop(rh, m, -1);
    return text + " pen 0/0 200 brush 200";
}

// Stands for a polygon the polygon boolean made, dark: its points are the
// boolean's tests' business.
const std::string booleanPolygon = "a dark polygon of the boolean";

bool sameObject(const std::string& described, const std::string& expected) {
    if (expected != booleanPolygon) return described == expected;
    const std::string head = "layer0 polygon points (";
    const std::string tail = ") pen 0/0 200 brush 200";
    return described.compare(0, head.size(), head) == 0 && described.size() > head.size() + tail.size() &&
           described.compare(described.size() - tail.size(), tail.size(), tail) == 0;
}

struct FileRow {
    const char* file;
    std::vector<std::string> objects;   // in the file's unit
    bool millimetres = false;           // a millimetre file, which loads in inches
};

constexpr double millimetresPerInch = 25.4;

// An object of a millimetre file in the file's own numbers: its lengths
// (not its pens, which are inches in both) times 25.4.
ReadObject inMillimetres(ReadObject object) {
    for (VectorPoint& point : object.points) {
        point.x *= millimetresPerInch;
        point.y *= millimetresPerInch;
    }
    const auto scale = [](VectorPoint& point) {
        point.x *= millimetresPerInch;
        point.y *= millimetresPerInch;
    };
    if (object.type == OBJECT_CIRCLE) {
        auto circle = object.as<CircleRecord>();
        scale(circle.centre);
        circle.radius *= millimetresPerInch;
        std::memcpy(object.bytes.data(), &circle, sizeof circle);
    } else if (object.type == OBJECT_RECTANGLE) {
        auto rectangle = object.as<RectangleRecord>();
        scale(rectangle.corner1);
        scale(rectangle.corner2);
        std::memcpy(object.bytes.data(), &rectangle, sizeof rectangle);
    } else if (object.type == OBJECT_LINE) {
        auto line = object.as<LineRecord>();
        scale(line.start);
        scale(line.end);
        std::memcpy(object.bytes.data(), &line, sizeof line);
    } else if (object.type == OBJECT_CHORD || object.type == OBJECT_ARC) {
        EXPECT_TRUE(false) << "no chord or arc in the millimetre fixtures";
    }
    return object;
}

const FileRow fileRows[] = {
    {"standard_apertures.gbr",
     {
         // The circle with a round hole: one ring (the flattening's pieces for
         // radii 0.25 and 0.125 at the format's 0.0001).
         ringText(1, 1, 0.25, 120, 0.125, 84),
         "layer0 polygon points (-0.1,-0.05) (2.1,-0.05) (2.1,0.05) (-0.1,0.05) pen 0/0 200 brush 200",
         "layer0 rectangle from (0.9,0.95) to (1.1,1.05) pen 0/0 200 brush 200",
         "layer0 chord centre (1.1,1) radius 0.05 start 270 sweep 180 pen 0/0 200 brush 200",
         "layer0 chord centre (0.9,1) radius 0.05 start 90 sweep 180 pen 0/0 200 brush 200",
         "layer0 polygon points (0.433,0.25) (0,0.5) (-0.433,0.25) (-0.433,-0.25) (0,-0.5) (0.433,-0.25) pen 0/0 200 "
         "brush 200",
         "layer0 rectangle from (2.9,2.95) to (3.1,3.05) pen 0/0 200 brush 200",
         "layer0 polygon stroke from (0,0) to (1,0) width 0.1 pen 0/0 200 brush 200",
     }},
    {"macro_primitives.gbr",
     {
         // The donut: one ring from the boolean of its circles (checked
         // point by point in DonutFlashIsOneRing).
         booleanPolygon,
         "layer0 polygon points (0,0.05) (0,-0.05) (1,-0.05) (1,0.05) pen 0/0 200 brush 200",
         "layer0 polygon points (0,-0.05) (0,0.05) (-1,0.05) (-1,-0.05) pen 0/0 200 brush 200",
         "layer0 rectangle from (-0.2,-0.1) to (0.2,0.1) pen 0/0 200 brush 200",
         // The lower-left line turns about the macro's origin: its centre (0.2, 0.1) turned 30 degrees.
         "layer0 rectangle from (-0.0768,0.0866) to (0.3232,0.2866) rotation 30 pen 0/0 200 brush 200",
         "layer0 polygon points (0,0) (1,0) (1,1) (0,0) pen 0/0 200 brush 200",
         "layer0 polygon points (0.5,0) (0.25,0.433) (-0.25,0.433) (-0.5,0) (-0.25,-0.433) (0.25,-0.433) pen 0/0 200 "
         "brush 200",
         // The moire: rings of its thickness (the flattening's pieces at the
         // format's 0.0001), the innermost a disc, and the crosshair's bars.
         ringText(0, 0, 0.5, 168, 0.4, 152),
         ringText(0, 0, 0.3, 132, 0.2, 108),
         "layer0 circle centre (0,0) radius 0.1 pen 0/0 200 brush 200",
         "layer0 rectangle from (-0.4,-0.005) to (0.4,0.005) pen 0/0 200 brush 200",
         "layer0 rectangle from (-0.005,-0.4) to (0.005,0.4) pen 0/0 200 brush 200",
         "layer0 polygon points (0.4899,0.1) (0.4799,0.1405) (0.4665,0.18) (0.4499,0.2182) (0.4301,0.255) "
         "(0.4074,0.2899) (0.3818,0.3229) (0.3536,0.3536) (0.3229,0.3818) (0.2899,0.4074) (0.255,0.4301) "
         "(0.2182,0.4499) (0.18,0.4665) (0.1405,0.4799) (0.1,0.4899) (0.1,0.2828) (0.1226,0.2738) (0.1443,0.263) "
         "(0.1651,0.2505) (0.1849,0.2363) (0.2034,0.2205) (0.2205,0.2034) (0.2363,0.1849) (0.2505,0.1651) "
         "(0.263,0.1443) (0.2738,0.1226) (0.2828,0.1) pen 0/0 200 brush 200",
         "layer0 polygon points (-0.1,0.4899) (-0.1405,0.4799) (-0.18,0.4665) (-0.2182,0.4499) (-0.255,0.4301) "
         "(-0.2899,0.4074) (-0.3229,0.3818) (-0.3536,0.3536) (-0.3818,0.3229) (-0.4074,0.2899) (-0.4301,0.255) "
         "(-0.4499,0.2182) (-0.4665,0.18) (-0.4799,0.1405) (-0.4899,0.1) (-0.2828,0.1) (-0.2738,0.1226) "
         "(-0.263,0.1443) (-0.2505,0.1651) (-0.2363,0.1849) (-0.2205,0.2034) (-0.2034,0.2205) (-0.1849,0.2363) "
         "(-0.1651,0.2505) (-0.1443,0.263) (-0.1226,0.2738) (-0.1,0.2828) pen 0/0 200 brush 200",
         "layer0 polygon points (-0.4899,-0.1) (-0.4799,-0.1405) (-0.4665,-0.18) (-0.4499,-0.2182) (-0.4301,-0.255) "
         "(-0.4074,-0.2899) (-0.3818,-0.3229) (-0.3536,-0.3536) (-0.3229,-0.3818) (-0.2899,-0.4074) (-0.255,-0.4301) "
         "(-0.2182,-0.4499) (-0.18,-0.4665) (-0.1405,-0.4799) (-0.1,-0.4899) (-0.1,-0.2828) (-0.1226,-0.2738) "
         "(-0.1443,-0.263) (-0.1651,-0.2505) (-0.1849,-0.2363) (-0.2034,-0.2205) (-0.2205,-0.2034) (-0.2363,-0.1849) "
         "(-0.2505,-0.1651) (-0.263,-0.1443) (-0.2738,-0.1226) (-0.2828,-0.1) pen 0/0 200 brush 200",
         "layer0 polygon points (0.1,-0.4899) (0.1405,-0.4799) (0.18,-0.4665) (0.2182,-0.4499) (0.255,-0.4301) "
         "(0.2899,-0.4074) (0.3229,-0.3818) (0.3536,-0.3536) (0.3818,-0.3229) (0.4074,-0.2899) (0.4301,-0.255) "
         "(0.4499,-0.2182) (0.4665,-0.18) (0.4799,-0.1405) (0.4899,-0.1) (0.2828,-0.1) (0.2738,-0.1226) "
         "(0.263,-0.1443) (0.2505,-0.1651) (0.2363,-0.1849) (0.2205,-0.2034) (0.2034,-0.2205) (0.1849,-0.2363) "
         "(0.1651,-0.2505) (0.1443,-0.263) (0.1226,-0.2738) (0.1,-0.2828) pen 0/0 200 brush 200",
         // Toggled off, then on: the first takes nothing away, the second is
         // the disc the boolean makes.
         booleanPolygon,
         "layer0 line from (0,0) to (1,0) pen 0/0 200",
         "layer0 line from (0,0) to (1,0) pen 0/0 0",
     }},
    // X2 attributes and a comment over three lines draw nothing; KiCad's
    // commented RoundRect, EAGLE's octagon with "X", assignments and a
    // rotated circle draw; the primitive that names an unknown $4 and the one
    // after it do not.
    {"cad_headers_and_macros.gbr",
     {
         "layer0 polygon points (-1,-0.5) (1,-0.5) (1,0.5) (-1,0.5) (-1,-0.5) pen 0/0 200 brush 200",
         "layer0 circle centre (-1,-0.5) radius 0.25 pen 0/0 200 brush 200",
         "layer0 circle centre (1,-0.5) radius 0.25 pen 0/0 200 brush 200",
         "layer0 circle centre (1,0.5) radius 0.25 pen 0/0 200 brush 200",
         "layer0 circle centre (-1,0.5) radius 0.25 pen 0/0 200 brush 200",
         "layer0 polygon points (6,0.4142) (5.4142,1) (4.5858,1) (4,0.4142) (4,-0.4142) (4.5858,-1) (5.4142,-1) "
         "(6,-0.4142) pen 0/0 200 brush 200",
         "layer0 circle centre (0,5.5) radius 1 pen 0/0 200 brush 200",
         "layer0 rectangle from (-0.25,4.75) to (0.25,5.25) pen 0/0 200 brush 200",
     },
     true},
    // KiCad's rounded rectangle pad: the body, a circle on each corner and a
    // bar of the circles' diameter along each side between them.
    {"round_rect_pad.gbr",
     {
         "layer0 polygon points (1,0.5) (3,0.5) (3,1.5) (1,1.5) (1,0.5) pen 0/0 200 brush 200",
         "layer0 circle centre (1,0.5) radius 0.25 pen 0/0 200 brush 200",
         "layer0 circle centre (3,0.5) radius 0.25 pen 0/0 200 brush 200",
         "layer0 circle centre (3,1.5) radius 0.25 pen 0/0 200 brush 200",
         "layer0 circle centre (1,1.5) radius 0.25 pen 0/0 200 brush 200",
         "layer0 polygon points (1,0.75) (1,0.25) (3,0.25) (3,0.75) pen 0/0 200 brush 200",
         "layer0 polygon points (2.75,0.5) (3.25,0.5) (3.25,1.5) (2.75,1.5) pen 0/0 200 brush 200",
         "layer0 polygon points (3,1.25) (3,1.75) (1,1.75) (1,1.25) pen 0/0 200 brush 200",
         "layer0 polygon points (1.25,1.5) (0.75,1.5) (0.75,0.5) (1.25,0.5) pen 0/0 200 brush 200",
     },
     true},
    // The arc is the annular sector of the rectangle's X size with square
    // ends, as gerbv draws it, and nothing lies along its chord; the straight
    // draw after it is the filled hull.
    {"rectangle_arc.gbr",
     {
         "layer0 polygon points (1.75,0)" + arcInterior(0, 0, 1.75, 0, 90, 64) + " (0,1.75) (-0.75,1.75) (-0.75,0.25) (0,0.25)" +
             arcInterior(0, 0, 0.25, 90, 0, 64) + " (0.25,0) (0.25,-0.75) (1.75,-0.75) pen 0/0 200 brush 200",
         "layer0 polygon points (-0.75,-1.5) (0.75,-1.5) (0.75,2.5) (-0.75,2.5) pen 0/0 200 brush 200",
     }},
    // Parentheses group with the usual precedence, and "X-0.5" multiplies by
    // a negative factor (gerbv ignores the parentheses, so its pictures differ).
    {"macro_expressions.gbr",
     {
         "layer0 circle centre (0.25,0) radius 0.5 pen 0/0 200 brush 200",
         "layer0 rectangle from (-0.5,1.5) to (0.5,2.5) pen 0/0 200 brush 200",
         "layer0 circle centre (-1,3) radius 0.25 pen 0/0 200 brush 200",
     }},
    {"arcs_regions_polarity.gbr",
     {
         "layer0 polygon arc stroke centre (0,0) radius 10 start 0 sweep 90 width 1.5 pen 0/0 200 brush 200",
         "layer0 polygon arc stroke centre (0,0) radius 10 start 0 sweep 90 width 1.5 pen 0/0 200 brush 200",
         "layer0 polygon arc stroke centre (0,0) radius 10.0499 start 5.7106 sweep 348.5788 width 1.5 pen 0/0 200 "
         "brush 200",
         "layer0 polygon arc stroke centre (20,0) radius 10.0499 start 174.2894 sweep 11.4212 width 1.5 pen 0/0 200 "
         "brush 200",
         "layer1 polygon points (0,0) (1,0) (1,1) (0,1) (0,0) pen 0/0 0 brush 0",
         // The region's quarter circle, within the 0.0001 inch of its format.
         "layer2 polygon points (0,0) (1,0)" + arcInterior(0, 0, 1, 0, 90, 59) + " (0,1) (0,0) pen 0/0 200 brush 200",
         "layer2 polygon points (5,5) (6,5) (6,6) pen 0/0 200 brush 200",
         "layer2 circle centre (0,0) radius 0.75 pen 0/0 0 brush 0",
     }},
};

std::string fixture(const char* file) { return std::string(GF_SOURCE_DIR) + "/tests/builder/files/" + file; }

int32_t loadVector(const std::string& path, DrawingRecord* drawing) {
    auto request = std::make_unique<LoadRequest>();
    std::memset(request.get(), 0, sizeof(LoadRequest));
    request->fileName = path.c_str();
    request->mode = 1;
    request->drawing = drawing;
    return fltLoad(request.get());
}

struct RasterRows {
    std::vector<int32_t> flags;
    std::vector<int32_t> rows;
    int32_t darkPixels = 0;
    int32_t width = 0;
};

int32_t NV_CALL receiveRow(void* context, BitmapRecord*, const uint8_t* pixels, int32_t flags, int32_t row, int32_t,
                           void*) {
    auto* raster = static_cast<RasterRows*>(context);
    raster->flags.push_back(flags);
    raster->rows.push_back(row);
    // Blue, green, red: the dark colour 200 on the black background is red.
    for (int32_t x = 0; x < raster->width; ++x) {
        if (pixels[3 * x + 2] == 200 && pixels[3 * x] == 0) raster->darkPixels += 1;
    }
    return 1;
}

class GerberFileTest : public DrawingTest, public ::testing::WithParamInterface<FileRow> {};

TEST_P(GerberFileTest, LoadsIntoTheExpectedObjects) {
    const FileRow& row = GetParam();
    ASSERT_EQ(loadVector(fixture(row.file), &drawing), 1);
    std::vector<std::string> described;
    for (const ReadObject& object : objects()) {
        described.push_back(describe(row.millimetres ? inMillimetres(object) : object));
    }
    ASSERT_EQ(described.size(), row.objects.size());
    for (size_t i = 0; i < described.size(); ++i) EXPECT_TRUE(sameObject(described[i], row.objects[i])) << described[i];
    for (const std::string& name : layerNames()) EXPECT_EQ(name, "Layer1");
}

TEST_P(GerberFileTest, DescribingFindsSomethingDrawn) {
    const FileRow& row = GetParam();
    const int32_t file = krnFileOpen(fixture(row.file).c_str(), krnOpenReadText, krnPermitRead);
    ASSERT_GE(file, 0);
    auto request = std::make_unique<InfoRequest>();
    std::memset(request.get(), 0, sizeof(InfoRequest));
    FileDescription description;
    std::memset(&description, 0, sizeof description);
    request->file = file;
    request->description = &description;
    request->fitMode = 1;
    EXPECT_EQ(fltInfo(request.get()), 1);
    krnFileClose(file);
    EXPECT_EQ(packed(description.format), gerberFormatNumber);
    EXPECT_EQ(packed(description.width), 400);
    EXPECT_EQ(packed(description.height), 400);
    EXPECT_EQ(packed(description.bitsPerPixel), 24);
    EXPECT_EQ(packed(description.imageBytes), 480000u);
    EXPECT_STREQ(description.compression, "None");
}

TEST_P(GerberFileTest, RasterLoadDeliversEveryRowWithTheShapesPainted) {
    const FileRow& row = GetParam();
    RasterRows raster;
    raster.width = 40;
    BitmapRecord host;
    std::memset(&host, 0, sizeof host);
    auto request = std::make_unique<LoadRequest>();
    std::memset(request.get(), 0, sizeof(LoadRequest));
    const std::string path = fixture(row.file);
    request->fileName = path.c_str();
    request->mode = 0;
    request->width = raster.width;
    request->height = 30;
    request->hostBitmap = &host;
    request->callback = receiveRow;
    request->callbackContext = &raster;
    ASSERT_EQ(fltLoad(request.get()), 1);
    ASSERT_EQ(raster.rows.size(), 30u);
    for (int32_t i = 0; i < 30; ++i) EXPECT_EQ(raster.rows[i], i);
    EXPECT_EQ(raster.flags.front(), rowFlagsAlways | rowFlagFirst);
    EXPECT_EQ(raster.flags[1], rowFlagsAlways);
    EXPECT_EQ(raster.flags.back(), rowFlagsAlways | rowFlagLast);
    EXPECT_GT(raster.darkPixels, 0);
}

TEST_P(GerberFileTest, EveryAllocationFailureLeaksNothing) {
    const FileRow& row = GetParam();
    bool loaded = false;
    for (int32_t n = 1; n < 400 && !loaded; ++n) {
        SCOPED_TRACE(n);
        test_support::Drawing target;
        const int32_t liveBefore = krnTestLiveBlocks();
        const int32_t allocationsBefore = krnTestAllocationCount();
        krnTestFailAllocation(n);
        const int32_t result = loadVector(fixture(row.file), target.get());
        krnTestFailAllocation(0);
        if (krnTestAllocationCount() - allocationsBefore < n) {
            EXPECT_EQ(result, 1);
            loaded = true;
        } else {
            EXPECT_EQ(result, -1);
        }
        EXPECT_EQ(krnTestLiveBlocks(), liveBefore);
    }
    EXPECT_TRUE(loaded);
}

// An arc in a region is part of its outline: the bite it takes out of the
// square stays empty (a chord on top used to fill it), the rest is filled, and
// the outline keeps to the true arc within the file's 0.000001 inch. The lone
// D02 before G37 leaves the region dark.
TEST_F(DrawingTest, ARegionArcIsPartOfTheOutline) {
    ASSERT_EQ(loadVector(fixture("region_arc_bite.gbr"), &drawing), 1);
    const auto read = objects();
    ASSERT_EQ(read.size(), 1u);
    ASSERT_EQ(read[0].type, OBJECT_POLYGON);
    EXPECT_NE(read[0].as<PolygonRecord>().brush.colour, 0u);
    const std::vector<VectorPoint>& outline = read[0].points;
    struct Probe {
        double x, y;
        bool filled;
    } probes[] = {{0.2, 0.2, true}, {3.9, 0.2, true}, {2.0, 0.5, true}, {2.0, 2.0, false},
                  {3.8, 3.8, false}, {0.2, 3.9, false}, {2.0, 4.5, false}};
    for (const Probe& probe : probes) {
        EXPECT_EQ(insideEvenOdd(outline, probe.x, probe.y), probe.filled) << probe.x << ", " << probe.y;
    }
    double farthest = 0.0;
    for (const VectorPoint& p : outline) {
        if (p.y <= 0.0 || (p.x == 0.0 && p.y < 4.0)) continue;  // the square's straight sides
        if (p.x == 4.0 && p.y < 4.0) continue;
        farthest = std::max(farthest, std::fabs(std::hypot(p.x - 2.0, p.y - 3.0) - std::sqrt(5.0)));
    }
    EXPECT_LT(farthest, 1e-9) << "the outline's arc points lie on the arc";
    EXPECT_GT(outline.size(), 100u) << "fine enough for the format's resolution";
}

// A region arc whose end lies off its start's circle follows that circle to
// the end's angle and goes on from there, as gerbv draws it: a quarter disc
// of radius 1. (It used to run out to the end point, a spiral covering
// (0.2, 1.5).)
TEST_F(DrawingTest, ARegionArcOffItsCircleKeepsTheStartsRadius) {
    ASSERT_EQ(loadVector(fixture("off_circle_arc_region.gbr"), &drawing), 1);
    const auto read = objects();
    ASSERT_EQ(read.size(), 1u);
    const std::vector<VectorPoint>& outline = read[0].points;
    struct Probe {
        double x, y;
        bool filled;
    } probes[] = {{0.5, 0.5, true}, {0.1, 0.98, true}, {0.2, 1.5, false}, {0.1, 1.1, false}, {0.9, 0.5, false}};
    for (const Probe& probe : probes) {
        EXPECT_EQ(insideEvenOdd(outline, probe.x, probe.y), probe.filled) << probe.x << ", " << probe.y;
    }
}

// Every point of KiCad's rounded rectangle pad is covered, the sides between
// the corner circles too (their bars used to be hairlines), and nothing
// outside its rounded corners.
TEST_F(DrawingTest, ARoundRectPadCoversItsWholeShape) {
    ASSERT_EQ(loadVector(fixture("round_rect_pad.gbr"), &drawing), 1);
    std::vector<ReadObject> read;
    for (const ReadObject& object : objects()) read.push_back(inMillimetres(object));
    auto covered = [&read](double x, double y) {
        for (const ReadObject& object : read) {
            if (object.type == OBJECT_POLYGON && insideEvenOdd(object.points, x, y)) return true;
            if (object.type == OBJECT_CIRCLE) {
                const auto circle = object.as<CircleRecord>();
                if (std::hypot(x - circle.centre.x, y - circle.centre.y) <= circle.radius) return true;
            }
        }
        return false;
    };
    // The pad: the points within 0.25 of the rectangle (1, 0.5) to (3, 1.5).
    // The grid keeps off the pieces' edges, which lie on multiples of 0.25.
    int32_t inPad = 0;
    for (double x = 0.6125; x < 3.4; x += 0.05) {
        for (double y = 0.1125; y < 1.9; y += 0.05) {
            const double outX = std::max({1.0 - x, x - 3.0, 0.0});
            const double outY = std::max({0.5 - y, y - 1.5, 0.0});
            const bool pad = std::hypot(outX, outY) <= 0.25;
            inPad += pad ? 1 : 0;
            EXPECT_EQ(covered(x, y), pad) << x << ", " << y;
        }
    }
    EXPECT_GT(inPad, 500);
}

// Every macro primitive turns about the macro's origin, the flash point at
// (1, 1) here: off that origin, an outline, a polygon, a centre line, a
// lower-left line and a moire turned a quarter turn move with the turn. They
// used to turn about their own centres, the kernel's rule.
TEST_F(DrawingTest, OffCentrePrimitivesTurnAboutTheMacroOrigin) {
    ASSERT_EQ(loadVector(fixture("off_centre_rotation.gbr"), &drawing), 1);
    std::vector<std::string> described;
    for (const ReadObject& object : objects()) described.push_back(describe(object));
    const std::vector<std::string> turnedAboutTheOrigin = {
        "layer0 polygon points (1,2) (1,3) (0,3) (1,2) pen 0/0 200 brush 200",
        "layer0 polygon points (1,2.5) (0.5,2) (1,1.5) (1.5,2) pen 0/0 200 brush 200",
        "layer0 rectangle from (0.5,1.75) to (1.5,2.25) rotation 90 pen 0/0 200 brush 200",
        "layer0 rectangle from (0.25,2.25) to (1.25,2.75) rotation 90 pen 0/0 200 brush 200",
        // The moire's ring (the flattening's pieces for radii 0.5 and 0.4 at
        // the format's 0.0001) and its bars.
        ringText(1, 2, 0.5, 168, 0.4, 152),
        "layer0 rectangle from (0.6,1.975) to (1.4,2.025) rotation 90 pen 0/0 200 brush 200",
        "layer0 rectangle from (0.975,1.6) to (1.025,2.4) rotation 90 pen 0/0 200 brush 200",
    };
    const std::vector<std::string> turnedAboutTheirOwnCentres = {
        "layer0 polygon points (3,0.6667) (3,1.6667) (2,1.6667) (3,0.6667) pen 0/0 200 brush 200",
        "layer0 polygon points (2,1.5) (1.5,1) (2,0.5) (2.5,1) pen 0/0 200 brush 200",
        "layer0 rectangle from (1.5,0.75) to (2.5,1.25) rotation 90 pen 0/0 200 brush 200",
        "layer0 rectangle from (2,1) to (3,1.5) rotation 90 pen 0/0 200 brush 200",
        ringText(2, 1, 0.5, 168, 0.4, 152),
        "layer0 rectangle from (1.6,0.975) to (2.4,1.025) rotation 90 pen 0/0 200 brush 200",
        "layer0 rectangle from (1.975,0.6) to (2.025,1.4) rotation 90 pen 0/0 200 brush 200",
    };
    EXPECT_EQ(described, turnedAboutTheOrigin);
    ASSERT_EQ(described.size(), turnedAboutTheirOwnCentres.size());
    for (size_t i = 0; i < described.size(); ++i) EXPECT_NE(described[i], turnedAboutTheirOwnCentres[i]) << i;
}

INSTANTIATE_TEST_SUITE_P(Files, GerberFileTest, ::testing::ValuesIn(fileRows),
                         [](const ::testing::TestParamInfo<FileRow>& info) {
                             std::string name = info.param.file;
                             return name.substr(0, name.find('.'));
                         });

}  // namespace
}  // namespace builder_test

// A saved drawing loads back to the same picture: files loaded, saved and
// loaded again, both drawings painted into the same frame and compared pixel
// by pixel, over the shared corpus of real files and over small fixtures of
// the shapes whose writing once changed the picture.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "filter/gerber_filter.h"
#include "painter/painting.h"
#include "support/drawing.h"
#include "support/module_files.h"
#include "support/temp_file.h"

namespace painter_test {
namespace {

constexpr int32_t frameSize = 320;

using test_support::TempFile;

struct Box {
    double minX, minY, maxX, maxY;
};

// Two invisible dots (background colour, no width) at opposite corners of the
// box, so that the painter fits every drawing given the same box alike.
void pinFrame(DrawingRecord* drawing, const Box& box) {
    LayerHandle layer = {};
    ASSERT_EQ(vecGetActiveLayer(drawing, &layer), 1);
    const uint32_t background = vecGetBackgroundColor(drawing);
    for (const VectorPoint& corner : {at(box.minX, box.minY), at(box.maxX, box.maxY)}) {
        CircleRecord dot;
        std::memset(&dot, 0, sizeof dot);
        dot.header.size = sizeof dot;
        dot.header.type = OBJECT_CIRCLE;
        dot.centre = corner;
        dot.pen = pen(background);
        dot.brush = brush(background);
        ASSERT_EQ(vecAddObject(drawing, 0, OBJECT_CIRCLE, &dot, nullptr), 1);
    }
}

// Pixels of one image whose colour no pixel of the other has within one
// pixel: what a shift below a pixel, from coordinates rounded on saving,
// cannot explain.
int32_t unexplainedPixels(const Image& a, const Image& b) {
    int32_t count = 0;
    for (int32_t y = 0; y < a.height; ++y) {
        for (int32_t x = 0; x < a.width; ++x) {
            const uint32_t colour = a.at(x, y);
            bool found = false;
            for (int32_t dy = -1; dy <= 1 && !found; ++dy) {
                for (int32_t dx = -1; dx <= 1 && !found; ++dx) {
                    const int32_t u = x + dx;
                    const int32_t v = y + dy;
                    found = u >= 0 && v >= 0 && u < b.width && v < b.height && b.at(u, v) == colour;
                }
            }
            count += found ? 0 : 1;
        }
    }
    return count;
}

struct RoundTrip {
    int32_t loaded = 0;
    int32_t saved = 0;
    int32_t reloaded = 0;
    int32_t differences = 0;  // unexplained pixels, both ways
};

RoundTrip roundTrip(const std::string& path, int32_t size = frameSize) {
    RoundTrip out;
    test_support::Drawing original;
    out.loaded = test_support::loadVectorFile(path, original.get());
    if (out.loaded != 1) return out;
    TempFile saved("");
    out.saved = test_support::saveVectorFile(saved.path(), original.get());
    if (out.saved != 1) return out;
    test_support::Drawing again;
    out.reloaded = test_support::loadVectorFile(saved.path(), again.get());
    if (out.reloaded != 1) return out;
    Box a{}, b{};
    if (vecGetExtents(original.get(), &a.minX, &a.minY, &a.maxX, &a.maxY) != 1) return out;
    if (vecGetExtents(again.get(), &b.minX, &b.minY, &b.maxX, &b.maxY) != 1) return out;
    Box frame{std::min(a.minX, b.minX), std::min(a.minY, b.minY), std::max(a.maxX, b.maxX), std::max(a.maxY, b.maxY)};
    const double margin = 0.02 * std::max(frame.maxX - frame.minX, frame.maxY - frame.minY);
    frame = {frame.minX - margin, frame.minY - margin, frame.maxX + margin, frame.maxY + margin};
    pinFrame(original.get(), frame);
    pinFrame(again.get(), frame);
    const Image before = paintImage(original.get(), size, size);
    const Image after = paintImage(again.get(), size, size);
    out.differences = unexplainedPixels(before, after) + unexplainedPixels(after, before);
    return out;
}

// At most this share of a frame may differ beyond a pixel's shift: hairlines
// and edges that fall the other side of a pixel after rounding to thousandths.
constexpr double allowedShare = 0.01;

struct KnownDifference {
    const char* file;       // the end of its path in the corpus
    const char* reason;
};

// Files whose saved copy is known to paint differently, each for a reason
// the README gives among the writer's limits.
const KnownDifference knownDifferences[] = {
    {"macro/codes/code_4_1.grb", "an outline finer than the written thousandths"},
    // Millimetre boards of less than a millimetre: the written thousandths of
    // an inch (0.0254 mm) are a few per cent of their size.
    {"macro/codes/code_7_0.grb", "a thermal finer than the written thousandths"},
    {"macro/codes/code_7_1.grb", "a thermal finer than the written thousandths"},
    {"ucamco/4.10.4.1/source.grb", "a region finer than the written thousandths"},
};

const KnownDifference* knownDifference(const std::string& path) {
    for (const KnownDifference& known : knownDifferences) {
        const std::string end = known.file;
        if (path.size() >= end.size() && path.compare(path.size() - end.size(), end.size(), end) == 0) return &known;
    }
    return nullptr;
}

TEST(RoundTripPixels, CorpusFilesLoadBackToTheSamePicture) {
    const std::filesystem::path corpus = GF_CORPUS_DIR;
    if (!std::filesystem::is_directory(corpus)) GTEST_SKIP() << "no corpus at " << corpus;
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(corpus)) {
        const std::string name = entry.path().filename().string();
        if (entry.is_regular_file() && name != "MANIFEST.tsv" && name != "README.md") files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    int32_t compared = 0;
    const int32_t allowed = static_cast<int32_t>(allowedShare * frameSize * frameSize);
    for (const std::string& file : files) {
        SCOPED_TRACE(file);
        const RoundTrip trip = roundTrip(file);
        if (trip.loaded != 1) continue;
        ++compared;
        EXPECT_EQ(trip.saved, 1);
        if (knownDifference(file)) continue;
        EXPECT_EQ(trip.reloaded, 1);
        EXPECT_LE(trip.differences, allowed);
    }
    EXPECT_GT(compared, 0);
    RecordProperty("compared", compared);
}

// Shapes whose saved copy once painted differently, each in a frame of its own.
TEST(RoundTripPixels, FixturesLoadBackToTheSamePicture) {
    const std::string head = "%FSLAX24Y24*%\n%MOIN*%\n";
    struct Fixture {
        const char* what;
        std::string gerber;
    };
    const Fixture fixtures[] = {
        // Written as a clear disc with a ring aperture, whose own hole read back dark.
        {"circle aperture with a hole", head + "%ADD10C,1.3X1.2*%\nD10*\nX0Y0D03*\nM02*\n"},
        {"circle apertures with holes over a pour",
         head + "G36*\nX-10000Y-10000D02*\nX10000D01*\nY10000D01*\nX-10000D01*\nY-10000D01*\nG37*\n"
                "%ADD10C,0.5X0.3*%\n%ADD11C,0.4X0.1*%\nD10*\nX-5000Y0D03*\nD11*\nX5000Y0D03*\nM02*\n"},
        // Written by its two corners, without the turn.
        {"turned centre line", head + "%AMTURNED*21,1,0.5,0.25,0,0,30*%\n%ADD10TURNED*%\nD10*\nX0Y0D03*\nM02*\n"},
        {"turned lower-left line", head + "%AMTURNED*22,1,0.5,0.25,0,0,45*%\n%ADD10TURNED*%\nD10*\nX0Y0D03*\nM02*\n"},
        // A hairline pen was written as an aperture one unit wide.
        {"hairline traces", head + "%ADD10C,0.008*%\nD10*\nX0Y0D02*\nX10000Y0D01*\nX10000Y5000D01*\nM02*\n"},
        {"thermal", head + "%AMT*7,0,0,0.5,0.3,0.1,0*%\n%ADD10T*%\nD10*\nX0Y0D03*\nM02*\n"},
        // Strokes of widths no whole-inch pen holds, once written as hairlines.
        {"round strokes", head + "%ADD10C,0.05*%\n%ADD11O,0.1X0.3*%\nD10*\nX0Y0D02*\nX10000Y2000D01*\n"
                                 "X10000Y7000D01*\nD11*\nX0Y5000D02*\nX5000Y5000D01*\nM02*\n"},
        {"round arcs", head + "%ADD10C,0.05*%\nG75*\nD10*\nX10000Y0D02*\nG03X0Y10000I-10000J0D01*\n"
                              "G02X-5000Y5000I0J-5000D01*\nX3000Y0D02*\nG03X3000Y0I-3000J0D01*\nM02*\n"},
        {"arcs whose pen is wider than the circle",
         head + "%ADD10C,0.5*%\nG75*\nD10*\nX1000Y0D02*\nG03X-1000Y0I-1000J0D01*\nX21000Y0D02*\n"
                "G03X21000Y0I-1000J0D01*\nM02*\n"},
        {"rectangle strokes", head + "%ADD10R,0.3X0.1*%\nD10*\nX0Y0D02*\nX10000Y4000D01*\nX10000Y9000D01*\nM02*\n"},
        {"draws of no length", head + "%ADD10C,0.2*%\n%ADD11R,0.3X0.1*%\nD10*\nX0Y0D02*\nX0Y0D01*\nD11*\n"
                                      "X10000Y10000D02*\nX10000Y10000D01*\nM02*\n"},
        // Every copy written out, the turned and mirrored rectangles as regions.
        {"step and repeat of a turned, mirrored block aperture",
         head + "%ADD10C,0.05*%\n%ADD11R,0.2X0.1*%\n%ABD20*%\nD11*\nX0Y0D03*\nD10*\nX0Y0D02*\nX5000Y1000D01*\n"
                "%AB*%\n%LMX*%\n%LR30*%\n%SRX3Y2I0.6J0.5*%\nD20*\nX0Y0D03*\n%SR*%\nM02*\n"},
    };
    for (const Fixture& fixture : fixtures) {
        SCOPED_TRACE(fixture.what);
        TempFile file(fixture.gerber);
        const RoundTrip trip = roundTrip(file.path());
        ASSERT_EQ(trip.loaded, 1);
        ASSERT_EQ(trip.saved, 1);
        ASSERT_EQ(trip.reloaded, 1);
        EXPECT_LE(trip.differences, static_cast<int32_t>(0.001 * frameSize * frameSize));
    }
}

}  // namespace
}  // namespace painter_test

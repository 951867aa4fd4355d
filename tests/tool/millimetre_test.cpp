// A millimetre file loads in inches, as its pens already are and as the
// writer reads drawings: convert writes the same board at the same size.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "tests/tool/tool_run.h"

namespace {

using namespace tool_test;

struct Box {
    double left = 1e300, bottom = 1e300, right = -1e300, top = -1e300;
    void add(const nlohmann::json& point) {
        left = std::min(left, point[0].get<double>());
        right = std::max(right, point[0].get<double>());
        bottom = std::min(bottom, point[1].get<double>());
        top = std::max(top, point[1].get<double>());
    }
};

// The box of every point, end and centre of the dumped drawing (radii and
// pens left out, but a stroke's outline points reach half its width beyond
// its ends), in its unit.
Box pointsBox(const std::string& file) {
    const ToolRun run = gerbertool("dump " + file);
    EXPECT_EQ(run.status, 0) << run.err;
    Box box;
    const nlohmann::json drawing = nlohmann::json::parse(run.out);
    for (const auto& layer : drawing["layers"]) {
        for (const auto& object : layer["objects"]) {
            for (const char* key : {"from", "to", "centre", "at"}) {
                if (object.contains(key)) box.add(object[key]);
            }
            if (object.contains("points")) {
                for (const auto& point : object["points"]) box.add(point);
            }
        }
    }
    return box;
}

void expectBox(const Box& box, double left, double bottom, double right, double top, double within) {
    EXPECT_NEAR(box.left, left, within);
    EXPECT_NEAR(box.bottom, bottom, within);
    EXPECT_NEAR(box.right, right, within);
    EXPECT_NEAR(box.top, top, within);
}

// A 101.6 by 50.8 mm outline (4 by 2 inches) with a 2.54 by 1.27 mm pad in its
// middle, an arc corner and an offset; the same board written in inches.
const char* const millimetreBoard =
    "%FSLAX46Y46*%\n%MOMM*%\n%OFA25.4B0*%\n%ADD10C,0.254*%\n%ADD11R,2.54X1.27*%\nD10*\n"
    "X0Y0D02*\nX101600000Y0D01*\nX101600000Y25400000D01*\nG75*\nG03X76200000Y50800000I-25400000J0D01*\n"
    "G01*\nX0Y50800000D01*\nX0Y0D01*\nD11*\nX50800000Y25400000D03*\nM02*\n";
const char* const inchBoard =
    "%FSLAX24Y24*%\n%MOIN*%\n%OFA1B0*%\n%ADD10C,0.01*%\n%ADD11R,0.1X0.05*%\nD10*\n"
    "X0Y0D02*\nX40000Y0D01*\nX40000Y10000D01*\nG75*\nG03X30000Y20000I-10000J0D01*\n"
    "G01*\nX0Y20000D01*\nX0Y0D01*\nD11*\nX20000Y10000D03*\nM02*\n";
// The outline's strokes, of the 0.254 mm (0.01 inch) pen, reach half its
// width beyond the outline.
constexpr double halfPen = 0.005;

TEST(Millimetres, AMillimetreFileLoadsInInches) {
    TempFile millimetres(millimetreBoard);
    TempFile inches(inchBoard);
    const ToolRun metric = gerbertool("dump " + millimetres.path());
    const ToolRun imperial = gerbertool("dump " + inches.path());
    ASSERT_EQ(metric.status, 0) << metric.err;
    const nlohmann::json a = nlohmann::json::parse(metric.out)["layers"][0]["objects"];
    const nlohmann::json b = nlohmann::json::parse(imperial.out)["layers"][0]["objects"];
    ASSERT_EQ(a.size(), b.size());
    // Object for object the same board, to the rounding of the division.
    for (size_t i = 0; i < a.size(); ++i) {
        SCOPED_TRACE(b[i].dump());
        EXPECT_EQ(a[i]["type"], b[i]["type"]);
        EXPECT_EQ(a[i]["pen"], b[i]["pen"]);
        for (const char* key : {"from", "to", "centre"}) {
            if (!b[i].contains(key)) continue;
            EXPECT_NEAR(a[i][key][0].get<double>(), b[i][key][0].get<double>(), 1e-12);
            EXPECT_NEAR(a[i][key][1].get<double>(), b[i][key][1].get<double>(), 1e-12);
        }
        if (b[i].contains("radius")) {
            EXPECT_NEAR(a[i]["radius"].get<double>(), b[i]["radius"].get<double>(), 1e-12);
        }
    }
    expectBox(pointsBox(millimetres.path()), 1 - halfPen, -halfPen, 5 + halfPen, 2 + halfPen, 1e-12);
}

TEST(Millimetres, ConvertWritesTheSameBoardAtTheSameSize) {
    TempFile millimetres(millimetreBoard);
    TempFile saved("", ".gbr");
    const ToolRun run = gerbertool("convert " + millimetres.path() + " -o " + saved.path());
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string written = readFile(saved.path());
    EXPECT_NE(written.find("%MOIN*%"), std::string::npos);
    EXPECT_NE(written.find("X5000"), std::string::npos) << "the corner 5 inches along, in thousandths";
    EXPECT_EQ(written.find("X101600"), std::string::npos) << "not the millimetre numbers under %MOIN*%";
    expectBox(pointsBox(saved.path()), 1 - halfPen, -halfPen, 5 + halfPen, 2 + halfPen, 0.0005);
}

// KiCad 8's 101.6 by 99.7 mm board outline from the shared corpus: about 4.0
// by 3.93 inches, not 100 by 100.
TEST(Millimetres, AKiCadOutlineConvertsToItsSize) {
    const std::filesystem::path file =
        std::filesystem::path(GF_CORPUS_DIR) / "pygerber/src/pygerber/examples/carte_test-Edge_Cuts.gbr";
    if (!std::filesystem::exists(file)) GTEST_SKIP() << "no corpus file " << file;
    TempFile saved("", ".gbr");
    ASSERT_EQ(gerbertool("convert " + file.string() + " -o " + saved.path()).status, 0);
    const Box loaded = pointsBox(file.string());
    const Box converted = pointsBox(saved.path());
    EXPECT_NEAR(loaded.right - loaded.left, 101.6 / 25.4, 0.01);
    EXPECT_NEAR(loaded.top - loaded.bottom, 99.7 / 25.4, 0.01);
    expectBox(converted, loaded.left, loaded.bottom, loaded.right, loaded.top, 0.0005);
}

}  // namespace

// Whole files: the fixtures, every statement straddling a block boundary,
// every allocation failing in turn, and the corpus of real-world files.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "filter/gerber_filter.h"
#include "host/gerbertool/drawing_json_print.h"
#include "host/nvimage/nvimage_host.h"
#include "host/nvvector/nvvector_host.h"
#include "reader_support.h"
#include "support/drawing.h"
#include "support/drawing_golden.h"
#include "support/module_files.h"

namespace reader_test {
namespace {

class FilesTest : public ReaderTest {};

std::string fixture(const char* name) { return readFile(std::string(GF_SOURCE_DIR) + "/tests/fixtures/" + name); }

// Each fixture's whole drawing (layers, objects and every value the drawing
// JSON holds) against its golden description, tests/fixture_drawings/NAME.json:
// the document `gerbertool dump` prints, one object a line. (They sit beside
// tests/fixtures rather than in it, since that folder seeds the fuzz targets.)
// After a change that is meant to alter what a fixture loads as, write the
// files again and review their difference before committing it:
//   GF_UPDATE_GOLDENS=1 build/x64/reader_tests --gtest_filter=FilesTest.FixturesLoad
TEST_F(FilesTest, FixturesLoad) {
    // copper_top.gbr: a region arc is contour points, not a chord.
    for (const char* name : {"copper_top", "metric_trailing", "incremental", "every_statement"}) {
        SCOPED_TRACE(name);
        const std::string content = fixture((std::string(name) + ".gbr").c_str());
        ASSERT_FALSE(content.empty());
        Parse parse(content);
        EXPECT_EQ(parse.result, 1);
        test_support::expectGoldenDrawing(parse.state.drawing, parse.result,
                                          std::string(GF_SOURCE_DIR) + "/tests/fixture_drawings/" + name + ".json");
    }
}

// Small files of tests/reader/files, one for each reading of the format that
// once went wrong: what each drew before (with hairline pens, as strokes were
// then) and what it draws now, which is
// what gerbv draws (tools/compare-gerbv tests/reader/files), but for the
// exchanged axes, which gerbv draws mirrored through the origin besides.
struct ReadingRow {
    const char* file;
    int32_t resultBefore;
    std::vector<std::string> before;
    std::vector<std::string> now;
};

TEST_F(FilesTest, ReadingsOfTheFormat) {
    const ReadingRow rows[] = {
        // "I50000JD01", "X100000YD01": the statements were dropped.
        {"empty_coordinate_value.gbr", 1,
         {"layer0 polygon points (1,0) (1,1) (1,0) pen 0/0 200 brush 200"},
         {"layer0 polygon points (0,0) (1,0) (1,1) (0,1) (0,0) pen 0/0 200 brush 200",
          "layer0 polygon arc stroke centre (0.5,1.5) radius 0.5 start 0 sweep 180 width 0.01 pen 0/0 200 brush 200"}},
        // Under %FSTAX24Y24*% "I-01" was -0.0001 instead of -1.
        {"trailing_zeros_arc_centre.gbr", 1,
         {"layer0 arc centre (0.999899999,0) radius 1.41414285 start 0 sweep 134.997136 pen 0/0 200",
          "layer0 arc centre (0,0.999899999) radius 1.41414285 start 90 sweep 134.997134 pen 0/0 200"},
         {"layer0 polygon arc stroke centre (0,0) radius 1 start 0 sweep 90 width 0.01 pen 0/0 200 brush 200",
          "layer0 polygon arc stroke centre (-4.93038066e-31,0) radius 1 start 90 sweep 90 width 0.01 pen 0/0 200 "
          "brush 200"}},
        // Under %ASAYBX*% a left-out word took the other axis's value.
        {"axis_exchange_left_out.gbr", 1,
         {"layer0 line from (0,1) to (1,2) pen 0/0 200", "layer0 line from (1,2) to (3,1) pen 0/0 200"},
         {"layer0 polygon stroke from (0,1) to (0,2) width 0.01 pen 0/0 200 brush 200",
          "layer0 polygon stroke from (0,2) to (3,2) width 0.01 pen 0/0 200 brush 200"}},
        // "0 1, Exposure, Diameter" was primitive 1, which failed and took
        // the primitives after it along.
        {"macro_comment_number.gbr", 0,
         {},
         {"layer0 circle centre (1,1) radius 0.25 pen 0/0 200 brush 200",
          "layer0 rectangle from (0.5,0.9) to (1.5,1.1) pen 0/0 200 brush 200"}},
        // Without G74 or G75 the arcs were multi-quadrant: I10000 an offset.
        {"no_quadrant_mode.gbr", 1,
         {"layer0 arc centre (2,0) radius 2.23606798 start 180 sweep 333.43495 pen 0/0 200",
          "layer0 arc centre (0,2) radius 2.23606798 start 270 sweep 333.434947 pen 0/0 200"},
         {"layer0 polygon arc stroke centre (0,0) radius 1 start 0 sweep 90 width 0.01 pen 0/0 200 brush 200",
          "layer0 polygon arc stroke centre (-4.93038066e-31,0) radius 1 start 90 sweep 90 width 0.01 pen 0/0 200 "
          "brush 200"}},
        // %ADD20C,BBBB*% ended the parse before anything was drawn.
        {"broken_aperture_modifier.gbr", 0,
         {},
         {"layer0 circle centre (1,1) radius 0.05 pen 0/0 200 brush 200",
          "layer0 circle centre (3,1) radius 0.15 pen 0/0 200 brush 200"}},
    };
    for (const ReadingRow& row : rows) {
        SCOPED_TRACE(row.file);
        const std::string content = readFile(std::string(GF_SOURCE_DIR) + "/tests/reader/files/" + row.file);
        ASSERT_FALSE(content.empty());
        Parse parse(content);
        EXPECT_EQ(parse.result, 1) << "before: " << row.resultBefore;
        const std::vector<std::string> objects = parse.objects();
        EXPECT_EQ(objects, row.now);
        EXPECT_NE(objects, row.before);
    }
}

TEST_F(FilesTest, MetricTrailingZerosRestoreToTheSamePointAsLeadingZeros) {
    Parse parse(fixture("metric_trailing.gbr"));
    const std::vector<std::string> objects = parse.objects();
    ASSERT_EQ(objects.size(), 9u);
    EXPECT_EQ(objects[4], objects[8]);
    EXPECT_EQ(parse.state.modes.unitsPerInch, millimetreUnits);
}

// What a parse leaves, apart from where the input stands.
std::string summary(Parse& parse) {
    std::string text = std::to_string(parse.result) + "\n" + describeDrawing(parse.state.drawing);
    GraphicsState graphics = parse.state.graphics;
    text.append(reinterpret_cast<const char*>(&graphics), sizeof graphics);
    ParseModes modes = parse.state.modes;
    text.append(reinterpret_cast<const char*>(&modes), sizeof modes);
    const BuildState& builder = parse.state.builder;
    text += " drawn " + std::to_string(builder.drawnSomething) + " layer " + std::to_string(builder.layerPolarity) +
            " image " + std::to_string(builder.imagePolarity) + " region " + std::to_string(builder.regionMode) +
            " resolution " + std::to_string(builder.resolution) + " contour " +
            std::to_string(builder.region.contourOpen) + "/" + std::to_string(builder.region.count) + "\n";
    for (ApertureNode* node = parse.state.apertures; node; node = node->next) {
        text += "D" + std::to_string(node->dCode) + node->view.shape + (node->name ? node->name : "");
        for (double value : modifiersOf(node)) text += " " + std::to_string(value);
        for (double value : instanceOf(node)) text += " " + std::to_string(value);
        text += "\n";
    }
    for (MacroNode* node = parse.state.macros; node; node = node->next) {
        text += std::string(node->name) + "*" + node->body + "\n";
    }
    return text;
}

// Padding in front moves every statement of the file across the boundary
// of the first block (and, for the part beyond 1024 bytes, of the second).
TEST_F(FilesTest, EveryStatementStraddlesABlockBoundary) {
    for (const char* name : {"every_statement.gbr", "copper_top.gbr"}) {
        SCOPED_TRACE(name);
        const std::string content = fixture(name);
        ASSERT_LE(content.size(), 2048u);
        Parse plain(content);
        const std::string expected = summary(plain);
        const size_t first = content.size() < 1024 ? 1024 - content.size() : 0;
        for (size_t padding = first; padding <= 1025; ++padding) {
            Parse padded(std::string(padding, '\n') + content);
            ASSERT_EQ(summary(padded), expected) << "padding " << padding;
        }
    }
}

bool isResultCode(int32_t result) {
    return result == 1 || result == 0 || result == -1 || result == -9;
}

// Every allocation of the parse fails once; each failure ends the parse with
// -1, whatever the statement, gives back every block and touches nothing freed.
TEST_F(FilesTest, EveryAllocationFailsInTurn) {
    for (const char* name : {"every_statement.gbr", "copper_top.gbr"}) {
        SCOPED_TRACE(name);
        const std::string content = fixture(name);
        int32_t total = 0;
        {
            Parse clean(content);
            ASSERT_EQ(clean.result, 1);
            total = clean.allocations;
        }
        int32_t outOfMemory = 0;
        for (int32_t n = 1; n <= total; ++n) {
            const int32_t live = krnTestLiveBlocks();
            {
                Parse parse(content, 1, n);
                EXPECT_EQ(parse.result, -1) << "allocation " << n;
                outOfMemory += parse.result == -1 ? 1 : 0;
            }
            ASSERT_EQ(krnTestLiveBlocks(), live) << "allocation " << n << " leaked";
        }
        EXPECT_EQ(outOfMemory, total);
        Parse beyond(content, 1, total + 1);
        EXPECT_EQ(beyond.result, 1);
    }
}

// A region still open at a polarity change is closed first, as at a G37.
// When the vector kernel refuses the contour, both end the parse with its
// code rather than reporting success without the region.
TEST_F(FilesTest, RefusedRegionContourEndsTheParse) {
    const std::string region = "%FSLAX24Y24*%%MOIN*%G36*X0Y0D02*X10000D01*Y10000D01*X0D01*";
    for (const char* end : {"G37*", "%LPC*%", "%LPD*%"}) {
        SCOPED_TRACE(end);
        {
            Parse parse(region + end + "\n");
            EXPECT_EQ(parse.result, 1);
            EXPECT_EQ(parse.objects().size(), 1u);
        }
        vecTestFailAdd(1);
        Parse refused(region + end + "\n");
        vecTestFailAdd(0);
        EXPECT_EQ(refused.result, -1);
    }
}

struct FailureRow {
    const char* what;
    int32_t n;          // the allocation that fails
    int32_t result;
};

// The allocations of a small file in the order the reader makes them.
TEST_F(FilesTest, AllocationFailuresInTheOrderTheyAreMade) {
    const std::string apertureFile = "%ADD10C,0.1*%\nD10*\nX0Y0D03*\n";
    const FailureRow apertureRows[] = {
        {"drawing record", 1, -1}, {"input buffer", 2, -1},   {"aperture node", 3, -1},
        {"aperture index", 4, -1}, {"aperture name", 5, -1},  {"modifier array", 6, -1},
        {"none after it", 7, 1},   {"none", 0, 1},
    };
    for (const FailureRow& row : apertureRows) {
        SCOPED_TRACE(row.what);
        Parse parse(apertureFile, 1, row.n);
        EXPECT_EQ(parse.result, row.result);
    }
    const std::string macroFile = "%AMA*1,1,$1,0,0*%\n%ADD10A,1*%\nD10*\nX0Y0D03*\n";
    const FailureRow macroRows[] = {
        {"macro node", 3, -1},     {"macro name", 4, -1},      {"macro index", 5, -1},
        {"macro body", 6, -1},     {"aperture node", 7, -1},   {"aperture index", 8, -1},
        {"aperture name", 9, -1},  {"modifier array", 10, -1}, {"instance list", 11, -1},
        {"primitive parameters for a look at the exposures", 12, -1}, {"primitive parameters", 13, -1},
        {"none after it", 14, 1}, {"none", 0, 1},
    };
    for (const FailureRow& row : macroRows) {
        SCOPED_TRACE(row.what);
        Parse parse(macroFile, 1, row.n);
        EXPECT_EQ(parse.result, row.result);
    }
    Parse owned(apertureFile, 1, 1);
    EXPECT_EQ(owned.state.drawing, nullptr);
}

// A number or D code that ends on the first character of the second block
// pushes that character back across the boundary. When the buffer cannot
// grow for it, the parse ends with -1 and reads nothing freed.
TEST_F(FilesTest, FailedPushBackEndsTheParse) {
    for (const char* statement : {"X1234Y0D03*\n", "D10*\nX0Y0D03*\n", "G04*\nX0Y0D03*\n", "%OFA12*%X0Y0D03*\n"}) {
        SCOPED_TRACE(statement);
        // The digits end at byte 1023.
        const std::string text = statement;
        const size_t digitsEnd = text.find_first_of("*%", 1);
        std::string content = std::string(1024 - digitsEnd, '\n') + text + std::string(40, '\n');
        ASSERT_EQ(content[1024], text[digitsEnd]);
        int32_t failedPushBacks = 0;
        for (int32_t n = 1; n <= 20; ++n) {
            Parse parse(content, 1, n);
            if (parse.state.input.pushBackFailed == 1) {
                ++failedPushBacks;
                EXPECT_EQ(parse.result, -1);
            }
        }
        EXPECT_EQ(failedPushBacks, 1);
    }
}

// FNV-1a of `text`, 64 bits, as 16 hexadecimal digits.
std::string digest(const std::string& text) {
    uint64_t hash = 0xcbf29ce484222325u;
    for (const char c : text) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 0x100000001b3u;
    }
    char out[17];
    std::snprintf(out, sizeof out, "%016llx", static_cast<unsigned long long>(hash));
    return out;
}

// One line of the corpus baseline: the vector load's result, the drawing's
// layers and objects, and the digest of its whole description.
std::string baselineLine(DrawingRecord* drawing, int32_t result) {
    const nlohmann::ordered_json content = drawingToJson(drawing);
    const std::string description = test_support::describeWholeDrawing(content, result);
    int32_t objects = 0;
    for (const auto& layer : content["layers"]) objects += static_cast<int32_t>(layer["objects"].size());
    return std::to_string(result) + "\t" + std::to_string(vecGetLayerCount(drawing)) + "\t" +
           std::to_string(objects) + "\t" + digest(description);
}

// Each baseline line by its file's path below the corpus folder.
std::map<std::string, std::string> readBaseline(const std::string& path) {
    std::map<std::string, std::string> lines;
    std::istringstream text(readFile(path));
    for (std::string line; std::getline(text, line);) {
        if (line.empty() || line[0] == '#') continue;
        const size_t tab = line.find('\t');
        if (tab != std::string::npos) lines[line.substr(0, tab)] = line.substr(tab + 1);
    }
    return lines;
}

// Every file of the shared corpus loads as it did when tests/reader/corpus_baseline.tsv
// was written: the same result code, layers, objects and drawing, by the
// digest of its description (the drawing JSON, as FixturesLoad compares it).
// The corpus itself is not part of the tree; without it the test is skipped.
// After a change that is meant to alter what corpus files load as, write the
// baseline again and review its difference before committing it:
//   GF_UPDATE_GOLDENS=1 build/x64/reader_tests --gtest_filter=FilesTest.RealWorldCorpus
TEST_F(FilesTest, RealWorldCorpus) {
    const std::filesystem::path corpus = GF_CORPUS_DIR;
    if (!std::filesystem::is_directory(corpus)) GTEST_SKIP() << "no corpus at " << corpus;
    std::vector<std::filesystem::path> paths;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(corpus)) {
        if (!entry.is_regular_file()) continue;
        const std::string name = entry.path().filename().string();
        if (name == "MANIFEST.tsv" || name == "README.md") continue;
        paths.push_back(entry.path());
    }
    std::sort(paths.begin(), paths.end());
    int32_t files = 0;
    int32_t loaded = 0;
    std::map<std::string, std::string> actual;
    for (const std::filesystem::path& path : paths) {
        SCOPED_TRACE(path.string());
        test_support::Drawing drawing;
        const int32_t result = test_support::loadVectorFile(path.string(), drawing.get());
        EXPECT_TRUE(isResultCode(result)) << result;
        actual[path.lexically_relative(corpus).generic_string()] = baselineLine(drawing.get(), result);
        ++files;
        loaded += result == 1 ? 1 : 0;
    }
    EXPECT_GT(files, 0);
    RecordProperty("files", files);
    RecordProperty("loaded", loaded);

    const std::string baselinePath = std::string(GF_SOURCE_DIR) + "/tests/reader/corpus_baseline.tsv";
    if (test_support::updatingGoldens()) {
        std::string text =
            "# The vector load of every file of the shared corpus, written by FilesTest.RealWorldCorpus:\n"
            "# path below the corpus folder, result, layers, objects, FNV-1a 64 of the drawing's description.\n";
        for (const auto& [file, line] : actual) text += file + "\t" + line + "\n";
        test_support::expectGolden(text, baselinePath);
        return;
    }
    const std::map<std::string, std::string> expected = readBaseline(baselinePath);
    ASSERT_FALSE(expected.empty()) << "no baseline at " << baselinePath;
    for (const auto& [file, line] : actual) {
        const auto want = expected.find(file);
        if (want == expected.end())
            ADD_FAILURE() << file << ": not in the baseline (" << line << ")";
        else
            EXPECT_EQ(line, want->second) << file << " (result, layers, objects, digest)";
    }
    for (const auto& [file, line] : expected)
        if (!actual.count(file)) ADD_FAILURE() << file << ": in the baseline, not in the corpus";
}

}  // namespace
}  // namespace reader_test

// Whole files: the fixtures, every statement straddling a block boundary,
// every allocation failing in turn, and the corpus of real-world files.
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "filter/gerber_filter.h"
#include "host/nvimage/nvimage_host.h"
#include "reader_support.h"

namespace reader_test {
namespace {

class FilesTest : public ReaderTest {};

std::string fixture(const char* name) { return readFile(std::string(GF_SOURCE_DIR) + "/tests/fixtures/" + name); }

struct FixtureRow {
    const char* name;
    int32_t objects;
    int32_t layers;
};

TEST_F(FilesTest, FixturesLoad) {
    const FixtureRow rows[] = {
        {"copper_top.gbr", 32, 3},  // a region arc is contour points, not a chord
        {"metric_trailing.gbr", 9, 1},
        {"incremental.gbr", 12, 1},
        {"every_statement.gbr", 27, 3},
    };
    for (const FixtureRow& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string content = fixture(row.name);
        ASSERT_FALSE(content.empty());
        Parse parse(content);
        EXPECT_EQ(parse.result, 1);
        EXPECT_EQ(static_cast<int32_t>(parse.objects().size()), row.objects);
        EXPECT_EQ(parse.layerCount(), row.layers);
    }
}

TEST_F(FilesTest, MetricTrailingZerosRestoreToTheSamePointAsLeadingZeros) {
    Parse parse(fixture("metric_trailing.gbr"));
    const std::vector<std::string> objects = parse.objects();
    ASSERT_EQ(objects.size(), 9u);
    EXPECT_EQ(objects[4], objects[8]);
    EXPECT_EQ(parse.state.graphics.unitScale, 72.0 / 25.4);
}

// What a parse leaves, apart from where the input stands.
std::string summary(Parse& parse) {
    std::string text = std::to_string(parse.result) + "\n" + describeDrawing(parse.state.drawing);
    GraphicsState graphics = parse.state.graphics;
    text.append(reinterpret_cast<const char*>(&graphics), sizeof graphics);
    ParseModes modes = parse.state.modes;
    text.append(reinterpret_cast<const char*>(&modes), sizeof modes);
    for (ApertureNode* node = parse.state.apertures; node; node = node->next) {
        text += "D" + std::to_string(node->dCode) + node->shape + (node->name ? node->name : "");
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
        {"primitive parameters", 12, -1}, {"none after it", 13, 1}, {"none", 0, 1},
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

TEST_F(FilesTest, RealWorldCorpus) {
    const std::filesystem::path corpus = GF_CORPUS_DIR;
    if (!std::filesystem::is_directory(corpus)) GTEST_SKIP() << "no corpus at " << corpus;
    int32_t files = 0;
    int32_t loaded = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(corpus)) {
        if (!entry.is_regular_file()) continue;
        const std::string name = entry.path().filename().string();
        if (name == "MANIFEST.tsv" || name == "README.md") continue;
        SCOPED_TRACE(entry.path().string());
        DrawingRecord drawing;
        std::memset(&drawing, 0, sizeof drawing);
        ASSERT_EQ(vecInit(&drawing), 1);
        LoadRequest request;
        std::memset(&request, 0, sizeof request);
        const std::string path = entry.path().string();
        request.fileName = path.c_str();
        request.mode = loadModeVector;
        request.drawing = &drawing;
        const int32_t result = fltLoad(&request);
        vecFree(&drawing);
        EXPECT_TRUE(isResultCode(result)) << result;
        ++files;
        loaded += result == 1 ? 1 : 0;
    }
    EXPECT_GT(files, 0);
    RecordProperty("files", files);
    RecordProperty("loaded", loaded);
}

}  // namespace
}  // namespace reader_test

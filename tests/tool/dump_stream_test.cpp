// dump prints the drawing object by object: the bytes must be those of
// nlohmann's dump of the whole document, for every object type, awkward
// numbers and names, empty layers and real loaded files.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "filter/gerber_filter.h"
#include "host/gerbertool/drawing_json_print.h"
#include "host/gerbertool/drawing_json_read.h"
#include "host/gerbertool/drawing_json_stream.h"
#include "support/drawing.h"
#include "support/module_files.h"
#include "tests/tool/tool_run.h"

namespace {

using namespace tool_test;

// What dump printed before it streamed: the document built whole.
std::string documentDump(DrawingRecord* drawing, int32_t result) {
    // An ordered_json keeps its keys in the order they are added, so "result" is printed first and
    // the drawing's own keys follow as drawingToJson gave them. A plain nlohmann::json would sort
    // them, putting "background" ahead of "result", and the byte comparison would fail.
    nlohmann::ordered_json out;
    out["result"] = result;
    const nlohmann::ordered_json content = drawingToJson(drawing);
    // The drawing's top-level members are copied one by one so that they stand beside "result";
    // assigning the whole object would replace it instead.
    for (const auto& [key, value] : content.items()) out[key] = value;
    return out.dump() + "\n";
}

// printDrawingJson writes to a stdio stream, so its bytes are caught in a temporary file and read
// back as a string that can be set against documentDump's.
std::string streamedDump(DrawingRecord* drawing, int32_t result) {
    TempFile file("", ".json");
    // Binary mode keeps the final newline a single byte on platforms that translate line ends in
    // text mode.
    std::FILE* out = std::fopen(file.path().c_str(), "wb");
    const bool printed = printDrawingJson(drawing, result, out);
    // Closing flushes what stdio still buffers, so it has to come before the file is read back, or
    // the end of the dump could be missing.
    std::fclose(out);
    // This is EXPECT because gtest's ASSERT macros return without a value and so cannot be used in
    // a function that returns a string.
    EXPECT_TRUE(printed);
    return readFile(file.path());
}

// The values are picked for their printing: 1e-7 and 2.5e21 for exponents, -0.0 for its sign,
// 30.000000000000004 for needing 17 significant digits, and 4294967295, the largest unsigned
// 32-bit number, which would come out as -1 if printed signed. Empty layers in the middle and at
// the end test the commas, and the quoted name tests the escaping.
const char* const everyType = R"({
  "background": 16777215,
  "layers": [
    {"name": "Layer1", "objects": [
      {"type": "point", "at": [1e-7, 2.5e21], "pen": {"style": 0, "width": [3, -4], "colour": 4294967295}},
      {"type": "line", "from": [-0.0, 0.1], "to": [1.5, -2.25], "pen": {"style": 1, "width": [2, 2], "colour": 5}},
      {"type": "rectangle", "from": [0, 0], "to": [2, 1], "pen": {"style": 0, "width": [1, 1], "colour": 0},
       "brush": {"style": 0, "colour": 199}, "rotation": 30.000000000000004},
      {"type": "polyline", "points": [[0, 0], [0.3, 1], [2, 0]], "pen": {"style": 0, "width": [1, 1], "colour": 7}},
      {"type": "bezier", "points": [[0, 0], [1, 2], [3, 3], [4, 0]], "pen": {"style": 0, "width": [1, 1], "colour": 7}},
      {"type": "polygon", "points": [[0, 0], [1, 0], [0, 1]], "pen": {"style": 0, "width": [1, 1], "colour": 7},
       "brush": {"style": 1, "colour": 0}},
      {"type": "ellipse", "centre": [1, 1], "radii": [3, 1], "pen": {"style": 0, "width": [1, 1], "colour": 7},
       "brush": {"style": 0, "colour": 8}},
      {"type": "circle", "centre": [5, 5], "radius": 0.125, "pen": {"style": 0, "width": [1, 1], "colour": 7},
       "brush": {"style": 0, "colour": 8}}
    ]},
    {"name": "empty \"quoted\" \\ layer", "objects": []},
    {"name": "second", "objects": [
      {"type": "arc", "centre": [0, 0], "radius": 1, "start": 10, "sweep": -45,
       "pen": {"style": 0, "width": [1, 1], "colour": 7}},
      {"type": "pie", "centre": [0, 0], "radius": 1, "start": 0, "sweep": 90,
       "pen": {"style": 0, "width": [1, 1], "colour": 7}, "brush": {"style": 0, "colour": 8}},
      {"type": "chord", "centre": [0, 0], "radius": 2, "start": 45, "sweep": 180,
       "pen": {"style": 0, "width": [1, 1], "colour": 7}, "brush": {"style": 1, "colour": 8}},
      {"type": "path", "points": [[0, 0], [1, 0], [1, 1]], "types": [6, 2, 3],
       "pen": {"style": 0, "width": [1, 1], "colour": 7}},
      {"type": "roundedRectangle", "centre": [2, 2], "halfSize": [1, 0.5], "cornerRadius": 0.25,
       "pen": {"style": 0, "width": [1, 1], "colour": 7}},
      {"type": "star", "centre": [0, 0], "tips": 5, "outerRadius": -1, "innerRadius": 0.5, "flags": 3,
       "pen": {"style": 0, "width": [1, 1], "colour": 7}},
      {"type": "polybezier", "points": [[0, 0], [1, 2], [3, 3], [4, 0]],
       "pen": {"style": 0, "width": [1, 1], "colour": 7}},
      {"type": "closedPolyline", "points": [[0, 0], [1, 0], [1, 1]],
       "pen": {"style": 0, "width": [1, 1], "colour": 7}}
    ]},
    {"name": "trailing empty", "objects": []}
  ]})";

TEST(StreamedDump, BytesAreThoseOfTheWholeDocument) {
    struct Case {
        const char* name;
        std::string json;
        int32_t result;
    };
    for (const Case& c : {Case{"every type", everyType, 1}, Case{"no layers", R"({"layers":[]})", 0},
                          Case{"one empty layer", R"({"layers":[{"name":"L","objects":[]}]})", -9}}) {
        SCOPED_TRACE(c.name);
        test_support::Drawing drawing;
        ASSERT_EQ(readDrawingJson(c.json, drawing.get()), "");
        // Both strings come from the same drawing and C++ leaves open which is made first, so
        // neither way of printing may change the drawing.
        EXPECT_EQ(streamedDump(drawing.get(), c.result), documentDump(drawing.get(), c.result));
    }
}

// Loads `file` and checks that both ways of printing it agree.
void expectSameDumps(const std::string& file) {
    SCOPED_TRACE(file);
    test_support::Drawing drawing;
    // The result is not asserted: a file that fails to load must still print alike both ways, with
    // its code.
    const int32_t result = test_support::loadVectorFile(file, drawing.get());
    EXPECT_TRUE(streamedDump(drawing.get(), result) == documentDump(drawing.get(), result));
}

TEST(StreamedDump, LoadedFilesPrintAsTheWholeDocument) {
    const std::string source = GF_SOURCE_DIR;
    for (const std::string& file : {source + "/examples/board.gbr", source + "/tests/fixtures/copper_top.gbr",
                                    source + "/tests/fixtures/every_statement.gbr",
                                    source + "/tests/fixtures/metric_trailing.gbr"})
        expectSameDumps(file);
}

// Every file of the shared corpus, whatever it loads as.
TEST(StreamedDump, CorpusFilesPrintAsTheWholeDocument) {
    const std::filesystem::path corpus = GF_CORPUS_DIR;
    // The error_code overload returns false instead of throwing when the path cannot be examined,
    // which leads to the skip.
    std::error_code error;
    if (!std::filesystem::is_directory(corpus, error)) GTEST_SKIP() << "no corpus at " << corpus;
    size_t files = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(corpus, error)) {
        if (!entry.is_regular_file() || entry.path().filename() == "MANIFEST.tsv") continue;
        expectSameDumps(entry.path().string());
        ++files;
    }
    // Without this count an empty folder, or one that could not be opened, would pass with nothing
    // compared.
    EXPECT_GT(files, 0u);
}

TEST(StreamedDump, AFailedWriteIsReported) {
    test_support::Drawing drawing;
    ASSERT_EQ(readDrawingJson(everyType, drawing.get()), "");
    // On Linux this device opens normally but refuses written data as if the disk were full. Small
    // output can sit in stdio's buffer until a flush, so printDrawingJson has to find the failure
    // before it returns, not leave it to fclose.
    std::FILE* full = std::fopen("/dev/full", "wb");
    ASSERT_NE(full, nullptr);
    EXPECT_FALSE(printDrawingJson(drawing.get(), 1, full));
    std::fclose(full);
}

}  // namespace

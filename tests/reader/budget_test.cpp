// The load's budget over whole files: hostile files that ask for more than
// their size allows end with the budget's code, in a load and a description
// alike, and every real file of the corpus stays far within its budget.
#include <algorithm>
#include <cstdlib>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "builder/budget.h"
#include "kernels/result_codes.h"
#include "reader_support.h"

namespace reader_test {
namespace {

class BudgetTest : public ReaderTest {};

const char* const inchHead = "%FSLAX24Y24*%\n%MOIN*%\n";

std::string repeated(const std::string& text, int32_t times) {
    std::string out;
    out.reserve(text.size() * static_cast<size_t>(times));
    for (int32_t i = 0; i < times; ++i) out += text;
    return out;
}

// A region of full turns of radius 1000 in a format of a millionth: each
// turn is flattened into the most pieces a turn may have.
std::string regionOfTurns(int32_t turns) {
    return "%FSLAX66Y66*%\n%MOIN*%\nG75*\nG36*\nX1000000000Y0D02*\nG03*\n" +
           repeated("X1000000000Y0I-1000000000J0D01*\n", turns) + "G37*\nM02*\n";
}

// A polygon aperture of 10,000 vertices, flashed again and again.
std::string polygonFlashes(int32_t flashes) {
    return std::string(inchHead) + "%ADD10P,1X10000*%\nD10*\n" + repeated("X10Y10D03*\n", flashes) + "M02*\n";
}

// A macro of polygon primitives of 10,000 vertices each, flashed again and again.
std::string macroPolygonFlashes(int32_t polygons, int32_t flashes) {
    return std::string(inchHead) + "%AMPOLY*" + repeated("5,1,10000,0,0,1,0*", polygons) + "%\n%ADD10POLY*%\nD10*\n" +
           repeated("X0Y0D03*\n", flashes) + "M02*\n";
}

// A macro of many assignments, then a circle, selected by every aperture of
// D10 up, each flashed once; with distinct modifiers each aperture evaluates
// the whole text again.
std::string assignmentsSelected(int32_t assignments, int32_t apertures, bool distinctModifiers) {
    std::string text = std::string(inchHead) + "%AMM*";
    for (int32_t i = 0; i < assignments; ++i) text += "$" + std::to_string(i % 9 + 1) + "=" + std::to_string(i) + "*";
    text += "1,1,0.01,0,0*%\n";
    for (int32_t code = 10; code < 10 + apertures; ++code) {
        text += "%ADD" + std::to_string(code) + "M" + (distinctModifiers ? "," + std::to_string(code) : "") + "*%\n";
    }
    for (int32_t code = 10; code < 10 + apertures; ++code) text += "D" + std::to_string(code) + "*\nX0Y0D03*\n";
    return text + "M02*\n";
}

struct HostileRow {
    const char* name;
    std::string content;
    int32_t result;     // of the load and of the description
    bool loaded;        // false: described only (its load would fill most of a gigabyte first)
};

// Each of these once took gigabytes or minutes (or both) for a few kilobytes:
// now each stays within its budget or ends with the budget's code, in a load
// and a description alike (one that measures the extents too). The same files at full size are rows of
// build/x64/worst_case_bench.
TEST_F(BudgetTest, HostileFilesStayWithinTheBudgetOrEndWithItsCode) {
    const HostileRow rows[] = {
        // Turns of at most 2,048 pieces: a few bytes a piece, within the budget.
        {"region of 100 full turns", regionOfTurns(100), resultOk, true},
        {"region of 1,000 full turns", regionOfTurns(1000), resultOk, true},
        // Each flash is within the vertex cap; 300 of them are not within 3 KB.
        {"polygon of 10,000 vertices flashed 300 times", polygonFlashes(300), resultOverBudget, true},
        {"polygon of 10,000 vertices flashed 10,000 times", polygonFlashes(10000), resultOverBudget, false},
        {"macro of 100 such polygons flashed 100 times", macroPolygonFlashes(100, 100), resultOverBudget, true},
        // Every aperture evaluated the whole text again; equal modifiers now
        // share one evaluation, distinct ones pay for theirs.
        {"assignments selected by apertures of equal modifiers", assignmentsSelected(10000, 2000, false), resultOk,
         true},
        {"assignments selected by apertures of distinct modifiers", assignmentsSelected(10000, 2000, true),
         resultOverBudget, true},
    };
    for (const HostileRow& row : rows) {
        SCOPED_TRACE(row.name);
        for (const ReadMode mode : {readObjects, readDescription, readMeasuredDescription}) {
            if (mode == readObjects && !row.loaded) continue;
            SCOPED_TRACE(mode == readObjects ? "load" : mode == readDescription ? "description" : "measured description");
            Parse parse(row.content, mode);
            EXPECT_EQ(parse.result, row.result);
            const Budget& budget = parse.state.builder.budget;
            EXPECT_EQ(budget.limit, budgetBaseUnits + budgetUnitsPerByte * static_cast<int64_t>(row.content.size()));
            // Nothing is made once the budget is spent: the count stops one past it.
            EXPECT_LE(budget.used, budget.limit + 1);
        }
    }
}

// A file that asks for more than its size allows stops at the first shape the
// budget cannot pay for: what came before it stays in the drawing, nothing
// after it is read.
TEST_F(BudgetTest, TheLoadEndsAtTheFirstShapeBeyondTheBudget) {
    const std::string content = polygonFlashes(300);
    const int64_t limit = budgetBaseUnits + budgetUnitsPerByte * static_cast<int64_t>(content.size());
    Parse parse(content);
    ASSERT_EQ(parse.result, resultOverBudget);
    // Each flash is one polygon object of 10,000 points.
    const int64_t flashesPaid = limit / 10001;
    EXPECT_EQ(parse.objectCount(), flashesPaid);
    EXPECT_GT(parse.state.input.remaining, 0) << "the rest of the file is not read";
}

// The real files of the shared corpus (or of the folder GF_CORPUS names, the
// panels of bench/panelize.py, say): the budget is meant to be far beyond any
// real board, so each file stays within a tenth of it. The largest units per
// byte are recorded in the test's properties (--gtest_output=xml).
TEST_F(BudgetTest, EveryCorpusFileStaysWithinATenthOfItsBudget) {
    const char* folder = std::getenv("GF_CORPUS");
    const std::filesystem::path corpus = folder ? folder : GF_CORPUS_DIR;
    if (!std::filesystem::is_directory(corpus)) GTEST_SKIP() << "no corpus at " << corpus;
    double largestPerByte = 0.0;
    int64_t largestUnits = 0;
    int32_t files = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(corpus)) {
        if (!entry.is_regular_file()) continue;
        const std::string name = entry.path().filename().string();
        if (name == "MANIFEST.tsv" || name == "README.md") continue;
        SCOPED_TRACE(entry.path().string());
        const std::string content = readFile(entry.path().string());
        Parse parse(content);
        EXPECT_NE(parse.result, resultOverBudget);
        const int64_t used = parse.state.builder.budget.used;
        const auto bytes = static_cast<int64_t>(content.size());
        EXPECT_LE(used * 10, budgetBaseUnits + budgetUnitsPerByte * bytes);
        if (bytes > 0) largestPerByte = std::max(largestPerByte, static_cast<double>(used) / static_cast<double>(bytes));
        largestUnits = std::max(largestUnits, used);
        ++files;
    }
    EXPECT_GT(files, 0);
    RecordProperty("files", files);
    RecordProperty("largestUnitsPerByte", std::to_string(largestPerByte));
    RecordProperty("largestUnits", std::to_string(largestUnits));
}

}  // namespace
}  // namespace reader_test

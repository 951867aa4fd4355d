// Every file of the shared corpus rendered by the module and by gerbv over the
// same window (tools/compare-gerbv): each file gerbv draws also loads, and the
// pictures agree within two pixels, except the files listed below, each for a
// limit the README documents.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The documented limits that account for a difference from gerbv's picture.
enum class Limit {
    stepAndRepeat,      // SR blocks are drawn once
    knockOut,           // KO is skipped
    imageRotation,      // IR is stored, not applied
    moireFilled,        // moiré rings are drawn as filled discs
    wholeUnitPens,      // stroke widths are whole drawing units: traces become hairlines
    rectangleStroke,    // a rectangle stroke uses its X size for both sides
    holesAsClear,       // aperture holes are clear objects that erase what lies below
    offCentreRotation,  // a rotated macro primitive off the macro's centre turns about its own centre
    negativeImage,      // IPNEG images are drawn with inverted colours only, not over a dark field
    arcRadiusFromEnd,   // an arc's radius is taken from its end point and centre
    noDefaultQuadrant,  // an arc before any G74/G75 is read as multi-quadrant
    includeFile,        // %IF is not followed
    textAfterM02,       // statements after M02 are read
};

const char* describe(Limit limit) {
    switch (limit) {
    case Limit::stepAndRepeat: return "step and repeat (SR) is drawn once";
    case Limit::knockOut: return "knock-out (KO) is skipped";
    case Limit::imageRotation: return "image rotation (IR) is not applied";
    case Limit::moireFilled: return "moire rings are drawn filled";
    case Limit::wholeUnitPens: return "pen widths are whole drawing units";
    case Limit::rectangleStroke: return "a rectangle stroke has one size";
    case Limit::holesAsClear: return "aperture holes are drawn as clear objects";
    case Limit::offCentreRotation: return "off-centre primitives turn about their own centre";
    case Limit::negativeImage: return "negative image polarity";
    case Limit::arcRadiusFromEnd: return "an arc's radius is taken from its end point";
    case Limit::noDefaultQuadrant: return "no default quadrant mode";
    case Limit::includeFile: return "%IF include is not followed";
    case Limit::textAfterM02: return "text after M02 is read";
    }
    return "?";
}

struct Expected {
    const char* file;  // relative to the corpus
    Limit limit;
};

// Files gerbv draws that the module loads with a result other than 1.
const std::vector<Expected> loadsAsNothing = {
};

// Files whose pictures differ from gerbv's by more than the tolerance.
const std::vector<Expected> disagreements = {
};

struct Row {
    std::string verdict;
    std::string result;
    std::string detail;
};

fs::path corpusFolder() {
    if (const char* folder = std::getenv("GF_CORPUS")) return folder;
    return GF_CORPUS_DIR;
}

std::vector<std::string> split(const std::string& line) {
    std::vector<std::string> fields;
    std::stringstream stream(line);
    std::string field;
    while (std::getline(stream, field, '\t')) fields.push_back(field);
    return fields;
}

// Runs the comparison over the corpus, one row per file keyed by its path
// relative to the corpus.
std::map<std::string, Row> compareCorpus(const fs::path& corpus) {
    const unsigned jobs = std::max(1u, std::thread::hardware_concurrency());
    const std::string command = std::string(GF_BINARY_DIR) + "/compare_gerbv --tsv --jobs " + std::to_string(jobs) +
                                " --timeout 60 " + corpus.string();
    std::map<std::string, Row> rows;
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(::popen(command.c_str(), "r"), ::pclose);
    if (!pipe) return rows;
    std::string line;
    char buffer[4096];
    while (std::fgets(buffer, sizeof buffer, pipe.get())) {
        line += buffer;
        if (line.empty() || line.back() != '\n') continue;
        line.pop_back();
        const std::vector<std::string> f = split(line);
        line.clear();
        if (f.size() < 13) continue;
        const std::string file = fs::relative(f[0], corpus).string();
        rows[file] = Row{f[1], f[2], f[6] + " px only here, " + f[7] + " px only in gerbv's, at " + f[11]};
    }
    return rows;
}

class GerbvCorpus : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        const fs::path corpus = corpusFolder();
        if (fs::is_directory(corpus) && std::system("command -v gerbv >/dev/null 2>&1") == 0)
            rows_ = new std::map<std::string, Row>(compareCorpus(corpus));
    }
    static void TearDownTestSuite() {
        delete rows_;
        rows_ = nullptr;
    }
    void SetUp() override {
        if (!rows_) GTEST_SKIP() << "the shared corpus or gerbv is not installed";
        ASSERT_FALSE(rows_->empty()) << "compare_gerbv printed nothing";
    }
    static std::map<std::string, Row>* rows_;
};

std::map<std::string, Row>* GerbvCorpus::rows_ = nullptr;

std::map<std::string, Limit> listed(const std::vector<Expected>& table) {
    std::map<std::string, Limit> files;
    for (const Expected& row : table) files.emplace(row.file, row.limit);
    return files;
}

// Prints listed files that now agree, so that the list can be shortened.
void noteStale(const std::map<std::string, Limit>& expected, const std::map<std::string, Row>& rows,
               const std::set<std::string>& verdicts) {
    for (const auto& [file, limit] : expected) {
        const auto row = rows.find(file);
        if (row == rows.end() || !verdicts.count(row->second.verdict))
            std::printf("note: %s is listed (%s) but now %s\n", file.c_str(), describe(limit),
                        row == rows.end() ? "is missing" : row->second.verdict.c_str());
    }
}

TEST_F(GerbvCorpus, EveryFileGerbvDrawsLoads) {
    const std::map<std::string, Limit> expected = listed(loadsAsNothing);
    for (const auto& [file, row] : *rows_) {
        if (row.verdict != "nothing" || expected.count(file)) continue;
        ADD_FAILURE() << file << ": gerbv draws it, the module's result is " << row.result;
    }
    noteStale(expected, *rows_, {"nothing"});
}

TEST_F(GerbvCorpus, PicturesDifferOnlyByDocumentedLimits) {
    const std::map<std::string, Limit> expected = listed(disagreements);
    for (const auto& [file, row] : *rows_) {
        if (row.verdict != "differ" || expected.count(file)) continue;
        ADD_FAILURE() << file << ": the pictures differ, " << row.detail;
    }
    noteStale(expected, *rows_, {"differ"});
}

TEST_F(GerbvCorpus, NoFileCrashesOrHangs) {
    for (const auto& [file, row] : *rows_)
        EXPECT_TRUE(row.verdict != "crashed" && row.verdict != "timeout") << file << ": " << row.verdict;
}

}  // namespace

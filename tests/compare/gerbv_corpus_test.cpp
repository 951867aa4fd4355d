// Every file of the shared corpus rendered by the module and by gerbv over the
// same window (tools/compare-gerbv): each file gerbv draws also loads, and the
// pictures agree within two pixels, except the files listed below, each for a
// limit the README documents or a difference of reading named below.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/run_program.h"

namespace {

namespace fs = std::filesystem;

// What accounts for a file's difference from gerbv's picture: the limits the
// README documents (the later ones with the smallest input that shows them),
// and files that gerbv reads otherwise.
enum class Cause {
    scaleFactorPens,    // %SFA2B1*%: SF scales coordinates; gerbv scales the strokes' widths too
    includeFile,        // %IF is not followed
    textAfterM02,       // statements after M02 are read
    gerbvDiffers,       // gerbv differs: unary minus, circle, thermal and polygon rotation, G74 arcs across an axis
    regionOutline,      // filled shapes get a hairline outline: a region's zero-width parts show as lines, tiny pads grow
    gerbvNoBlockApertures,      // gerbv does not read block apertures (AB)
    gerbvNoApertureTransforms,  // gerbv does not read LM, LR and LS
    gerbvRepeatsByPolarity,     // gerbv repeats an SR block's dark objects, then its clear ones, not copy by copy
    gerbvKnockOutBorder,        // gerbv's %KOCK0.5*% clears what lay below the knock-out, not only its rectangle
};

const char* describe(Cause cause) {
    switch (cause) {
    case Cause::scaleFactorPens: return "gerbv scales stroke widths by SF";
    case Cause::includeFile: return "%IF include is not followed";
    case Cause::textAfterM02: return "text after M02 is read";
    case Cause::gerbvDiffers:
        return "gerbv reads it otherwise (unary minus, circle, thermal or polygon turn, G74 across an axis, a hole wider than its aperture)";
    case Cause::regionOutline: return "filled shapes are painted with a hairline outline";
    case Cause::gerbvNoBlockApertures: return "gerbv does not read block apertures (AB)";
    case Cause::gerbvNoApertureTransforms: return "gerbv does not read the aperture transforms LM, LR and LS";
    case Cause::gerbvKnockOutBorder: return "gerbv clears all that lies below a bordered knock-out (KO with K)";
    case Cause::gerbvRepeatsByPolarity:
        return "gerbv repeats a step-and-repeat block polarity by polarity, not copy by copy";
    }
    return "?";
}

struct Expected {
    const char* file;  // relative to the corpus
    Cause cause;
};

// Files gerbv draws that the module loads with a result other than 1.
const std::vector<Expected> loadsAsNothing = {
    {"gerbv/test/inputs/test-include-file-1.gbx", Cause::includeFile},
    // Every hole is wider than its circle and covers the whole flash; gerbv
    // draws the ring between the two circles instead.
    {"pygerber/test/assets/gerberx3/flashes/00_circle+h_4_tbh.grb", Cause::gerbvDiffers},
};

// Files whose pictures differ from gerbv's by more than the tolerance.
const std::vector<Expected> disagreements = {
    {"pygerber/test/assets/gerberx3/expressions/AM/rounded-rect-0.grb", Cause::gerbvDiffers},
    {"pygerber/test/assets/gerberx3/macro/codes/code_1.grb", Cause::gerbvDiffers},
    {"pygerber/test/assets/gerberx3/macro/codes/code_7_3.grb", Cause::gerbvDiffers},
    // gerbv turns an off-centre polygon primitive about its own centre, not the macro origin.
    {"pygerber/test/assets/gerberx3/macro/codes/code_5.grb", Cause::gerbvDiffers},
    // gerbv leaves out a few of the C,0.01181 via flashes (D16), which it draws
    // when they stand alone in a file; the module draws them all.
    {"gerbv/example/amacro-ref/1.grb", Cause::gerbvDiffers},
    // D367, never defined, is selected among the D029 pads: the module goes on
    // with the aperture selected before it, gerbv draws nothing with it.
    {"gerbv/example/ekf2/sieb1.grb", Cause::gerbvDiffers},
    // gerbv draws the crosshair of a moire flashed under clear polarity dark.
    {"tracespace/packages/fixtures/gerbers/macros/clear-with-moire.gbr", Cause::gerbvDiffers},
    {"tracespace/packages/fixtures/gerbers/arc-strokes/single-quadrant-I-to-II.gbr", Cause::gerbvDiffers},
    {"tracespace/packages/fixtures/gerbers/arc-strokes/single-quadrant-II-to-III.gbr", Cause::gerbvDiffers},
    {"tracespace/packages/fixtures/gerbers/arc-strokes/single-quadrant-III-to-IV.gbr", Cause::gerbvDiffers},
    {"tracespace/packages/fixtures/gerbers/arc-strokes/single-quadrant-IV-to-I.gbr", Cause::gerbvDiffers},
    // gerbv draws only the crosshair's vertical line under %IJB.5*% (its own export too).
    {"gerbv/test/inputs/test-image-justify-1.gbx", Cause::gerbvDiffers},
    {"gerbv/test/inputs/test-layer-scale-factor-1.gbx", Cause::scaleFactorPens},
    // Negative images: their clear pads erase a pixel more around them, and the
    // dark field's edge pixels are half covered where gerbv fills its whole canvas.
    {"gerbv/example/numpres/numpres.pcb.output_componentmask.grb", Cause::regionOutline},
    {"gerbv/example/numpres/numpres.pcb.output_soldermask.grb", Cause::regionOutline},
    // A negative image whose vias of a pixel or two in its pour the outline widens.
    {"gerbv/example/polarity/6_vbat.gbr", Cause::regionOutline},
    // Pads of a pixel or two at this size, which the outline widens (they agree at 4000 pixels).
    {"gerbv/example/trailing/cd1r2.1_sieb0.off", Cause::regionOutline},
    {"gerbv/example/trailing/cd1r2.1_sieb1.off", Cause::regionOutline},
    {"pygerber/src/pygerber/examples/fc_poly_b_cu.grb", Cause::regionOutline},
    {"pygerber/test/assets/gerberx3/A64_OLinuXino_rev_G/A64-OlinuXino_Rev_G-F_Paste.gbr", Cause::regionOutline},
    {"pygerber/test/assets/gerberx3/pcb_tools_issues/211/main.gtl", Cause::regionOutline},
    {"pygerber/test/assets/gerberx3/ucamco/4.10.4.8/source.grb", Cause::regionOutline},
    {"tracespace/packages/fixtures/gerbers/regions/region-with-lines.gbr", Cause::regionOutline},
    // A degenerate region along the picture's top edge, and small rectangles.
    {"gerbv/example/jj/l1-3.grb", Cause::regionOutline},
    {"gerbv/example/jj/l1-orig.grb", Cause::regionOutline},
    // Flashes of a pixel or two, and clear flashes erasing a pixel more.
    {"tracespace/packages/fixtures/boards/arduino-uno/arduino-uno.plc", Cause::regionOutline},
    {"tracespace/packages/fixtures/boards/clockblock/clockblock-F_SilkS.gbr", Cause::regionOutline},
    {"pygerber/test/assets/gerberx3/flashes_with_transform/00_rectangle_rotation_30.grb", Cause::gerbvNoApertureTransforms},
    {"pygerber/test/assets/gerberx3/flashes_with_transform/00_rectangle_rotation_45.grb", Cause::gerbvNoApertureTransforms},
    {"pygerber/test/assets/gerberx3/flashes_with_transform/00_rectangle_rotation_60.grb", Cause::gerbvNoApertureTransforms},
    {"pygerber/test/assets/gerberx3/flashes_with_transform/00_rectangle_rotation_90.grb", Cause::gerbvNoApertureTransforms},
    {"pygerber/test/assets/gerberx3/flashes_with_transform/10_rectangle_rotation_45_mirror_x.grb", Cause::gerbvNoApertureTransforms},
    {"pygerber/test/assets/gerberx3/flashes_with_transform/11_rectangle_rotation_45_mirror_y.grb", Cause::gerbvNoApertureTransforms},
    {"pygerber/test/assets/gerberx3/flashes_with_transform/12_rectangle_rotation_45_mirror_xy.grb", Cause::gerbvNoApertureTransforms},
    {"pygerber/test/assets/gerberx3/flashes_with_transform/14_rectangle_rotation_30_mirror_x.grb", Cause::gerbvNoApertureTransforms},
    {"pygerber/test/assets/gerberx3/flashes_with_transform/15_rectangle_rotation_30_mirror_y.grb", Cause::gerbvNoApertureTransforms},
    {"pygerber/test/assets/gerberx3/flashes_with_transform/16_rectangle_rotation_30_mirror_xy.grb", Cause::gerbvNoApertureTransforms},
    // A stroke after %LS1.5*% is half as wide again.
    {"pygerber/test/assets/gerberx3/ucamco/4.9.1/source.grb", Cause::gerbvNoApertureTransforms},
    {"pygerber/test/assets/gerberx3/step_and_repeat/line/02_cr_xy_2_2_rot_30.grb", Cause::gerbvNoApertureTransforms},
    {"pygerber/test/assets/gerberx3/step_and_repeat/rot_30/00_cr_x_3.grb", Cause::gerbvNoApertureTransforms},
    {"pygerber/test/assets/gerberx3/step_and_repeat/rot_30/00_cr_x_6.grb", Cause::gerbvNoApertureTransforms},
    {"pygerber/test/assets/gerberx3/step_and_repeat/rot_30/01_cr_y_3.grb", Cause::gerbvNoApertureTransforms},
    {"pygerber/test/assets/gerberx3/step_and_repeat/rot_30/01_cr_y_6.grb", Cause::gerbvNoApertureTransforms},
    {"pygerber/test/assets/gerberx3/step_and_repeat/rot_30/02_cr_xy_3_6.grb", Cause::gerbvNoApertureTransforms},
    {"pygerber/test/assets/gerberx3/step_and_repeat/rot_30/02_cr_xy_6_6.grb", Cause::gerbvNoApertureTransforms},
    {"pygerber/test/assets/gerberx3/step_and_repeat/ab/01_cr_xy_2_2.grb", Cause::gerbvNoBlockApertures},
    {"pygerber/test/assets/gerberx3/step_and_repeat/ab/02_cr_xy_2_2_rot_30.grb", Cause::gerbvNoBlockApertures},
    {"pygerber/test/assets/gerberx3/ucamco/4.11.4/source.grb", Cause::gerbvNoBlockApertures},
    {"pygerber/test/assets/gerberx3/ucamco/4.9.6/source.grb", Cause::gerbvNoBlockApertures},
    {"pygerber/test/assets/gerberx3/ucamco/4.9.6/source_1.grb", Cause::gerbvNoBlockApertures},
    {"pygerber/test/assets/gerberx3/ucamco/4.9.6/source_2.grb", Cause::gerbvNoBlockApertures},
    {"pygerber/test/assets/gerberx3/ucamco/4.9.6/source_3.grb", Cause::gerbvNoBlockApertures},
    {"pygerber/test/assets/gerberx3/ucamco/4.9.6/source_no_ld_rot.grb", Cause::gerbvNoBlockApertures},
    // The copies overlap: copy by copy, each copy's clear rings clear the copies before it only.
    {"tracespace/packages/fixtures/gerbers/step-repeats/multi-polarity-over-self.gbr", Cause::gerbvRepeatsByPolarity},
    // The knock-out's rectangle is cleared on the dark square, the crosshair on it; gerbv shows the crosshair only.
    {"gerbv/test/inputs/test-layer-knockout-2.gbx", Cause::gerbvKnockOutBorder},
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
    const test_support::ProgramRun run = test_support::runProgram(command);
    std::stringstream output(run.output);
    for (std::string line; std::getline(output, line);) {
        const std::vector<std::string> f = split(line);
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
        if (fs::is_directory(corpus) && test_support::haveProgram("gerbv"))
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

std::map<std::string, Cause> listed(const std::vector<Expected>& table) {
    std::map<std::string, Cause> files;
    for (const Expected& row : table) files.emplace(row.file, row.cause);
    return files;
}

// Prints listed files that now agree, so that the list can be shortened.
void noteStale(const std::map<std::string, Cause>& expected, const std::map<std::string, Row>& rows,
               const std::set<std::string>& verdicts) {
    for (const auto& [file, cause] : expected) {
        const auto row = rows.find(file);
        if (row == rows.end() || !verdicts.count(row->second.verdict))
            std::printf("note: %s is listed (%s) but now %s\n", file.c_str(), describe(cause),
                        row == rows.end() ? "is missing" : row->second.verdict.c_str());
    }
}

TEST_F(GerbvCorpus, EveryFileGerbvDrawsLoads) {
    const std::map<std::string, Cause> expected = listed(loadsAsNothing);
    for (const auto& [file, row] : *rows_) {
        if (row.verdict != "nothing" || expected.count(file)) continue;
        ADD_FAILURE() << file << ": gerbv draws it, the module's result is " << row.result;
    }
    noteStale(expected, *rows_, {"nothing"});
}

TEST_F(GerbvCorpus, PicturesDifferOnlyByDocumentedLimits) {
    const std::map<std::string, Cause> expected = listed(disagreements);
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

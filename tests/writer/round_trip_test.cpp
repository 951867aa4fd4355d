// Saved files read again: through the module's own load (idempotence) and
// through gerbertool convert, checked by an independent reader (gerbv).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "filter/gerber_filter.h"
#include "support/run_program.h"
#include "support/module_files.h"
#include "tests/writer/writer_support.h"

namespace {

using namespace writer_test;

// Gerber text is loaded and saved repeatedly until it must stop changing, and the command line
// tool's converted files are loaded again and, where gerbv is installed, rendered by it. Both
// tests share one table of small inputs; the second also takes the .gbr files of the fixtures
// folder. The first works inside this process, the second starts gerbertool and gerbv as programs
// and judges them by exit status and printed text.
int32_t loadInto(Drawing& drawing, const std::string& path) { return test_support::loadVectorFile(path, drawing.get()); }

// Loads `path` and saves the drawing; the saved text, or "" on failure.
std::string loadAndSave(const std::string& path) {
    Drawing drawing;
    const int32_t loaded = loadInto(drawing, path);
    EXPECT_EQ(loaded, 1) << path;
    // The empty string lets the caller stop, since a failed expectation here does not end the
    // calling test.
    if (loaded != 1) return "";
    const Saved saved = save(drawing.get());
    EXPECT_EQ(saved.result, 1) << path;
    return saved.text;
}

std::vector<std::string> fixtures() {
    std::vector<std::string> out;
    const std::filesystem::path folder = std::filesystem::path(GF_SOURCE_DIR) / "tests" / "fixtures";
    // Without the folder the list is empty, and the convert test still runs on the table's inputs.
    if (!std::filesystem::is_directory(folder)) return out;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.path().extension() == ".gbr") out.push_back(entry.path().string());
    // A directory is listed in no fixed order; sorting makes each run take the files in the same
    // one.
    std::sort(out.begin(), out.end());
    return out;
}

struct CommandRun {
    int status;
    std::string output;  // stdout, then stderr
};

CommandRun run(const std::string& command) {
    const test_support::ProgramRun program = test_support::runProgram(command);
    // The line break keeps the last line of stdout from running into the first of stderr, which
    // matters to the line by line search below.
    return {program.status, program.output + (program.output.empty() ? "" : "\n") + program.errors};
}

struct RoundTripRow {
    const char* what;
    const char* gerber;
    // The first save may still carry values of the original geometry below
    // the printed precision (such as a polygon flash's computed corners), so
    // that only the files after it are the same.
    bool sameFromFirstSave;
};

const RoundTripRow roundTripRows[] = {
    {"strokes with two apertures and a flash",
     "%FSLAX24Y24*%\n%MOIN*%\n%ADD10C,0.010*%\n%ADD11C,0.050*%\nD10*\nX0Y0D02*\nX10000Y0D01*\nX10000Y5000D01*\n"
     "D11*\nX20000Y5000D03*\nM02*\n",
     true},
    {"a region of straight edges",
     "%FSLAX24Y24*%\n%MOIN*%\n%ADD10C,0.010*%\nD10*\nG36*\nX0Y0D02*\nX10000Y0D01*\nX10000Y10000D01*\n"
     "X0Y10000D01*\nX0Y0D01*\nG37*\nM02*\n",
     true},
    {"a clear layer over a dark one",
     "%FSLAX24Y24*%\n%MOIN*%\n%ADD10C,0.100*%\n%LPD*%\nD10*\nX0Y0D03*\n%LPC*%\nX0Y0D03*\nM02*\n", true},
    {"arcs both ways", "%FSLAX24Y24*%\n%MOIN*%\n%ADD10C,0.010*%\nD10*\nG75*\nX0Y0D02*\nG03X10000Y0I5000J0D01*\n"
                       "G02X20000Y0I5000J0D01*\nM02*\n",
     true},
    {"an arc and the straight draws after it",
     "%FSLAX24Y24*%\n%MOIN*%\n%ADD10C,0.010*%\nD10*\nG75*\nX0Y0D02*\nG03X10000Y0I5000J0D01*\nG01*\n"
     "X10000Y10000D01*\nX0Y10000D01*\nM02*\n",
     true},
    {"a rectangle flash", "%FSLAX24Y24*%\n%MOIN*%\n%ADD11R,0.060X0.040*%\nD11*\nX30000Y0D03*\nM02*\n", true},
    {"a macro of a dark and a clear circle",
     "%FSLAX24Y24*%\n%MOIN*%\n%AMTHERM*1,1,0.1,0,0*1,0,0.05,0,0*%\n%ADD14THERM*%\nD14*\nX60000Y0D03*\nM02*\n",
     false},
    {"millimetres", "%FSLAX34Y34*%\n%MOMM*%\n%ADD10C,0.254*%\nD10*\nX0Y0D02*\nX254000Y0D01*\nX254000Y127000D01*\nM02*\n",
     true},
    {"a polygon flash", "%FSLAX24Y24*%\n%MOIN*%\n%ADD13P,0.080X6*%\nD13*\nX50000Y0D03*\nM02*\n", false},
    {"flashes with holes of every shape",
     "%FSLAX24Y24*%\n%MOIN*%\n%ADD10C,0.5X0.25*%\n%ADD11C,0.5X0.2X0.1*%\n%ADD12R,0.5X0.3X0.1*%\n"
     "%ADD13R,0.5X0.3X0.2X0.1*%\n%ADD14O,0.3X0.1X0.05*%\n%ADD15O,0.1X0.3X0.05X0.2*%\n%ADD16P,0.5X6X15X0.2*%\n"
     "D10*\nX0Y0D03*\nD11*\nX10000Y0D03*\nD12*\nX20000Y0D03*\nD13*\nX30000Y0D03*\nD14*\nX0Y10000D03*\n"
     "D15*\nX10000Y10000D03*\nD16*\nX20000Y10000D03*\nD10*\nX30000Y10000D03*\nM02*\n",
     true},
    {"a millimetre ring", "%FSLAX34Y34*%\n%MOMM*%\n%ADD10C,1.3X1.2*%\nD10*\nX0Y0D03*\nX25400Y0D03*\nM02*\n", true},
};

// A flash with a hole saves as a flash of an aperture with that hole (the
// writer knew only circles, and wrote the ring the reader makes as a region
// of hundreds of points), and flashes of one aperture share it.
TEST(RoundTrip, AFlashWithAHoleSavesAsItsAperture) {
    TempFile input("%FSLAX24Y24*%\n%MOIN*%\n%ADD10C,0.5X0.25*%\n%ADD11R,0.5X0.3X0.2X0.1*%\nD10*\n"
                   "X10000Y10000D03*\nX31000Y10000D03*\nD11*\nX0Y0D03*\nM02*\n");
    EXPECT_EQ(loadAndSave(input.path()),
              file("%ADD10C,0.500000X0.250000*%\n%ADD11R,0.500000X0.300000X0.200000X0.100000*%\n"
                   "G54D10*\nX1000Y1000D03*\nX3100Y1000D03*\nG54D11*\nX0Y0D03*"));
}

// Files this writer wrote before keep their reading: a hole it wrote as a
// solid disc under LPC over a dark disc stays a clear disc on top.
TEST(RoundTrip, AHoleWrittenAsAClearDiscStaysClear) {
    Drawing drawing;
    TempFile written(file("%ADD10C,0.500000*%\n%ADD11C,0.250000*%\n%LPD*%\nG54D10*\nX1000Y1000D03*"
                          "\n%LPC*%\nG54D11*\nX1000Y1000D03*"));
    ASSERT_EQ(loadInto(drawing, written.path()), 1);
    EXPECT_EQ(loadAndSave(written.path()), file("%ADD10C,0.500000*%\n%ADD11C,0.250000*%\n%LPD*%\nG54D10*\n"
                                                "X1000Y1000D03*\n%LPC*%\nG54D11*\nX1000Y1000D03*"));
}

// What a step and repeat, a block aperture and an aperture scale draw saves
// as the objects themselves, every copy written out (the writer has no SR, AB
// or LS of its own): the same text as the save of a file that draws the same
// objects one by one, and one that loads and saves again unchanged.
TEST(RoundTrip, RepeatedAndScaledObjectsSaveFlattened) {
    const std::string head = "%FSLAX24Y24*%\n%MOIN*%\n%ADD10C,0.1*%\n%ADD11R,0.2X0.1*%\n";
    TempFile repeated(head + "%ABD20*%\nD11*\nX0Y0D03*\nD10*\nX0Y0D02*\nX5000Y0D01*\n%AB*%\n"
                             "%SRX2Y2I1J0.5*%\nD20*\nX0Y0D03*\n%SR*%\n%LS2*%\nD11*\nX30000Y0D03*\nM02*\n");
    TempFile flat(head + "%ADD12R,0.4X0.2*%\n"
                         "D11*\nX0Y0D03*\nD10*\nX0Y0D02*\nX5000Y0D01*\n"
                         "D11*\nX0Y5000D03*\nD10*\nX0Y5000D02*\nX5000Y5000D01*\n"
                         "D11*\nX10000Y0D03*\nD10*\nX10000Y0D02*\nX15000Y0D01*\n"
                         "D11*\nX10000Y5000D03*\nD10*\nX10000Y5000D02*\nX15000Y5000D01*\n"
                         "D12*\nX30000Y0D03*\nM02*\n");
    const std::string saved = loadAndSave(repeated.path());
    EXPECT_EQ(saved, loadAndSave(flat.path()));
    for (const char* statement : {"%SR", "%AB", "%LS"}) EXPECT_EQ(saved.find(statement), std::string::npos) << statement;
    TempFile written(saved);
    EXPECT_EQ(loadAndSave(written.path()), saved);
}

TEST(RoundTrip, LoadSaveLoadSaveGivesTheSameTextTheSecondTime) {
    for (const RoundTripRow& row : roundTripRows) {
        SCOPED_TRACE(row.what);
        TempFile input(row.gerber);
        const std::string first = loadAndSave(input.path());
        // A failure here ends the whole test, so the rows after it are not tried.
        ASSERT_NE(first, "");
        TempFile firstFile(first);
        const std::string second = loadAndSave(firstFile.path());
        if (row.sameFromFirstSave) {
            EXPECT_EQ(second, first);
            continue;
        }
        // The difference is required, not just allowed: should such a row become stable from its
        // first save, this fails and the row's flag has to change.
        EXPECT_NE(second, first);
        TempFile secondFile(second);
        // The third save must repeat the second, which shows that the text has settled after one
        // extra pass.
        EXPECT_EQ(loadAndSave(secondFile.path()), second);
    }
}

TEST(Convert, FixturesConvertToFilesThatLoadAgainAndGerbvRenders) {
    std::vector<std::string> inputs = fixtures();
    // `inputs` holds only paths, so the TempFile objects are kept here until the loop is over.
    std::vector<std::unique_ptr<TempFile>> sources;
    for (const RoundTripRow& row : roundTripRows) {
        sources.push_back(std::make_unique<TempFile>(row.gerber));
        inputs.push_back(sources.back()->path());
    }
    const bool haveGerbv = test_support::haveProgram("gerbv");
    for (const std::string& input : inputs) {
        SCOPED_TRACE(input);
        TempFile converted;
        const CommandRun convert = run(test_support::builtProgram("gerbertool") + " convert " +
                                       test_support::quoted(input) + " -o " + test_support::quoted(converted.path()));
        ASSERT_EQ(convert.status, 0) << convert.output;
        Drawing drawing;
        EXPECT_EQ(loadInto(drawing, converted.path()), 1);
        // Without gerbv the loop goes on, so every input is still converted and loaded.
        if (!haveGerbv) continue;
        TempFile png;
        const CommandRun render = run("gerbv -x png -o '" + png.path() + "' '" + converted.path() + "'");
        EXPECT_EQ(render.status, 0) << render.output;
        // gerbv's exit status alone would not show that it wrote an image.
        EXPECT_GT(readFile(png.path()).size(), 0u);
        // The trailer's "%M02*%" is the one statement gerbv does not know; it
        // reports it (and so misses its end code) but renders the whole file.
        std::string complaints;
        size_t start = 0;
        while (start < render.output.size()) {
            size_t end = render.output.find('\n', start);
            // A last line without a line break runs to the end of the text; `start` then passes
            // the size and the loop ends.
            if (end == std::string::npos) end = render.output.size();
            const std::string line = render.output.substr(start, end - start);
            const bool trailerNote = line.find("Unknown RS-274X extension found %M0%") != std::string::npos ||
                                     line.find("Missing Gerber EOF code") != std::string::npos;
            // Only lines marked CRITICAL count, so gerbv's milder messages do not fail the test.
            if (line.find("CRITICAL") != std::string::npos && !trailerNote) complaints += line + "\n";
            start = end + 1;
        }
        EXPECT_EQ(complaints, "");
    }
    // The skip comes last so that the checks above have already run; a failure among them still
    // makes the test fail, not skipped.
    if (!haveGerbv) GTEST_SKIP() << "gerbv is not installed: converted files were only loaded again";
}

}  // namespace

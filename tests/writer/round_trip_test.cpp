// Saved files read again: through the module's own load (idempotence) and
// through gerbertool convert, checked by an independent reader (gerbv).
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "filter/gerber_filter.h"
#include "tests/writer/writer_support.h"

namespace {

using namespace writer_test;

int32_t loadInto(Drawing& drawing, const std::string& path) {
    auto request = std::make_unique<LoadRequest>();
    std::memset(request.get(), 0, sizeof(LoadRequest));
    request->fileName = path.c_str();
    request->mode = loadModeVector;
    request->drawing = drawing.get();
    return fltLoad(request.get());
}

// Loads `path` and saves the drawing; the saved text, or "" on failure.
std::string loadAndSave(const std::string& path) {
    Drawing drawing;
    const int32_t loaded = loadInto(drawing, path);
    EXPECT_EQ(loaded, 1) << path;
    if (loaded != 1) return "";
    const Saved saved = save(drawing.get());
    EXPECT_EQ(saved.result, 1) << path;
    return saved.text;
}

std::vector<std::string> fixtures() {
    std::vector<std::string> out;
    const std::filesystem::path folder = std::filesystem::path(GF_SOURCE_DIR) / "tests" / "fixtures";
    if (!std::filesystem::is_directory(folder)) return out;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.path().extension() == ".gbr") out.push_back(entry.path().string());
    std::sort(out.begin(), out.end());
    return out;
}

struct CommandRun {
    int status;
    std::string output;  // stdout and stderr
};

CommandRun run(const std::string& command) {
    CommandRun result{-1, ""};
    FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
    if (!pipe) return result;
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) result.output.append(buffer, n);
    const int status = ::pclose(pipe);
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

// Small files of the statements the reader and writer share.
const char* const gerberSources[] = {
    // Strokes with two apertures and a flash.
    "%FSLAX24Y24*%\n%MOIN*%\n%ADD10C,0.010*%\n%ADD11C,0.050*%\nD10*\nX0Y0D02*\nX10000Y0D01*\nX10000Y5000D01*\n"
    "D11*\nX20000Y5000D03*\nM02*\n",
    // A region.
    "%FSLAX24Y24*%\n%MOIN*%\n%ADD10C,0.010*%\nD10*\nG36*\nX0Y0D02*\nX10000Y0D01*\nX10000Y10000D01*\n"
    "X0Y10000D01*\nX0Y0D01*\nG37*\nM02*\n",
    // A clear layer over a dark one.
    "%FSLAX24Y24*%\n%MOIN*%\n%ADD10C,0.100*%\n%LPD*%\nD10*\nX0Y0D03*\n%LPC*%\nX0Y0D03*\nM02*\n",
};

TEST(RoundTrip, LoadSaveLoadSaveGivesTheSameTextTheSecondTime) {
    std::vector<std::string> inputs;
    std::vector<std::unique_ptr<TempFile>> files;
    for (const char* source : gerberSources) {
        files.push_back(std::make_unique<TempFile>(source));
        inputs.push_back(files.back()->path());
    }
    for (const std::string& fixture : fixtures()) inputs.push_back(fixture);
    for (const std::string& input : inputs) {
        SCOPED_TRACE(input);
        const std::string first = loadAndSave(input);
        ASSERT_NE(first, "");
        TempFile saved(first);
        EXPECT_EQ(loadAndSave(saved.path()), first);
    }
}

TEST(Convert, FixturesConvertToFilesThatLoadAgainAndGerbvRenders) {
    const std::vector<std::string> inputs = fixtures();
    if (inputs.empty()) GTEST_SKIP() << "no fixtures in tests/fixtures";
    const bool haveGerbv = run("command -v gerbv").status == 0;
    for (const std::string& input : inputs) {
        SCOPED_TRACE(input);
        OutputFile converted;
        const CommandRun convert = run(std::string(GF_BINARY_DIR) + "/gerbertool convert '" + input + "' -o '" +
                                converted.path() + "'");
        ASSERT_EQ(convert.status, 0) << convert.output;
        Drawing drawing;
        EXPECT_EQ(loadInto(drawing, converted.path()), 1);
        if (!haveGerbv) continue;
        OutputFile png;
        const CommandRun render = run("gerbv -x png -o '" + png.path() + "' '" + converted.path() + "'");
        EXPECT_EQ(render.status, 0) << render.output;
        EXPECT_GT(readAll(png.path()).size(), 0u);
        // The trailer's "%M02*%" is the one statement gerbv does not know; it
        // reports it (and so misses its end code) but renders the whole file.
        std::string complaints;
        size_t start = 0;
        while (start < render.output.size()) {
            size_t end = render.output.find('\n', start);
            if (end == std::string::npos) end = render.output.size();
            const std::string line = render.output.substr(start, end - start);
            const bool trailerNote = line.find("Unknown RS-274X extension found %M0%") != std::string::npos ||
                                     line.find("Missing Gerber EOF code") != std::string::npos;
            if (line.find("CRITICAL") != std::string::npos && !trailerNote) complaints += line + "\n";
            start = end + 1;
        }
        EXPECT_EQ(complaints, "");
    }
    if (!haveGerbv) GTEST_SKIP() << "gerbv is not installed: converted files were only loaded again";
}

}  // namespace

// gerbertool's files on every way out: an output takes the place of an older
// file only when it is whole, standard input is read no further than the
// module would read it, and temporary files go with the process, also when a
// signal ends it.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "tool_run.h"

namespace tool_test {
namespace {

namespace fs = std::filesystem;

const char* const twoPads = "%FSLAX24Y24*%\n%MOIN*%\n%ADD10C,0.1*%\nD10*\nX0Y0D03*\nX10000Y5000D03*\nM02*\n";
const char* const nothingToDraw = "%FSLAX24Y24*%\n%MOIN*%\nM02*\n";

// A board of many pads: its PNG, SVG and Gerber run to many kilobytes.
std::string manyPads() {
    std::string text = "%FSLAX24Y24*%\n%MOIN*%\n%ADD10C,0.01*%\nD10*\n";
    for (int i = 0; i < 20000; ++i)
        text += "X" + std::to_string(i % 200 * 500) + "Y" + std::to_string(i / 200 * 500) + "D03*\n";
    return text + "M02*\n";
}

// A folder of the test's own, removed with everything in it.
class Folder {
public:
    Folder() : path_(TempFile("", "").path() + ".d") { fs::create_directories(path_); }
    ~Folder() {
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    Folder(const Folder&) = delete;
    Folder& operator=(const Folder&) = delete;

    std::string file(const std::string& name) const { return (fs::path(path_) / name).string(); }
    // The names of the files in the folder.
    std::vector<std::string> names() const {
        std::vector<std::string> found;
        for (const auto& entry : fs::directory_iterator(path_)) found.push_back(entry.path().filename().string());
        return found;
    }

private:
    std::string path_;
};

void writeText(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// An environment variable set for the programs the test runs.
class Environment {
public:
    Environment(const char* name, const char* value) : name_(name) {
#if defined(_WIN32)
        _putenv_s(name, value);
#else
        setenv(name, value, 1);
#endif
    }
    ~Environment() {
#if defined(_WIN32)
        _putenv_s(name_, "");
#else
        unsetenv(name_);
#endif
    }
    Environment(const Environment&) = delete;
    Environment& operator=(const Environment&) = delete;

private:
    const char* name_;
};

struct FailedOutput {
    const char* name;
    std::string arguments;  // {in}, {empty} and {out} stand for the files
    const char* output;     // the output's name in the folder
    const char* failWrite;  // NVIMAGE_FAIL_WRITE, or null
    bool sizeLimited;       // run under a file size limit of 4 KB
    int status;
};

// The arguments with the names of the files for {in}, {empty} and {out}.
std::string withFiles(std::string arguments, const std::string& in, const std::string& empty,
                      const std::string& out) {
    using Word = std::pair<std::string, std::string>;
    for (const auto& [word, path] : {Word{"{empty}", empty}, Word{"{in}", in}, Word{"{out}", out}})
        if (const auto at = arguments.find(word); at != std::string::npos) arguments.replace(at, word.size(), path);
    return arguments;
}

// A failed write, or an input with nothing to draw, leaves an older output
// as it was and nothing beside it.
TEST(OutputFiles, AFailedOrEmptyOutputLeavesTheOlderFileAsItWas) {
    std::vector<FailedOutput> rows = {
        {"convert, first write failing", "convert {in} -o {out}", "board.gbr", "1", false, 1},
        {"convert, a later write failing", "convert {in} -o {out}", "board.gbr", "2", false, 1},
        {"convert with nothing to draw", "convert {empty} -o {out}", "board.gbr", nullptr, false, 2},
        {"render with nothing to draw", "render {empty} -o {out}", "board.png", nullptr, false, 2},
#if !defined(_WIN32)
        {"render PNG past the file size limit", "render {in} -o {out} --size 2000x2000", "board.png", nullptr, true,
         1},
        {"render SVG past the file size limit", "render {in} -o {out}", "board.svg", nullptr, true, 1},
        {"convert past the file size limit", "convert {in} -o {out}", "board.gbr", nullptr, true, 1},
#endif
    };
    const TempFile board(manyPads());
    const TempFile empty(nothingToDraw);
    for (const FailedOutput& row : rows) {
        SCOPED_TRACE(row.name);
        const Folder folder;
        const std::string output = folder.file(row.output);
        writeText(output, "older");
        const std::string arguments = withFiles(row.arguments, board.path(), empty.path(), output);
        ToolRun run;
        if (row.sizeLimited) {
            // 8 blocks of 512 bytes.
            const test_support::ProgramRun limited =
                test_support::runProgram("ulimit -f 8; exec " + gerbertoolPath() + " " + arguments);
            run = {limited.status, limited.output, limited.errors};
        } else if (row.failWrite) {
            const Environment failing("NVIMAGE_FAIL_WRITE", row.failWrite);
            run = gerbertool(arguments);
        } else {
            run = gerbertool(arguments);
        }
        EXPECT_EQ(run.status, row.status) << run.err;
        EXPECT_EQ(readFile(output), "older");
        EXPECT_EQ(folder.names(), std::vector<std::string>{row.output});
    }
}

TEST(OutputFiles, AWholeOutputReplacesTheOlderFile) {
    const TempFile board(twoPads);
    const Folder folder;
    const std::string output = folder.file("board.gbr");
    writeText(output, "older");
    const ToolRun run = gerbertool("convert " + board.path() + " -o " + output);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(readFile(output).substr(0, 4), "G04 ");
    EXPECT_EQ(folder.names(), std::vector<std::string>{"board.gbr"});
}

#if !defined(_WIN32)
mode_t modeOf(const std::string& path) {
    struct stat status = {};
    ::stat(path.c_str(), &status);
    return status.st_mode & 07777;
}

// The output written beside the file keeps the older file's permissions, and
// a new one gets those of any new file; a link is followed to its file, and a
// device is written as it is.
TEST(OutputFiles, AReplacedFileKeepsItsPermissionsAndLinksAndDevicesStay) {
    const TempFile board(twoPads);
    const Folder folder;
    const std::string older = folder.file("older.png");
    writeText(older, "older");
    ::chmod(older.c_str(), 0640);
    ASSERT_EQ(gerbertool("render " + board.path() + " -o " + older).status, 0);
    EXPECT_EQ(modeOf(older), 0640u);

    const std::string fresh = folder.file("new.png");
    ASSERT_EQ(test_support::runCommand("umask 027; " + gerbertoolPath() + " render " + board.path() + " -o " + fresh),
              0);
    EXPECT_EQ(modeOf(fresh), 0640u);

    const std::string link = folder.file("link.png");
    fs::create_symlink(older, link);
    ASSERT_EQ(gerbertool("render " + board.path() + " -o " + link + " --size 3x2").status, 0);
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(readPng(older).width, 3);

    ASSERT_EQ(gerbertool("render " + board.path() + " -o /dev/null --format svg").status, 0);
    EXPECT_TRUE(fs::is_character_file("/dev/null"));
}

// Standard input that starts as no text file does is refused once its head
// is read, as the module refuses it, and the rest of it is left unread.
TEST(StandardInput, ABinaryStreamIsRefusedAtItsHead) {
    const Folder folder;
    const std::string zeros = folder.file("zeros");
    writeText(zeros, std::string(size_t{1} << 20, '\0'));
    for (const char* command : {"info -", "dump -", "render - -o /dev/null --format png"}) {
        SCOPED_TRACE(command);
        // What the shell's `wc` finds left of the file once gerbertool ends.
        const test_support::ProgramRun run = test_support::runProgram(
            "{ TMPDIR=" + folder.file("") + " " + gerbertoolPath() + " " + command +
            " >/dev/null 2>&1; echo $?; wc -c; } < " + zeros);
        EXPECT_EQ(run.output.substr(0, 2), "1\n") << run.output;
        EXPECT_GT(std::stol(run.output.substr(2)), 900000) << "gerbertool read on past the head";
        EXPECT_EQ(folder.names(), std::vector<std::string>{"zeros"});
    }
    // The module's code for it.
    const ToolRun info = gerbertool("info - < " + zeros);
    EXPECT_EQ(info.out, "{\"result\":-9}\n");
}

// A closed pipe or a termination ends gerbertool as it would without it,
// and takes its temporary files (the copy of standard input, the output
// gathered for standard output) with it.
TEST(Signals, TemporaryFilesGoWithTheProcess) {
    const TempFile board(manyPads());
    const Folder folder;
    const std::string temporary = folder.file("tmp");
    fs::create_directories(temporary);
    const test_support::ProgramRun piped = test_support::runProgram(
        "TMPDIR=" + temporary + " " + gerbertoolPath() + " render - -o - --format svg < " + board.path() +
        " | head -c 10");
    EXPECT_EQ(piped.output, "<?xml vers");
    EXPECT_TRUE(fs::is_empty(temporary)) << "the closed pipe left temporary files";

    // Terminated while it waits for standard input, its copy begun.
    const std::string fifo = folder.file("in");
    const std::string script = "mkfifo " + fifo + "; TMPDIR=" + temporary + " " + gerbertoolPath() +
                               " info - < " + fifo + " >/dev/null 2>&1 & pid=$!; exec 3>" + fifo +
                               "; i=0; while [ -z \"$(ls -A " + temporary + ")\" ] && [ $i -lt 600 ]; do sleep 0.05;"
                               " i=$((i+1)); done; ls -A " + temporary + " | wc -l; kill -TERM $pid; wait $pid;"
                               " echo $?; exec 3>&-";
    const test_support::ProgramRun terminated = test_support::runProgram(script);
    EXPECT_EQ(terminated.output, "1\n143\n") << "a temporary file, then the status of a termination";
    EXPECT_TRUE(fs::is_empty(temporary)) << "the termination left temporary files";
}
#endif

}  // namespace
}  // namespace tool_test

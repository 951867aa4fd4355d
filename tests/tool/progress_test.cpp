// The progress line: on a terminal's stderr it shows the stages of the work
// (bytes loaded, rows painted, output written); on a pipe, or with --quiet,
// nothing at all.
#include <gtest/gtest.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "tests/tool/tool_run.h"

namespace {

using namespace tool_test;

// Runs gerbertool with its stdin, stdout and stderr on a new pseudo-terminal
// and the progress line due at once; what the terminal received.
std::string onTerminal(const std::vector<std::string>& arguments) {
    std::vector<std::string> argv = {gerbertoolPath()};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    int master = -1;
    const pid_t child = ::forkpty(&master, nullptr, nullptr, nullptr);
    if (child < 0) return "forkpty failed";
    if (child == 0) {
        ::setenv("GERBERTOOL_PROGRESS_DELAY", "0", 1);
        std::vector<char*> pointers;
        for (std::string& argument : argv) pointers.push_back(argument.data());
        pointers.push_back(nullptr);
        ::execv(pointers[0], pointers.data());
        ::_exit(127);
    }
    std::string seen;
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(master, buffer, sizeof buffer);
        if (n > 0) {
            seen.append(buffer, static_cast<size_t>(n));
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else {
            break;  // EIO once the child has gone
        }
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ::close(master);
    return seen;
}

const std::string board = std::string(GF_SOURCE_DIR) + "/examples/board.gbr";

TEST(ProgressLine, ShowsTheStagesOnATerminal) {
    TempFile out("", ".png");
    struct Case {
        std::vector<std::string> arguments;
        std::vector<std::string> stages;
    };
    TempFile converted("", ".gbr");
    for (const Case& c :
         {Case{{"render", board, "-o", out.path()}, {"loading " + board, "painting " + board, "writing " + out.path()}},
          Case{{"render", board, board, "-o", out.path()}, {"loading " + board, "painting " + board, "writing "}},
          Case{{"convert", board, "-o", converted.path()}, {"loading " + board, "writing " + converted.path()}}}) {
        SCOPED_TRACE(c.arguments[0] + " with " + std::to_string(c.arguments.size()) + " arguments");
        const std::string seen = onTerminal(c.arguments);
        for (const std::string& stage : c.stages)
            EXPECT_NE(seen.find("\rgerbertool: " + stage), std::string::npos) << seen;
        EXPECT_NE(seen.find(" of "), std::string::npos) << seen;  // a count with its total
        // The line is wiped at the end, leaving the terminal clean.
        EXPECT_EQ(seen.substr(seen.size() - 4), "\r\x1b[K");
    }
}

TEST(ProgressLine, AbsentWithQuietOrOnAPipe) {
    TempFile out("", ".png");
    EXPECT_EQ(onTerminal({"--quiet", "render", board, "-o", out.path()}), "");
    const ToolRun piped = gerbertool("render " + board + " -o " + out.path());
    EXPECT_EQ(piped.status, 0);
    EXPECT_EQ(piped.err, "");
}

}  // namespace

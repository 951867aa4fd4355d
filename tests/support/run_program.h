// Running the programs of the build (gerbertool) and the tools beside it
// from tests, on Linux through the shell and on Windows through cmd.exe.
#pragma once

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "support/temp_file.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include <sys/wait.h>
#endif

namespace test_support {

struct ProgramRun {
    int status;          // the exit status; -1 when the program did not end normally
    std::string output;  // what it wrote on stdout
    std::string errors;  // what it wrote on stderr
};

// The path of a program built beside the test programs, as the command line
// needs it (on Windows the native path of the test program's own folder).
inline std::string builtProgram(const std::string& name) {
#if defined(_WIN32)
    char buffer[MAX_PATH * 4];
    const DWORD length = GetModuleFileNameA(nullptr, buffer, sizeof buffer);
    std::string folder(buffer, length);
    folder.erase(folder.find_last_of("\\/") + 1);
    return "\"" + folder + name + ".exe\"";
#else
    return std::string(GF_BINARY_DIR) + "/" + name;
#endif
}

// A command-line argument in the quotes of the platform's shell.
inline std::string quoted(const std::string& argument) {
#if defined(_WIN32)
    return "\"" + argument + "\"";
#else
    return "'" + argument + "'";
#endif
}

// The exit status within the result of std::system or pclose.
inline int exitStatus(int result) {
#if defined(_WIN32)
    return result;
#else
    return WIFEXITED(result) ? WEXITSTATUS(result) : -1;
#endif
}

// Runs a command line, collecting its stdout through a pipe and its stderr
// through a file.
inline ProgramRun runProgram(const std::string& command) {
    ProgramRun run{-1, "", ""};
    const TempFile errors("", ".err");
    const std::string line = command + " 2>" + errors.path();
#if defined(_WIN32)
    // cmd.exe drops the outer quotes of a line that starts with one.
    FILE* pipe = ::_popen(("\"" + line + "\"").c_str(), "rb");
#else
    FILE* pipe = ::popen(line.c_str(), "r");
#endif
    if (!pipe) return run;
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) run.output.append(buffer, n);
#if defined(_WIN32)
    run.status = ::_pclose(pipe);
#else
    run.status = exitStatus(::pclose(pipe));
#endif
    run.errors = errors.text();
    return run;
}

// Runs gerbertool with `arguments` (shell syntax, so "< FILE" works; on
// Windows cmd.exe's, where the single quotes become double quotes).
inline ProgramRun runGerbertool(std::string arguments) {
#if defined(_WIN32)
    std::replace(arguments.begin(), arguments.end(), '\'', '"');
#endif
    return runProgram(builtProgram("gerbertool") + " " + arguments);
}

// Runs a command line without collecting its output; returns its exit status.
inline int runCommand(const std::string& command) {
#if defined(_WIN32)
    return std::system(("\"" + command + "\"").c_str());
#else
    return exitStatus(std::system(command.c_str()));
#endif
}

// Whether a program can be found on the search path (never on Windows, where
// the Linux tools the tests compare against do not run).
inline bool haveProgram(const std::string& name) {
#if defined(_WIN32)
    (void)name;
    return false;
#else
    return runCommand("command -v " + name + " >/dev/null 2>&1") == 0;
#endif
}

}  // namespace test_support

// Running gerbertool from the build folder and reading the PNGs it writes.
#pragma once

#include <string>

#include "support/png_reader.h"
#include "support/run_program.h"
#include "support/temp_file.h"

namespace tool_test {

using test_support::Pixel;
using test_support::PngImage;
using test_support::readFile;
using test_support::readPng;
using test_support::TempFile;

struct ToolRun {
    int status;
    std::string out;
    std::string err;
};

inline std::string gerbertoolPath() { return test_support::builtProgram("gerbertool"); }

// Runs gerbertool with `arguments` (shell syntax, so "< FILE" works; on
// Windows cmd.exe's, where the single quotes become double quotes).
inline ToolRun gerbertool(const std::string& arguments) {
    const test_support::ProgramRun run = test_support::runGerbertool(arguments);
    return {run.status, run.output, run.errors};
}

}  // namespace tool_test

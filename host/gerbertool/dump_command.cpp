/*
 * Loads each input into a drawing of its own and prints that as one line of JSON on standard
 * output. The load's result code goes both into the line and into the exit status, so a file that
 * loads only in part still gives its line.
 */
#include <cstdio>

#include "kernels/result_codes.h"
#include "host/gerbertool/commands.h"
#include "host/gerbertool/drawing_json_stream.h"
#include "host/gerbertool/host_drawing.h"
#include "host/gerbertool/progress.h"

namespace {

int dumpOne(const FilterModule& module, const std::string& name, const std::string& file) {
    HostDrawing drawing;
    if (!drawing.ready()) return reportError(name, "the vector kernel cannot create a drawing");
    progress().followReads("loading " + name, file);
    const int32_t result = loadVector(module, file, drawing.get());
    progress().stopFollowingReads();
    progress().stage("printing " + name, 0, "");
    // The objects read before a failure stay in the drawing and are printed too.
    const bool printed = printDrawingJson(drawing.get(), result, stdout);
    progress().clear();
    // A failed write takes precedence: the load's own result is then not reported.
    if (!printed) return reportError("-", "cannot write to standard output");
    return reportResult(name, result);
}

}  // namespace

int runDump(const FilterModule& module, InputFiles& inputs, const std::vector<std::string>& files) {
    return forEachInput(inputs, files, [&](const std::string& name, const std::string& file) {
        return dumpOne(module, name, file);
    });
}

// gerbertool draw: a drawing of the host's built from the drawing JSON, saved
// as RS-274X through the module's fltSave.
#include <cstring>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>

#include "host/gerbertool/commands.h"
#include "host/gerbertool/drawing_json_read.h"
#include "host/gerbertool/host_drawing.h"
#include "host/gerbertool/save_request.h"
#include "kernels/result_codes.h"

int runDraw(const FilterModule& module, const std::string& drawingJson, const std::string& output) {
    std::ostringstream text;
    if (drawingJson == "-") {
        text << std::cin.rdbuf();
    } else {
        std::ifstream in(drawingJson, std::ios::binary);
        if (!in) return reportError(drawingJson, "cannot be read");
        text << in.rdbuf();
    }

    HostDrawing drawing;
    if (!drawing.ready()) return reportError(drawingJson, "the vector kernel cannot create a drawing");
    // Refused elements are reported before the output file is touched.
    if (auto error = readDrawingJson(text.str(), drawing.get()); !error.empty())
        return reportError(drawingJson, error);
    std::string error;
    OutputFile target;
    if (!target.open(output, error)) return reportError(output, error);
    const int32_t saved = saveDrawing(module, drawing.get(), target.path());
    if (saved == resultOk && !target.finish(error)) return reportError(output, error);
    return reportResult(output, saved);
}

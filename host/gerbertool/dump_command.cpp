#include <iostream>

#include "host/gerbertool/commands.h"
#include "host/gerbertool/drawing_json_print.h"
#include "host/gerbertool/host_drawing.h"

int runDump(const FilterModule& module, const std::string& file) {
    HostDrawing drawing;
    if (!drawing.ready()) return reportError(file, "the vector kernel cannot create a drawing");
    const int32_t result = loadVector(module, file, drawing.get());
    // The objects read before a failure stay in the drawing and are printed too.
    nlohmann::ordered_json out;
    out["result"] = result;
    const nlohmann::ordered_json content = drawingToJson(drawing.get());
    for (const auto& [key, value] : content.items()) out[key] = value;
    std::cout << out.dump() << "\n";
    return reportResult(file, result);
}

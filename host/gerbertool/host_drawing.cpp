/*
 * Fills a zeroed request for the module's vector mode; it points into `file` and at `drawing` and
 * owns neither.
 */
#include "host/gerbertool/host_drawing.h"

#include <memory>

#include "host/gerbertool/module_loader.h"

int32_t loadVector(const FilterModule& module, const std::string& file, DrawingRecord* drawing) {
    auto request = std::make_unique<LoadRequest>();
    std::memset(request.get(), 0, sizeof(LoadRequest));
    request->fileName = file.c_str();
    request->mode = loadModeVector;
    request->drawing = drawing;
    return module.load(request.get());
}

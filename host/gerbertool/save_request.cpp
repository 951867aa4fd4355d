/*
 * Passes a drawing to the module's save function in a zeroed request and returns its result code
 * unchanged.
 */
#include "host/gerbertool/save_request.h"

#include <cstring>
#include <memory>

#include "host/gerbertool/module_loader.h"

int32_t saveDrawing(const FilterModule& module, DrawingRecord* drawing, const std::string& file) {
    auto request = std::make_unique<SaveRequest>();
    std::memset(request.get(), 0, sizeof(SaveRequest));
    // The request borrows these characters, so `file` must outlive the save call.
    request->fileName = file.c_str();
    request->mode = saveModeVector;
    request->drawing = drawing;
    return module.save(request.get());
}

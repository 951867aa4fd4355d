// Loading and saving a drawing through the module's entry points in vector mode.
#pragma once

#include <cstring>
#include <memory>
#include <string>

#include "filter/gerber_filter.h"

namespace test_support {

// fltLoad of `path` in vector mode into `drawing`; the module's result.
inline int32_t loadVectorFile(const std::string& path, DrawingRecord* drawing) {
    auto request = std::make_unique<LoadRequest>();
    std::memset(request.get(), 0, sizeof(LoadRequest));
    request->fileName = path.c_str();
    request->mode = loadModeVector;
    request->drawing = drawing;
    return fltLoad(request.get());
}

// fltSave of `drawing` in vector mode as `path`; the module's result.
inline int32_t saveVectorFile(const std::string& path, DrawingRecord* drawing) {
    auto request = std::make_unique<SaveRequest>();
    std::memset(request.get(), 0, sizeof(SaveRequest));
    request->fileName = path.c_str();
    request->mode = saveModeVector;
    request->drawing = drawing;
    return fltSave(request.get());
}

}  // namespace test_support

// Loading and saving files through the module's entry points, each request
// zeroed but for what it names.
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

// fltLoad of `path` in raster mode at `width` by `height`, each row handed to
// `callback` with `context` first; painted without antialiasing when `crisp`.
// The module's result.
inline int32_t loadRasterFile(const std::string& path, int32_t width, int32_t height, RowCallback callback,
                              void* context, bool crisp) {
    auto request = std::make_unique<LoadRequest>();
    auto hostBitmap = std::make_unique<BitmapRecord>();
    std::memset(request.get(), 0, sizeof(LoadRequest));
    std::memset(hostBitmap.get(), 0, sizeof(BitmapRecord));
    request->fileName = path.c_str();
    request->mode = loadModeRaster;
    request->width = width;
    request->height = height;
    request->hostBitmap = hostBitmap.get();
    request->callback = callback;
    request->callbackContext = context;
    request->crispPaint = crisp ? 1 : 0;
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

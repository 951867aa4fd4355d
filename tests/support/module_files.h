// Loading and saving files through the module's entry points, each request
// zeroed but for what it names.
#pragma once

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "filter/gerber_filter.h"

namespace test_support {

// A load request for `path` in vector mode into `drawing`.
inline std::unique_ptr<LoadRequest> vectorRequest(const std::string& path, DrawingRecord* drawing) {
    auto request = std::make_unique<LoadRequest>();
    std::memset(request.get(), 0, sizeof(LoadRequest));
    request->fileName = path.c_str();
    request->mode = loadModeVector;
    request->drawing = drawing;
    return request;
}

// fltLoad of `path` in vector mode into `drawing`; the module's result.
inline int32_t loadVectorFile(const std::string& path, DrawingRecord* drawing) {
    return fltLoad(vectorRequest(path, drawing).get());
}

// A load request in raster mode with the host's bitmap record it names.
struct RasterRequest {
    std::unique_ptr<LoadRequest> request;
    std::unique_ptr<BitmapRecord> hostBitmap;
};

// A request for `path` in raster mode at `width` by `height`, each row handed
// to `callback` with `context` first; painted without antialiasing when `crisp`.
inline RasterRequest rasterRequest(const std::string& path, int32_t width, int32_t height, RowCallback callback,
                                   void* context, bool crisp) {
    RasterRequest out{std::make_unique<LoadRequest>(), std::make_unique<BitmapRecord>()};
    LoadRequest* request = out.request.get();
    std::memset(request, 0, sizeof(LoadRequest));
    std::memset(out.hostBitmap.get(), 0, sizeof(BitmapRecord));
    request->fileName = path.c_str();
    request->mode = loadModeRaster;
    request->width = width;
    request->height = height;
    request->hostBitmap = out.hostBitmap.get();
    request->callback = callback;
    request->callbackContext = context;
    request->crispPaint = crisp ? 1 : 0;
    return out;
}

// fltLoad of rasterRequest's request; the module's result.
inline int32_t loadRasterFile(const std::string& path, int32_t width, int32_t height, RowCallback callback,
                              void* context, bool crisp) {
    return fltLoad(rasterRequest(path, width, height, callback, context, crisp).request.get());
}

// The rows a raster load hands its host, top row first, each of 3 bytes a
// pixel (blue, green, red).
struct RasterRows {
    int32_t width = 0;
    std::vector<std::vector<uint8_t>> rows;
    // The red byte of the pixel in the column and row (from the top).
    uint8_t red(int32_t column, int32_t row) const {
        return rows[static_cast<size_t>(row)][static_cast<size_t>(3 * column + 2)];
    }
};

inline int32_t NV_CALL collectRasterRow(void* context, BitmapRecord*, const uint8_t* pixels, int32_t, int32_t,
                                        int32_t, void*) {
    auto* collected = static_cast<RasterRows*>(context);
    collected->rows.emplace_back(pixels, pixels + 3 * collected->width);
    return 1;
}

// fltLoad of `path` in raster mode at `width` by `height` (antialiased), its
// rows collected in `rows`; the module's result.
inline int32_t loadRasterRows(const std::string& path, int32_t width, int32_t height, RasterRows* rows) {
    rows->width = width;
    rows->rows.clear();
    return loadRasterFile(path, width, height, collectRasterRow, rows, false);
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

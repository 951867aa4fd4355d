/*
 * Loads a filter module and has it paint a file into a lit-pixel mask, together with the window
 * that ties pixels to drawing units. The same entry point is called twice: a vector load yields
 * the extents, from which the image size and scale are worked out, and a raster load then delivers
 * rows through a callback that fills the mask. The raster load therefore depends on the first one
 * succeeding.
 */
#include <dlfcn.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

#include "kernels/result_codes.h"
#include "host/nvvector/nvvector_host.h"
#include "tools/compare_gerbv/pictures.h"

namespace {

struct RowSink {
    Mask* mask = nullptr;
    int32_t rows = 0;
};

// Takes one 24-bit row from the module: any channel above the middle is lit
// (dark objects are painted red, the background and clear objects black).
int32_t NV_CALL takeRow(void* context, BitmapRecord*, const uint8_t* row, int32_t, int32_t number, int32_t count,
                        void*) {
    auto* sink = static_cast<RowSink*>(context);
    Mask& mask = *sink->mask;
    // Rows may come in any order, since the number picks the destination, but they must arrive one
    // per call and lie inside the mask.
    if (number < 0 || number >= mask.height || count != 1) return resultNotGerber;
    uint8_t* out = mask.lit.data() + static_cast<size_t>(number) * static_cast<size_t>(mask.width);
    for (int32_t x = 0; x < mask.width; ++x) {
        const uint8_t* pixel = row + 3 * x;
        // The lowest channel value that lights a pixel is 101.
        out[x] = (pixel[0] > 100 || pixel[1] > 100 || pixel[2] > 100) ? 1 : 0;
    }
    ++sink->rows;
    return resultOk;
}

// Ties the record's release to scope, and frees it only if vecInit succeeded. Copying is deleted
// because two copies would free the same record.
struct Drawing {
    DrawingRecord record{};
    bool ready = false;
    Drawing() { ready = vecInit(&record) == 1; }
    ~Drawing() {
        if (ready) vecFree(&record);
    }
    Drawing(const Drawing&) = delete;
    Drawing& operator=(const Drawing&) = delete;
};

}  // namespace

FltLoadFunction openModule(const std::string& path, std::string& error) {
    // RTLD_NOW resolves the module's undefined functions here, so a missing one is reported as a
    // load error instead of surfacing during a paint.
    void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* reason = ::dlerror();
        error = reason ? reason : "cannot load " + path;
        return nullptr;
    }
    auto load = reinterpret_cast<FltLoadFunction>(::dlsym(handle, "fltLoad"));
    if (!load) error = path + " does not export fltLoad";
    return load;
}

ModulePicture paintWithModule(FltLoadFunction load, const std::string& file, int32_t longSide) {
    ModulePicture picture;
    double minX = 0, minY = 0, maxX = 0, maxY = 0;
    {
        // This scope frees the vector drawing before the raster load begins; the extents are
        // declared outside it because they are needed afterwards.
        Drawing drawing;
        if (!drawing.ready) {
            picture.result = resultOutOfMemory;
            return picture;
        }
        auto request = std::make_unique<LoadRequest>();
        std::memset(request.get(), 0, sizeof(LoadRequest));
        request->fileName = file.c_str();
        request->mode = loadModeVector;
        request->drawing = &drawing.record;
        picture.result = load(request.get());
        if (picture.result != resultOk) return picture;
        if (vecGetExtents(&drawing.record, &minX, &minY, &maxX, &maxY) != 1) {
            picture.result = resultNone;
            return picture;
        }
    }

    // The size gerbertool gives a render without --size: the drawing's aspect
    // ratio with `longSide` pixels on the longer side.
    const double spanX = maxX - minX;
    const double spanY = maxY - minY;
    int32_t width = longSide;
    int32_t height = longSide;
    // Spans of 4 by 2 with longSide 1000 give 1000 by 500. A very thin drawing keeps at least one
    // pixel, and a zero span leaves the image square.
    if (spanX > 0 && spanY > 0) {
        if (spanX >= spanY)
            height = std::max(1, static_cast<int32_t>(std::lround(longSide * spanY / spanX)));
        else
            width = std::max(1, static_cast<int32_t>(std::lround(longSide * spanX / spanY)));
    }
    // The mask needs its final size before the raster load, as takeRow checks and writes against
    // it.
    picture.mask.width = width;
    picture.mask.height = height;
    picture.mask.lit.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0);

    // The painter fits the extents into the image with one scale for both
    // axes and centres them; gerbv is given the same window.
    double scale = 1;
    if (spanX > 0 && spanY > 0)
        scale = std::min(width / spanX, height / spanY);
    else if (spanX > 0)
        scale = width / spanX;
    else if (spanY > 0)
        scale = height / spanY;
    // Rounding the short side can leave a margin: spans of 3 by 1 at 100 pixels give 100 by 33,
    // scale 33 and a left margin of 0.5 pixel.
    const double leftMargin = (width - spanX * scale) / 2;
    const double topMargin = (height - spanY * scale) / 2;
    picture.window.pixelsPerUnit = scale;
    picture.window.left = minX - leftMargin / scale;
    picture.window.top = maxY + topMargin / scale;

    RowSink sink;
    sink.mask = &picture.mask;
    auto request = std::make_unique<LoadRequest>();
    auto hostBitmap = std::make_unique<BitmapRecord>();
    std::memset(request.get(), 0, sizeof(LoadRequest));
    std::memset(hostBitmap.get(), 0, sizeof(BitmapRecord));
    request->fileName = file.c_str();
    request->mode = loadModeRaster;
    request->width = width;
    request->height = height;
    request->hostBitmap = hostBitmap.get();
    request->callback = takeRow;
    request->callbackContext = &sink;
    request->crispPaint = 1;
    // Replaces the vector result, so resultOk at the end means both loads succeeded.
    picture.result = load(request.get());
    // A load that reports success but delivers too few rows would leave unlit gaps, so the row
    // count must match the height.
    if (picture.result == resultOk && sink.rows != height) picture.result = resultNotGerber;
    return picture;
}

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "kernels/result_codes.h"
#include "host/gerbertool/commands.h"
#include "host/gerbertool/host_drawing.h"
#include "host/gerbertool/image_size.h"
#include "host/gerbertool/png_file.h"
#include "host/gerbertool/progress.h"
#include "host/nvvector/nvvector_host.h"

namespace {

constexpr int32_t defaultLongSide = 1000;

struct RowCollector {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint8_t> pixels;  // top row first, 3 bytes a pixel, no padding
    int32_t rowsReceived = 0;
};

int32_t NV_CALL collectRow(void* context, BitmapRecord*, const uint8_t* row, int32_t, int32_t number, int32_t count,
                           void*) {
    auto* collector = static_cast<RowCollector*>(context);
    if (number < 0 || number >= collector->height || count != 1) return resultNotGerber;
    const size_t stride = static_cast<size_t>(collector->width) * 3;
    std::memcpy(collector->pixels.data() + static_cast<size_t>(number) * stride, row, stride);
    ++collector->rowsReceived;
    progress().set(collector->rowsReceived);
    return resultOk;
}

// The size of the drawing that a vector load of `file` measures, `longSide`
// pixels on its longer side; square when the load fails or draws nothing.
ImageSize defaultImageSize(const FilterModule& module, const std::string& file, int32_t longSide) {
    HostDrawing drawing;
    if (!drawing.ready() || loadVector(module, file, drawing.get()) != resultOk) return ImageSize{longSide, longSide};
    return drawingImageSize(drawing.get(), longSide);
}

// One file to PNG through the module's raster load, exactly as a host would
// receive it.
int renderRaster(const FilterModule& module, const std::string& input, const std::string& output,
                 const RenderOptions& options) {
    const std::string& name = options.inputs.front();
    progress().followReads("measuring " + name, input);
    const ImageSize size = options.size ? *options.size : defaultImageSize(module, input, defaultLongSide);
    progress().stopFollowingReads();
    RowCollector collector;
    collector.width = size.width;
    collector.height = size.height;
    collector.pixels.assign(static_cast<size_t>(size.width) * 3 * static_cast<size_t>(size.height), 0);

    auto request = std::make_unique<LoadRequest>();
    auto hostBitmap = std::make_unique<BitmapRecord>();
    std::memset(request.get(), 0, sizeof(LoadRequest));
    std::memset(hostBitmap.get(), 0, sizeof(BitmapRecord));
    request->fileName = input.c_str();
    request->mode = loadModeRaster;
    request->width = size.width;
    request->height = size.height;
    request->hostBitmap = hostBitmap.get();
    request->callback = collectRow;
    request->callbackContext = &collector;
    request->crispPaint = options.antialias ? 0 : 1;
    progress().followReads("loading " + name, input, "painting " + name, size.height);
    const int32_t result = module.load(request.get());
    progress().stopFollowingReads();
    if (result != resultOk) return reportResult(name, result);
    if (collector.rowsReceived != size.height) return reportError(name, "the module delivered too few rows");
    std::string error;
    progress().stage("writing " + options.output, size.height, "rows");
    const bool written = writePng(output, size.width, size.height, collector.pixels, error);
    progress().clear();
    if (!written) return reportError(options.output, error);
    return exitOk;
}

}  // namespace

int runRender(const FilterModule& module, InputFiles& inputs, const RenderOptions& options) {
    if (options.format != "png" && options.format != "svg" && options.format != "pdf")
        return reportError(options.output, "the output must end in .png, .svg or .pdf (or give --format)");
    std::vector<std::string> files;
    for (const std::string& name : options.inputs) {
        std::string error;
        files.push_back(inputs.resolve(name, error));
        if (!error.empty()) return reportError(name, error);
    }
    std::string error;
    OutputFile output;
    if (!output.open(options.output, error)) return reportError(options.output, error);
    int status;
    if (options.stacked)
        status = renderStack(module, files, output.path(), options);
    else if (options.format == "png")
        status = renderRaster(module, files.front(), output.path(), options);
    else
        status = renderVector(module, files.front(), output.path(), options);
    progress().clear();
    if (status != exitFailed && !output.finish(error)) return reportError(options.output, error);
    return status;
}

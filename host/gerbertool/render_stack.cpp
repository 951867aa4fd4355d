// Layer stacks: several files loaded as vector drawings and composited bottom
// to top in one frame, the union of their extents, each in its own colour
// and alpha on a background. Each file is painted into a mask of its own, so
// that clear polarity erases only inside its own file's layer, as on film.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "kernels/result_codes.h"
#include "host/gerbertool/colours.h"
#include "host/gerbertool/commands.h"
#include "host/gerbertool/host_drawing.h"
#include "host/gerbertool/image_size.h"
#include "host/gerbertool/layer_stack.h"
#include "host/gerbertool/png_file.h"
#include "host/gerbertool/progress.h"
#include "host/nvvector/nvvector_host.h"
#include "host/nvvector/painter.h"

namespace {

using stack::Box;
using stack::Frame;
using stack::Layer;

constexpr int32_t defaultLongSide = 1000;
// A loaded drawing paints dark objects in red 200 over a black background and
// clear objects in black: the red channel over this value is the coverage.
constexpr int32_t darkRed = 200;

Frame frameFor(const Box& box, ImageSize size) {
    Frame frame;
    frame.box = box;
    const double w = box.width();
    const double h = box.height();
    double scale = 1;
    if (w > 0 && h > 0)
        scale = std::min(size.width / w, size.height / h);
    else if (w > 0)
        scale = size.width / w;
    else if (h > 0)
        scale = size.height / h;
    frame.scale = scale;
    frame.left = (size.width - w * scale) / 2;
    frame.top = (size.height - h * scale) / 2;
    return frame;
}

ImageSize defaultSize(const Box& box) { return aspectImageSize(box.width(), box.height(), defaultLongSide); }

// PNG: each layer painted by the vector kernel onto pixels of its own, its
// coverage blended into 24-bit rows with the layer's colour and alpha.
int stackToPng(const std::vector<Layer>& layers, const Frame& frame, ImageSize size, const std::string& output,
               const RenderOptions& options) {
    const size_t width = static_cast<size_t>(size.width);
    const size_t height = static_cast<size_t>(size.height);
    std::vector<uint8_t> rows(width * height * 3);
    for (size_t i = 0; i < width * height; ++i) {
        rows[3 * i] = options.background.blue;
        rows[3 * i + 1] = options.background.green;
        rows[3 * i + 2] = options.background.red;
    }
    const int32_t stride = size.width * 4;  // 32-bit pixels 0x00RRGGBB
    std::vector<unsigned char> pixels(static_cast<size_t>(stride) * height);
    for (size_t index = 0; index < layers.size(); ++index) {
        const Layer& layer = layers[index];
        if (!layer.drawn) continue;
        progress().stage("painting " + options.inputs[index], static_cast<int64_t>(layers.size()), "layers",
                         static_cast<int64_t>(index));
        const int32_t painted =
            nvvector::paintDrawingOnPixels(pixels.data(), size.width, size.height, stride, layer.drawing->get(),
                                           frame.areaOf(layer.extents), options.antialias);
        if (painted != resultOk) return reportResult(options.inputs[index], painted);
        const uint32_t colour[3] = {layer.colour.blue, layer.colour.green, layer.colour.red};
        const uint32_t alpha = layer.colour.alpha;
        for (size_t y = 0; y < height; ++y) {
            const unsigned char* source = pixels.data() + y * static_cast<size_t>(stride);
            uint8_t* target = rows.data() + y * width * 3;
            for (size_t x = 0; x < width; ++x) {
                uint32_t pixel;
                std::memcpy(&pixel, source + 4 * x, sizeof pixel);
                const uint32_t red = (pixel >> 16) & 0xFF;
                if (red == 0) continue;
                const uint32_t coverage = std::min<uint32_t>(255, (red * 255 + darkRed / 2) / darkRed);
                const uint32_t weight = coverage * alpha;  // of 255 * 255
                for (int c = 0; c < 3; ++c) {
                    uint8_t& value = target[3 * x + c];
                    value = static_cast<uint8_t>((value * (65025 - weight) + colour[c] * weight + 32512) / 65025);
                }
            }
        }
    }
    if (options.mirror == Mirror::x) {
        for (size_t y = 0; y < height; ++y) {
            uint8_t* row = rows.data() + y * width * 3;
            for (size_t a = 0, b = width - 1; a < b; ++a, --b) std::swap_ranges(row + 3 * a, row + 3 * a + 3, row + 3 * b);
        }
    } else if (options.mirror == Mirror::y) {
        for (size_t a = 0, b = height - 1; a < b; ++a, --b)
            std::swap_ranges(rows.begin() + static_cast<ptrdiff_t>(a * width * 3),
                             rows.begin() + static_cast<ptrdiff_t>((a + 1) * width * 3),
                             rows.begin() + static_cast<ptrdiff_t>(b * width * 3));
    }
    std::string error;
    progress().stage("writing " + options.output, size.height, "rows");
    if (!writePng(output, size.width, size.height, rows, error)) return reportError(options.output, error);
    return exitOk;
}

}  // namespace

int renderStack(const FilterModule& module, const std::vector<std::string>& inputs, const std::string& output,
                const RenderOptions& options) {
    std::vector<Layer> layers(inputs.size());
    int status = exitOk;
    Box frameBox;
    bool anyDrawn = false;
    for (size_t index = 0; index < inputs.size(); ++index) {
        const std::string& name = options.inputs[index];
        Layer& layer = layers[index];
        layer.colour = index < options.colours.size() ? options.colours[index] : paletteColour(index);
        layer.drawing = std::make_unique<HostDrawing>();
        if (!layer.drawing->ready()) return reportError(name, "the vector kernel cannot make a drawing");
        progress().followReads("loading " + name, inputs[index]);
        const int32_t loaded = loadVector(module, inputs[index], layer.drawing->get());
        progress().stopFollowingReads();
        // A file that fails to load stops the render; one with nothing to draw
        // is reported and leaves its layer empty.
        if (loaded < 0) return reportResult(name, loaded);
        status = worseStatus(status, reportResult(name, loaded));
        Box& e = layer.extents;
        layer.drawn = vecGetExtents(layer.drawing->get(), &e.minX, &e.minY, &e.maxX, &e.maxY) == resultOk;
        if (!layer.drawn) continue;
        if (!anyDrawn) {
            frameBox = e;
        } else {
            frameBox.minX = std::min(frameBox.minX, e.minX);
            frameBox.minY = std::min(frameBox.minY, e.minY);
            frameBox.maxX = std::max(frameBox.maxX, e.maxX);
            frameBox.maxY = std::max(frameBox.maxY, e.maxY);
        }
        anyDrawn = true;
    }
    if (!anyDrawn) return worseStatus(status, exitNothingDrawn);
    const double marginX = frameBox.width() * options.borderPercent / 100;
    const double marginY = frameBox.height() * options.borderPercent / 100;
    frameBox.minX -= marginX;
    frameBox.maxX += marginX;
    frameBox.minY -= marginY;
    frameBox.maxY += marginY;
    const ImageSize size = options.size ? *options.size : defaultSize(frameBox);
    const Frame frame = frameFor(frameBox, size);
    const int painted = options.format == "png" ? stackToPng(layers, frame, size, output, options)
                                                : stack::stackToVector(layers, frame, size, output, options);
    return worseStatus(status, painted);
}

// SVG and PDF output: a vector load of the file, painted by the vector
// kernel's painter onto cairo's vector surfaces, so that a board keeps its
// shapes when it is zoomed. Layer stacks likewise: each layer a group of its
// own, painted by the painter's cairo backend in the layer's colour, its
// clear objects erasing inside the group only, then laid on with the layer's
// alpha.
#include <cairo-pdf.h>
#include <cairo-svg.h>
#include <cairo.h>

#include <memory>
#include <vector>

#include "kernels/result_codes.h"
#include "host/gerbertool/commands.h"
#include "host/gerbertool/host_drawing.h"
#include "host/gerbertool/image_size.h"
#include "host/gerbertool/layer_stack.h"
#include "host/gerbertool/progress.h"
#include "host/nvvector/nvvector_host.h"
#include "host/nvvector/painter_cairo.h"

namespace {

// The same default as PNG output, so that the three formats agree.
constexpr int32_t defaultLongSide = 1000;

struct SurfaceDeleter {
    void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
};
struct ContextDeleter {
    void operator()(cairo_t* cr) const { cairo_destroy(cr); }
};
struct PatternDeleter {
    void operator()(cairo_pattern_t* pattern) const { cairo_pattern_destroy(pattern); }
};

using Surface = std::unique_ptr<cairo_surface_t, SurfaceDeleter>;

// The PDF or SVG surface, as options.format asks, that writes `output`.
Surface vectorSurface(const std::string& output, ImageSize size, const RenderOptions& options) {
    return Surface(options.format == "pdf" ? cairo_pdf_surface_create(output.c_str(), size.width, size.height)
                                           : cairo_svg_surface_create(output.c_str(), size.width, size.height));
}

// exitOk, or the surface's failure reported under the output's name.
int surfaceStatus(cairo_surface_t* surface, const RenderOptions& options) {
    if (cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS) return exitOk;
    return reportError(options.output, cairo_status_to_string(cairo_surface_status(surface)));
}

// Writes out what the surface holds; its exit status.
int finishSurface(cairo_surface_t* surface, const RenderOptions& options) {
    progress().stage("writing " + options.output, 0, "");
    cairo_surface_finish(surface);
    return surfaceStatus(surface, options);
}

}  // namespace

int renderVector(const FilterModule& module, const std::string& input, const std::string& output,
                 const RenderOptions& options) {
    const std::string& name = options.inputs.front();
    HostDrawing drawing;
    if (!drawing.ready()) return reportError(name, "the vector kernel cannot make a drawing");
    progress().followReads("loading " + name, input);
    const int32_t loaded = loadVector(module, input, drawing.get());
    progress().stopFollowingReads();
    if (loaded != resultOk) return reportResult(name, loaded);
    const ImageSize size = options.size ? *options.size : drawingImageSize(drawing.get(), defaultLongSide);

    // One pixel of the PNG output is one point of the page.
    const Surface surface = vectorSurface(output, size, options);
    if (const int status = surfaceStatus(surface.get(), options); status != exitOk) return status;
    std::unique_ptr<cairo_t, ContextDeleter> cr(cairo_create(surface.get()));
    progress().stage("painting " + name, 0, "");
    const int32_t painted = vecPaintToCairo(cr.get(), drawing.get(), size.width, size.height, options.antialias);
    if (painted != resultOk) return reportResult(name, painted);
    cr.reset();
    return finishSurface(surface.get(), options);
}

namespace stack {
namespace {

// Paints one layer of a stack through the painter's cairo backend: no
// background, objects of the drawing's background colour (its clear
// polarity) erasing what the layer painted beneath them, every other object
// in the layer's colour. Meant for a group of the layer's own.
class InkBackend final : public nvvector::PaintBackend {
public:
    InkBackend(std::unique_ptr<nvvector::PaintBackend> inner, cairo_t* cr, uint32_t ink, uint32_t erase)
        : inner_(std::move(inner)), cr_(cr), ink_(ink), erase_(erase) {}

    void fillTarget(uint32_t) override {}
    void fill(nvvector::PathElements path, uint32_t colour, nvvector::FillRule rule) override {
        useOperatorFor(colour);
        inner_->fill(path, ink_, rule);
    }
    void stroke(nvvector::PathElements path, uint32_t colour, double width) override {
        useOperatorFor(colour);
        inner_->stroke(path, ink_, width);
    }
    bool outOfMemory() const override { return inner_->outOfMemory(); }

private:
    void useOperatorFor(uint32_t colour) {
        cairo_set_operator(cr_, colour == erase_ ? CAIRO_OPERATOR_CLEAR : CAIRO_OPERATOR_OVER);
    }

    std::unique_ptr<nvvector::PaintBackend> inner_;
    cairo_t* cr_;
    uint32_t ink_;
    uint32_t erase_;
};

// Paints the layer on `cr` in its ink, fitted into the area.
int32_t paintInk(cairo_t* cr, DrawingRecord* drawing, const nvvector::PaintArea& area, bool antialias,
                 uint32_t ink) {
    const uint32_t erase = vecGetBackgroundColor(drawing);
    const nvvector::DeviceRect clip = {area.left, area.top, area.left + area.width, area.top + area.height};
    return nvvector::paintDrawingWith(drawing, area, antialias, [&](const nvvector::PaintView& view) {
        std::unique_ptr<nvvector::PaintBackend> backend;
        if (auto inner = nvvector::makeCairoBackend(cr, clip, view, antialias))
            backend = std::make_unique<InkBackend>(std::move(inner), cr, ink, erase);
        return backend;
    });
}

uint32_t inkOf(const Rgba& colour) {
    return colour.red | (static_cast<uint32_t>(colour.green) << 8) | (static_cast<uint32_t>(colour.blue) << 16);
}

}  // namespace

int stackToVector(const std::vector<Layer>& layers, const Frame& frame, ImageSize size, const std::string& output,
                  const RenderOptions& options) {
    const Surface surface = vectorSurface(output, size, options);
    if (const int status = surfaceStatus(surface.get(), options); status != exitOk) return status;
    // cairo's SVG surface loses memory when a group it painted goes before
    // the surface is finished, so the groups are kept until then.
    std::vector<std::unique_ptr<cairo_pattern_t, PatternDeleter>> groups;
    std::unique_ptr<cairo_t, ContextDeleter> cr(cairo_create(surface.get()));
    if (options.mirror == Mirror::x) {
        cairo_translate(cr.get(), size.width, 0);
        cairo_scale(cr.get(), -1, 1);
    } else if (options.mirror == Mirror::y) {
        cairo_translate(cr.get(), 0, size.height);
        cairo_scale(cr.get(), 1, -1);
    }
    const Rgba& background = options.background;
    cairo_set_source_rgb(cr.get(), background.red / 255.0, background.green / 255.0, background.blue / 255.0);
    cairo_paint(cr.get());
    for (size_t index = 0; index < layers.size(); ++index) {
        const Layer& layer = layers[index];
        if (!layer.drawn) continue;
        progress().stage("painting " + options.inputs[index], static_cast<int64_t>(layers.size()), "layers",
                         static_cast<int64_t>(index));
        cairo_push_group(cr.get());
        const int32_t painted =
            paintInk(cr.get(), layer.drawing->get(), frame.areaOf(layer.extents), options.antialias,
                     inkOf(layer.colour));
        groups.emplace_back(cairo_pop_group(cr.get()));
        if (painted != resultOk) return reportResult(options.inputs[index], painted);
        cairo_set_source(cr.get(), groups.back().get());
        cairo_paint_with_alpha(cr.get(), layer.colour.alpha / 255.0);
    }
    cr.reset();
    return finishSurface(surface.get(), options);
}

}  // namespace stack

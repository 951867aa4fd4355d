// SVG and PDF output: a vector load of the file, painted by the vector
// kernel's painter onto cairo's vector surfaces, so that a board keeps its
// shapes when it is zoomed.
#include <cairo-pdf.h>
#include <cairo-svg.h>
#include <cairo.h>

#include <memory>

#include "filter/result_codes.h"
#include "host/gerbertool/commands.h"
#include "host/gerbertool/host_drawing.h"
#include "host/gerbertool/progress.h"
#include "host/nvvector/nvvector_host.h"

namespace {

// The same default as PNG output, so that the three formats agree.
constexpr int32_t defaultLongSide = 1000;

struct SurfaceDeleter {
    void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
};
struct ContextDeleter {
    void operator()(cairo_t* cr) const { cairo_destroy(cr); }
};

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
    std::unique_ptr<cairo_surface_t, SurfaceDeleter> surface(
        options.format == "pdf" ? cairo_pdf_surface_create(output.c_str(), size.width, size.height)
                                : cairo_svg_surface_create(output.c_str(), size.width, size.height));
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS)
        return reportError(options.output, cairo_status_to_string(cairo_surface_status(surface.get())));
    std::unique_ptr<cairo_t, ContextDeleter> cr(cairo_create(surface.get()));
    progress().stage("painting " + name, 0, "");
    const int32_t painted = vecPaintToCairo(cr.get(), drawing.get(), size.width, size.height, options.antialias);
    if (painted != resultOk) return reportResult(name, painted);
    cr.reset();
    progress().stage("writing " + options.output, 0, "");
    cairo_surface_finish(surface.get());
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS)
        return reportError(options.output, cairo_status_to_string(cairo_surface_status(surface.get())));
    return exitOk;
}

// SVG and PDF output: a vector load of the file, painted by the vector
// kernel's painter onto cairo's vector surfaces, so that a board keeps its
// shapes when it is zoomed.
#include <cairo-pdf.h>
#include <cairo-svg.h>
#include <cairo.h>

#include <algorithm>
#include <filesystem>
#include <memory>

#include "filter/result_codes.h"
#include "host/gerbertool/commands.h"
#include "host/gerbertool/host_drawing.h"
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

bool endsInPdf(const std::string& path) {
    std::string extension = std::filesystem::path(path).extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension == ".pdf";
}

}  // namespace

int renderVector(const FilterModule& module, const RenderOptions& options) {
    HostDrawing drawing;
    if (!drawing.ready()) return reportError(options.input, "the vector kernel cannot make a drawing");
    const int32_t loaded = loadVector(module, options.input, drawing.get());
    if (loaded != resultOk) return reportResult(options.input, loaded);
    const ImageSize size = options.size ? *options.size : drawingImageSize(drawing.get(), defaultLongSide);

    // One pixel of the PNG output is one point of the page.
    std::unique_ptr<cairo_surface_t, SurfaceDeleter> surface(
        endsInPdf(options.output) ? cairo_pdf_surface_create(options.output.c_str(), size.width, size.height)
                                  : cairo_svg_surface_create(options.output.c_str(), size.width, size.height));
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS)
        return reportError(options.output, cairo_status_to_string(cairo_surface_status(surface.get())));
    std::unique_ptr<cairo_t, ContextDeleter> cr(cairo_create(surface.get()));
    const int32_t painted = vecPaintToCairo(cr.get(), drawing.get(), size.width, size.height, options.antialias);
    if (painted != resultOk) return reportResult(options.input, painted);
    cr.reset();
    cairo_surface_finish(surface.get());
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS)
        return reportError(options.output, cairo_status_to_string(cairo_surface_status(surface.get())));
    return exitOk;
}

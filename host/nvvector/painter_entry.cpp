// The vector kernel's painting calls: onto an imaging kernel surface, and
// onto any cairo context for hosts that want vector output.
#include <cairo.h>

#include <memory>

#include "host/nvimage/nvimage_host.h"
#include "host/nvvector/nvvector_host.h"
#include "host/nvvector/painter.h"
#include "host/nvvector/store.h"

namespace {

using nvvector::PaintArea;
using nvvector::paintDrawing;
using nvvector::resultOk;
using nvvector::resultOutOfMemory;
using nvvector::resultUnusable;

constexpr int32_t paintCrisp = 1;

struct SurfaceDeleter {
    void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
};
struct ContextDeleter {
    void operator()(cairo_t* cr) const { cairo_destroy(cr); }
};
using SurfacePointer = std::unique_ptr<cairo_surface_t, SurfaceDeleter>;
using ContextPointer = std::unique_ptr<cairo_t, ContextDeleter>;

}  // namespace

extern "C" {

NV_EXPORT int32_t NV_CALL vecPreparePaint(DrawingRecord* drawing, const void* /*options*/) {
    return drawing && drawing->state ? resultOk : resultUnusable;
}

NV_EXPORT int32_t NV_CALL vecPaintToSurface(KrnSurface* surface, DrawingRecord* drawing, int32_t /*mode*/) {
    if (!surface || !drawing || !drawing->state) return resultUnusable;
    KrnSurfacePixels pixels = {};
    if (krnSurfaceGetPixels(surface, &pixels) != resultOk || !pixels.data || pixels.width <= 0 ||
        pixels.height <= 0 || pixels.stride != cairo_format_stride_for_width(CAIRO_FORMAT_RGB24, pixels.width))
        return resultUnusable;
    SurfacePointer target(cairo_image_surface_create_for_data(pixels.data, CAIRO_FORMAT_RGB24, pixels.width,
                                                              pixels.height, pixels.stride));
    ContextPointer cr(cairo_create(target.get()));
    if (cairo_status(cr.get()) != CAIRO_STATUS_SUCCESS) return resultOutOfMemory;
    const RectRecord& bounds = drawing->bounds;
    const PaintArea area = {static_cast<double>(bounds.left), static_cast<double>(bounds.top),
                            static_cast<double>(bounds.right) - bounds.left,
                            static_cast<double>(bounds.bottom) - bounds.top};
    const int32_t result = paintDrawing(cr.get(), drawing, area, drawing->paintOption != paintCrisp);
    cairo_surface_flush(target.get());
    return result;
}

NV_EXPORT int32_t NV_CALL vecPaintToCairo(cairo_t* cr, DrawingRecord* drawing, double width, double height,
                                          int32_t antialias) {
    if (!cr || !drawing || !drawing->state) return resultUnusable;
    return paintDrawing(cr, drawing, PaintArea{0, 0, width, height}, antialias != 0);
}

}  // extern "C"

// The vector kernel's painting calls on Windows: onto an imaging kernel
// surface through the GDI+ backend. There is no cairo here, so
// vecPaintToCairo refuses every call.
#include "host/nvimage/nvimage_host.h"
#include "host/nvvector/nvvector_host.h"
#include "host/nvvector/painter.h"
#include "host/nvvector/store.h"

namespace {

using nvvector::PaintArea;
using nvvector::resultOk;
using nvvector::resultUnusable;

constexpr int32_t paintCrisp = 1;

}  // namespace

extern "C" {

NV_EXPORT int32_t NV_CALL vecPreparePaint(DrawingRecord* drawing, const void* /*options*/) {
    return drawing && drawing->state ? resultOk : resultUnusable;
}

NV_EXPORT int32_t NV_CALL vecPaintToSurface(KrnSurface* surface, DrawingRecord* drawing, int32_t /*mode*/) {
    if (!surface || !drawing || !drawing->state) return resultUnusable;
    KrnSurfacePixels pixels = {};
    if (krnSurfaceGetPixels(surface, &pixels) != resultOk || !pixels.data || pixels.width <= 0 ||
        pixels.height <= 0 || pixels.stride != pixels.width * 4)
        return resultUnusable;
    const RectRecord& bounds = drawing->bounds;
    const PaintArea area = {static_cast<double>(bounds.left), static_cast<double>(bounds.top),
                            static_cast<double>(bounds.right) - bounds.left,
                            static_cast<double>(bounds.bottom) - bounds.top};
    return nvvector::paintDrawingOnPixels(pixels.data, pixels.width, pixels.height, pixels.stride, drawing, area,
                                          drawing->paintOption != paintCrisp);
}

NV_EXPORT int32_t NV_CALL vecPaintToCairo(cairo_t* /*cr*/, DrawingRecord* /*drawing*/, double /*width*/,
                                          double /*height*/, int32_t /*antialias*/) {
    return resultUnusable;
}

}  // extern "C"

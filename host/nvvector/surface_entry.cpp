// The vector kernel's painting onto an imaging kernel surface, the same on
// every platform: the image backend behind paintDrawingOnPixels differs.
#include "host/nvimage/nvimage_host.h"
#include "host/nvvector/nvvector_host.h"
#include "host/nvvector/painter.h"
#include "host/nvvector/store.h"

namespace {

using nvvector::PaintArea;
using nvvector::resultOk;
using nvvector::resultUnusable;

constexpr int32_t paintCrisp = 1;
// Surfaces hold 32-bit pixels in rows without padding.
constexpr int32_t bytesPerPixel = 4;

}  // namespace

extern "C" {

NV_EXPORT int32_t NV_CALL vecPreparePaint(DrawingRecord* drawing, const void* /*options*/) {
    return drawing && drawing->state ? resultOk : resultUnusable;
}

NV_EXPORT int32_t NV_CALL vecPaintToSurface(KrnSurface* surface, DrawingRecord* drawing, int32_t /*mode*/) {
    if (!surface || !drawing || !drawing->state) return resultUnusable;
    KrnSurfacePixels pixels = {};
    if (krnSurfaceGetPixels(surface, &pixels) != resultOk || !pixels.data || pixels.width <= 0 ||
        pixels.height <= 0 || pixels.stride != pixels.width * bytesPerPixel)
        return resultUnusable;
    const RectRecord& bounds = drawing->bounds;
    const PaintArea area = {static_cast<double>(bounds.left), static_cast<double>(bounds.top),
                            static_cast<double>(bounds.right) - bounds.left,
                            static_cast<double>(bounds.bottom) - bounds.top};
    return nvvector::paintDrawingOnPixels(pixels.data, pixels.width, pixels.height, pixels.stride, drawing, area,
                                          drawing->paintOption != paintCrisp);
}

}  // extern "C"

// Painting on Windows (placeholder until the GDI+ painter is in).
#include "host/nvimage/nvimage_host.h"
#include "host/nvvector/nvvector_host.h"

extern "C" {

NV_EXPORT int32_t NV_CALL vecPreparePaint(DrawingRecord* drawing, const void* /*options*/) {
    return drawing ? 1 : -9;
}

NV_EXPORT int32_t NV_CALL vecPaintToSurface(KrnSurface*, DrawingRecord*, int32_t) { return -9; }

NV_EXPORT int32_t NV_CALL vecPaintToCairo(cairo_t*, DrawingRecord*, double, double, int32_t) { return -9; }

}

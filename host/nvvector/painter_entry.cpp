// The vector kernel's painting onto any cairo context, for hosts that want
// vector output.
#include <cairo.h>

#include "host/nvvector/nvvector_host.h"
#include "host/nvvector/painter.h"
#include "host/nvvector/painter_cairo.h"
#include "host/nvvector/store.h"

extern "C" {

NV_EXPORT int32_t NV_CALL vecPaintToCairo(cairo_t* cr, DrawingRecord* drawing, double width, double height,
                                          int32_t antialias) {
    if (!cr || !drawing || !drawing->state) return nvvector::resultUnusable;
    return nvvector::paintDrawing(cr, drawing, nvvector::PaintArea{0, 0, width, height}, antialias != 0);
}

}  // extern "C"

// Temporary stubs so that the tree links until the painter lands.
#pragma GCC diagnostic ignored "-Wunused-parameter"
#include "kernels/nvvector.h"
extern "C" {
NV_EXPORT int32_t NV_CALL vecPreparePaint(DrawingRecord* drawing, const void* options) { return 1; }
NV_EXPORT int32_t NV_CALL vecPaintToSurface(KrnSurface* surface, DrawingRecord* drawing, int32_t mode) { return 1; }
}

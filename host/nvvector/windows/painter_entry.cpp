// There is no cairo on Windows here, so vecPaintToCairo refuses every call.
#include "host/nvvector/nvvector_host.h"
#include "host/nvvector/store.h"

extern "C" {

NV_EXPORT int32_t NV_CALL vecPaintToCairo(cairo_t* /*cr*/, DrawingRecord* /*drawing*/, double /*width*/,
                                          double /*height*/, int32_t /*antialias*/) {
    return nvvector::resultUnusable;
}

}  // extern "C"

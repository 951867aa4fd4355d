// The backend this build paints images with. Antialiased images go to AGG
// where it is installed: its cost per fill stays small on boards of many
// small shapes. Crisp images, and every image where AGG is missing, go to
// cairo, whose crisp pixels are those whose centre lies inside. (cairo always
// paints SVG and PDF.)
#include "host/nvvector/painter_backend.h"
#include "host/nvvector/painter_cairo.h"
#ifdef NVVECTOR_AGG
#include "host/nvvector/painter_agg.h"
#endif

namespace nvvector {

std::unique_ptr<PaintBackend> makeImageBackend(const ImageBand& band, const DeviceRect& clip, const PaintView& view,
                                               bool antialias) {
#ifdef NVVECTOR_AGG
    if (antialias) return makeAggImageBackend(band, clip, view, antialias);
#endif
    return makeCairoImageBackend(band, clip, view, antialias);
}

}  // namespace nvvector

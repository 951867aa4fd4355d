// The painter's AntiGrain Geometry backend for images.
#pragma once

#include <memory>

#include "host/nvvector/painter_backend.h"

namespace nvvector {

// A backend painting one image band with AGG's scanline rasteriser; null when
// it cannot be made.
std::unique_ptr<PaintBackend> makeAggImageBackend(const ImageBand& band, const DeviceRect& clip,
                                                  const PaintView& view, bool antialias);

}  // namespace nvvector

// The painter's cairo backend: paints onto any cairo context (SVG and PDF
// surfaces among them) and onto image bands.
#pragma once

#include <cairo.h>

#include <memory>

#include "host/nvvector/painter.h"

namespace nvvector {

// A backend painting on `cr`, whose current user units are its device units,
// clipped to `clip`; the context's state is saved here and restored when the
// backend goes.
std::unique_ptr<PaintBackend> makeCairoBackend(cairo_t* cr, const DeviceRect& clip, const PaintView& view,
                                               bool antialias);

// A backend painting one image band with cairo; null when it cannot be made.
std::unique_ptr<PaintBackend> makeCairoImageBackend(const ImageBand& band, const DeviceRect& clip,
                                                    const PaintView& view, bool antialias);

// Paints the drawing on `cr` as paintDrawingWith does, fitted into and
// clipped to the area (the context's user units).
int32_t paintDrawing(cairo_t* cr, DrawingRecord* drawing, const PaintArea& area, bool antialias);

}  // namespace nvvector

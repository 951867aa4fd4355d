// The vector kernel's painter: draws a drawing's objects through a painter
// backend (see painter_backend.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "host/nvvector/painter_backend.h"
#include "kernels/nvvector.h"

namespace nvvector {

// A rectangle of the target in its device units.
struct PaintArea {
    double left;
    double top;
    double width;
    double height;
};

// The view that fits the extents into the area keeping their aspect ratio:
// Y flipped so that the drawing's top meets the area's top, the drawing
// centred.
PaintView fitView(double minX, double minY, double maxX, double maxY, const PaintArea& area);

// Makes the backend for a target given the view that fits the drawing into
// it; null when it cannot be made.
using MakeBackend = std::function<std::unique_ptr<PaintBackend>(const PaintView& view)>;

// Fills the target with the drawing's background, then paints every layer in
// creation order and every object in insertion order, fitted into the area,
// through the backend `makeBackend` gives (antialiased or not, as `antialias`
// says; without it, thin pens along the area's edges paint the edge pixels).
// Returns 1, -1 when memory runs
// out, or -9 for a drawing without a store.
int32_t paintDrawingWith(DrawingRecord* drawing, const PaintArea& area, bool antialias, const MakeBackend& makeBackend);

// The same onto 32-bit pixels 0x00RRGGBB (see painter_backend.h) through
// this build's image backend, the whole image filled with the background and
// the painting clipped to the area. The image is cut into `bands` bands of
// rows (at most one a row; 0 chooses by the image's height and this machine's
// threads), painted side by side on threads of their own.
int32_t paintDrawingOnPixels(unsigned char* data, int32_t width, int32_t height, int32_t stride,
                             DrawingRecord* drawing, const PaintArea& area, bool antialias, int32_t bands = 0);

// Makes the backend that paints one band of an image, as makeImageBackend
// (painter_backend.h) does.
using MakeBandBackend = std::function<std::unique_ptr<PaintBackend>(const ImageBand& band, const DeviceRect& clip,
                                                                    const PaintView& view, bool antialias)>;

// How an image is cut into bands, for tests and benchmarks.
struct ImageBands {
    int32_t count = 0;      // as `bands` above
    bool cutPaths = true;   // each band keeps only its share of every path (painter_band_cut.h)
    std::vector<size_t>* gathered = nullptr;    // receives the path elements each band gathered, top first
    MakeBandBackend makeBackend;    // the bands' backend; empty: this build's image backend
};

// paintDrawingOnPixels cut into bands as `bands` says.
int32_t paintDrawingOnPixels(unsigned char* data, int32_t width, int32_t height, int32_t stride,
                             DrawingRecord* drawing, const PaintArea& area, bool antialias, const ImageBands& bands);

}  // namespace nvvector

// The vector kernel's painter: draws a drawing's objects with cairo.
#pragma once

#include <cairo.h>

#include <cstdint>

#include "kernels/nvvector.h"

namespace nvvector {

// A rectangle of the target in the cairo context's device units.
struct PaintArea {
    double left;
    double top;
    double width;
    double height;
};

// Maps drawing units into a PaintArea: uniform scale, Y flipped so that the
// drawing's top meets the area's top, the drawing centred.
struct PaintView {
    double scale;       // device units per drawing unit
    double originX;     // device position of drawing x = 0
    double originY;     // device position of drawing y = 0
};

// The view that fits the extents into the area keeping their aspect ratio.
PaintView fitView(double minX, double minY, double maxX, double maxY, const PaintArea& area);

// Fills the context's clip with the drawing's background, then paints every
// layer in creation order and every object in insertion order, fitted into
// and clipped to the area. Returns 1, -1 when memory runs out, or -9 for a
// drawing without a store.
int32_t paintDrawing(cairo_t* cr, DrawingRecord* drawing, const PaintArea& area, bool antialias);

// Paints one layer of a stack onto what the context already holds: no
// background; objects in the drawing's background colour (clear polarity)
// erase what this call painted beneath them, every other object is painted in
// `ink` (0x00BBGGRR). Meant for a group of the host's own, which the host then
// composites with its alpha. Returns as paintDrawing.
int32_t paintDrawingInk(cairo_t* cr, DrawingRecord* drawing, const PaintArea& area, bool antialias, uint32_t ink);

// The same onto 32-bit pixels in cairo's RGB24 layout, the whole image filled
// with the background. Bands of rows are painted side by side on threads of
// their own.
int32_t paintDrawingOnPixels(unsigned char* data, int32_t width, int32_t height, int32_t stride,
                             DrawingRecord* drawing, const PaintArea& area, bool antialias);

}  // namespace nvvector

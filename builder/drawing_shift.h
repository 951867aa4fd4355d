// A shift of every object of the drawing: what image justification (IJ)
// does once the image is built.
#pragma once

#include <cstdint>

#include "kernels/nvvector.h"

// Moves every object the builder makes (lines, rectangles, polygons, circles,
// arcs, chords) by (dx, dy): 1, or the kernel's code.
int32_t shiftDrawing(DrawingRecord* drawing, double dx, double dy);

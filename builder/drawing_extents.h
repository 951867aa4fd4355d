// The extents of what the builder has drawn, read back from the drawing, and
// a shift of every object: what image justification (IJ) and knock-outs
// sized by a border (KO with K) need once the objects they depend on exist.
#pragma once

#include <cstdint>

#include "kernels/nvvector.h"

// A box of the drawing, in drawing units; empty until something is added.
struct Extents {
    double left;
    double bottom;
    double right;
    double top;
    int32_t empty;
};

// Grows the extents by the object's, with half its pen width all round: the
// objects the builder makes (lines, rectangles turned or not, polygons,
// circles, arcs, chords; others are left out). 1, or the kernel's code.
int32_t includeObject(DrawingRecord* drawing, const ObjectHandle* object, Extents* extents);
// The extents of every object of the drawing, as includeObject adds them:
// 1, or the kernel's code.
int32_t measureDrawing(DrawingRecord* drawing, Extents* extents);
// Moves every object of the drawing by (dx, dy): 1, or the kernel's code.
int32_t shiftDrawing(DrawingRecord* drawing, double dx, double dy);

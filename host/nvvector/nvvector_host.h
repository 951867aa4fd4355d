// Operations of the stand-in vector kernel that only hosts and tests use; the
// filter module never calls them.
#pragma once

#include "kernels/nvvector.h"

// cairo's context, declared here so that hosts without cairo can use this header.
typedef struct _cairo cairo_t;

extern "C" {

NVVECTOR_API void NV_CALL vecSetBackgroundColor(DrawingRecord* drawing, uint32_t colour);

// The box around every object's geometry, enlarged by half its pen's width A
// (drawing units). Rectangles, ellipses, rounded rectangles and stars count
// with the rotation they carry; arcs, pies and chords by the part of the
// circle they actually sweep; Bezier curves by their control points. Returns
// 1, or 0 (and leaves the four values alone) when the drawing has no objects.
NVVECTOR_API int32_t NV_CALL vecGetExtents(const DrawingRecord* drawing, double* minX, double* minY, double* maxX,
                                           double* maxY);

// Layers in creation order; the name is the drawing's until it changes, null
// for an index out of range.
NVVECTOR_API int32_t NV_CALL vecGetLayerCount(const DrawingRecord* drawing);
NVVECTOR_API const char* NV_CALL vecGetLayerName(const DrawingRecord* drawing, int32_t index);

// Paints onto a cairo context of the host's (an SVG or PDF surface, say): the
// background over the context's clip, then the objects fitted into the box
// from (0, 0) to (width, height) in the context's user units, antialiased
// unless `antialias` is 0. Returns 1, -1 when cairo runs out of memory, -9
// without a context or an initialised drawing.
NVVECTOR_API int32_t NV_CALL vecPaintToCairo(cairo_t* cr, DrawingRecord* drawing, double width, double height,
                                             int32_t antialias);

}  // extern "C"


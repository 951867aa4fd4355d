// Operations of the stand-in vector kernel that only hosts and tests use; the
// filter module never calls them.
#pragma once

#include "kernels/nvvector.h"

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

}  // extern "C"

// Image sizes with a drawing's aspect ratio, for renders given no size.
#pragma once

#include <cstdint>

#include "kernels/nvvector.h"

struct ImageSize {
    int32_t width = 0;
    int32_t height = 0;
};

// The size of an area `width` by `height` scaled to `longSide` pixels on its
// longer side (at least 1 on the other); square when either is not positive.
ImageSize aspectImageSize(double width, double height, int32_t longSide);
// The same for a drawing's extents; square for an empty drawing.
ImageSize drawingImageSize(DrawingRecord* drawing, int32_t longSide);

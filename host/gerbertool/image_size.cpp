/*
 * Works out an image size from an area's aspect ratio and the length of the longer side.
 */
#include "host/gerbertool/image_size.h"

#include <algorithm>
#include <cmath>

#include "host/nvvector/nvvector_host.h"
#include "kernels/result_codes.h"

ImageSize aspectImageSize(double width, double height, int32_t longSide) {
    ImageSize size{longSide, longSide};
    // Written as negations so that NaN also gives the square.
    if (!(width > 0) || !(height > 0)) return size;
    // 200 by 50 at 1000 gives 1000 by 250; 10000 by 1 rounds to 0 and is raised to 1.
    if (width >= height)
        size.height = std::max(1, static_cast<int32_t>(std::lround(longSide * height / width)));
    else
        size.width = std::max(1, static_cast<int32_t>(std::lround(longSide * width / height)));
    return size;
}

ImageSize drawingImageSize(DrawingRecord* drawing, int32_t longSide) {
    double minX, minY, maxX, maxY;
    if (vecGetExtents(drawing, &minX, &minY, &maxX, &maxY) != resultOk) return ImageSize{longSide, longSide};
    return aspectImageSize(maxX - minX, maxY - minY, longSide);
}

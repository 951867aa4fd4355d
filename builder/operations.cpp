// What each D01, D02 and D03 becomes: region contour points, filled contours,
// straight segments, or the current aperture's shapes.
#include <cstring>

#include "builder/block_size.h"
#include "builder/builder.h"
#include "builder/shapes.h"
#include "kernels/nvimage.h"
#include "kernels/result_codes.h"

namespace {

constexpr int32_t contourGrowthPoints = 20;  // the first room of a contour; it doubles
constexpr int32_t contourGrowthBytes = contourGrowthPoints * pointBytes;  // 560
constexpr int32_t noWidth = 1;
constexpr double defaultFlashDiameter = 0.01;  // a flash without aperture, in Gerber units

VectorPoint contourPoint(double x, double y) {
    VectorPoint point = {};
    point.x = x;
    point.y = y;
    return point;
}

int32_t drawSegment(DrawingRecord* drawing, GraphicsState* graphics, int32_t widthA, int32_t widthB) {
    const int32_t flag = darkFlag(graphics->operation, graphics->layerPolarity, graphics->imagePolarity);
    graphics->drawnSomething = 1;
    if (graphics->emitObjects != 1) return resultOk;
    return addLine(drawing, graphics->previousX, graphics->previousY, graphics->currentX, graphics->currentY, widthA,
                   widthB, 0.0, flag);
}

int32_t drawWithAperture(DrawingRecord* drawing, const ApertureShape* aperture, GraphicsState* graphics,
                         int32_t stroke) {
    if (aperture->shape != 0) return drawStandardAperture(drawing, aperture, graphics, stroke);
    if (aperture->instance == nullptr) return resultOk;
    return drawMacroAperture(drawing, aperture, graphics, stroke);
}

int32_t performDraw(DrawingRecord* drawing, const ApertureShape* aperture, GraphicsState* graphics,
                    RegionBuffer* region) {
    if (graphics->regionMode == 1) {
        // In a region a draw only collects the contour; the aperture is not looked at.
        if (region->contourOpen == 0) {
            const int32_t opened = openContour(region, graphics);
            if (opened == resultOk) region->contourOpen = 1;
            return opened;
        }
        return appendContourPoint(region, graphics->currentX, graphics->currentY);
    }
    if (aperture == nullptr) {
        if (graphics->arcPending == 1) return resultOk;
        return drawSegment(drawing, graphics, noWidth, noWidth);
    }
    return drawWithAperture(drawing, aperture, graphics, 1);
}

}  // namespace

int32_t performOperation(DrawingRecord* drawing, const ApertureShape* aperture, GraphicsState* graphics,
                         RegionBuffer* region) {
    switch (graphics->operation) {
    case dCodeDraw:
        return performDraw(drawing, aperture, graphics, region);
    case dCodeMove:
        if (graphics->regionMode == 1) return closeContour(drawing, region, graphics, closedByMove);
        return resultOk;
    case dCodeFlash:
        if (aperture == nullptr) return flashCircle(drawing, graphics, defaultFlashDiameter, 0);
        return drawWithAperture(drawing, aperture, graphics, 0);
    default:
        return resultOk;
    }
}

int32_t openContour(RegionBuffer* region, GraphicsState* graphics) {
    region->count = 0;
    if (graphics->emitObjects != 1) {
        // A description keeps no contour: the points are only counted.
        region->capacityBytes = 0;
        region->points = nullptr;
        if (graphics->operation == dCodeDraw) region->count = 2;
        return resultOk;
    }
    region->capacityBytes = contourGrowthBytes;
    region->points = static_cast<VectorPoint*>(krnAlloc(contourGrowthBytes));
    if (region->points == nullptr) return resultOutOfMemory;
    std::memset(region->points, 0, contourGrowthBytes);
    if (graphics->operation == dCodeDraw) {
        region->points[0] = contourPoint(graphics->previousX, graphics->previousY);
        region->points[1] = contourPoint(graphics->currentX, graphics->currentY);
        region->count = 2;
    }
    return resultOk;
}

int32_t appendContourPoint(RegionBuffer* region, double x, double y) {
    // An open contour without points is a description's: it only counts.
    if (region->points == nullptr) {
        region->count += 1;
        return resultOk;
    }
    region->points[region->count] = contourPoint(x, y);
    region->count += 1;
    if (region->count < region->capacityBytes / static_cast<int32_t>(pointBytes)) return resultOk;
    // The capacity doubles, so that a long contour costs linear time in
    // copying; one that would pass INT32_MAX is refused like a failed growth.
    void* grown = nullptr;
    const int32_t oldBytes = region->capacityBytes;
    if (oldBytes <= INT32_MAX / 2) {
        region->capacityBytes = oldBytes * 2;
        grown = krnRealloc(region->points, static_cast<uint32_t>(region->capacityBytes));
    }
    if (grown == nullptr) {
        krnFree(region->points);
        region->points = nullptr;
        region->contourOpen = 0;
        return resultOutOfMemory;
    }
    region->points = static_cast<VectorPoint*>(grown);
    std::memset(reinterpret_cast<unsigned char*>(region->points) + oldBytes, 0,
                static_cast<size_t>(region->capacityBytes - oldBytes));
    return resultOk;
}

int32_t closeContour(DrawingRecord* drawing, RegionBuffer* region, GraphicsState* graphics, ContourEnd closedBy) {
    if (closedBy == closedByRegionEnd) graphics->regionMode = 0;
    if (region->contourOpen != 1) return resultOk;
    graphics->drawnSomething = 1;
    // A contour takes the colour of a draw, whatever closed it (a lone D02
    // before G37, say).
    const int32_t flag = darkFlag(dCodeDraw, graphics->layerPolarity, graphics->imagePolarity);
    int32_t result = resultOk;
    if (graphics->emitObjects == 1) result = addPolygon(drawing, region->points, region->count, 0.0, flag);
    krnFree(region->points);
    region->points = nullptr;
    region->contourOpen = 0;
    return result;
}

int32_t strokeSegment(DrawingRecord* drawing, GraphicsState* graphics, int32_t widthA, int32_t widthB) {
    graphics->strokeWidth = widthA;
    graphics->strokeHeight = widthB;
    // While an arc is pending, the arc is drawn afterwards with these widths.
    if (graphics->arcPending == 1) return resultOk;
    return drawSegment(drawing, graphics, widthA, widthB);
}

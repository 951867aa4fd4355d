// Drawings built directly in the vector kernel, painted onto imaging kernel
// bitmaps and read back as colours.
#pragma once

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <vector>

#include "host/nvimage/nvimage_host.h"
#include "host/nvvector/nvvector_host.h"
#include "kernels/object_types.h"
#include "support/drawing.h"

namespace painter_test {

// The colours of a loaded board on the default black background.
constexpr uint32_t dark = 200;
constexpr uint32_t clear = 0;

VectorPoint at(double x, double y);
PenRecord pen(uint32_t colour, int32_t width = 0);
BrushRecord brush(uint32_t colour, bool filled = true);

// A drawing of its own with one active layer; objects go to the active layer.
class TestDrawing : public test_support::Drawing {
public:
    explicit TestDrawing(uint32_t background = 0);

    void rotate(const ObjectHandle& handle, double degrees);

    void circle(double x, double y, double radius, uint32_t colour = dark);
    ObjectHandle rectangle(double x1, double y1, double x2, double y2, uint32_t colour = dark, bool filled = true,
                           int32_t penWidth = 0);
    void polygon(std::vector<VectorPoint> points, uint32_t colour = dark);
    // A polygon filled with the brush's colour and outlined with the pen's.
    void outlinedPolygon(std::vector<VectorPoint> points, uint32_t brushColour, uint32_t penColour);
    void line(double x1, double y1, double x2, double y2, int32_t penWidth = 0, uint32_t colour = dark);
    void arc(double x, double y, double radius, double start, double sweep, int32_t penWidth, uint32_t colour = dark);
    void chord(int32_t type, double x, double y, double radius, double start, double sweep, uint32_t colour = dark);
    ObjectHandle ellipse(double x, double y, double radiusX, double radiusY, uint32_t colour = dark);
    // Polylines, Beziers, polybeziers and closed polylines.
    void pointList(int32_t type, std::vector<VectorPoint> points, int32_t penWidth, uint32_t colour = dark);
    void path(std::vector<VectorPoint> points, std::vector<uint8_t> types, int32_t penWidth, uint32_t colour = dark);
};

// A painted image, top row first, colours as 0x00BBGGRR.
struct Image {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint32_t> pixels;

    uint32_t at(int32_t x, int32_t y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

// Paints through the kernels as the filter's raster load does: a bitmap, its
// surface, the drawing's rectangle, vecPreparePaint and vecPaintToSurface.
// An empty bounds rectangle means the whole image.
Image paintImage(DrawingRecord* drawing, int32_t width, int32_t height, bool crisp = true, RectRecord bounds = {});

// The colours of a bitmap's 24-bit bottom-up rows.
Image readBitmap(const BitmapRecord& bitmap);

}  // namespace painter_test

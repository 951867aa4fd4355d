#include "painter/painting.h"

#include <gtest/gtest.h>

namespace painter_test {

VectorPoint at(double x, double y) {
    VectorPoint point = {};
    point.x = x;
    point.y = y;
    return point;
}

PenRecord pen(uint32_t colour, int32_t width) {
    PenRecord pen = {};
    pen.size = sizeof pen;
    pen.widthA = width;
    pen.widthB = width;
    pen.colour = colour;
    return pen;
}

BrushRecord brush(uint32_t colour, bool filled) {
    BrushRecord brush = {};
    brush.size = sizeof brush;
    brush.fillStyle = filled ? 0 : 1;
    brush.colour = colour;
    return brush;
}

namespace {

template <typename Record>
Record begin(int32_t type) {
    Record record;
    std::memset(&record, 0, sizeof record);
    record.header.size = sizeof record;
    record.header.type = type;
    return record;
}

}  // namespace

TestDrawing::TestDrawing(uint32_t background) {
    vecSetBackgroundColor(get(), background);
    addActiveLayer();
}

void TestDrawing::rotate(const ObjectHandle& handle, double degrees) {
    VectorPoint angle = {};
    angle.z = degrees;
    EXPECT_EQ(vecRotateObject(get(), &angle, &handle, nullptr, 1), 1);
}

void TestDrawing::circle(double x, double y, double radius, uint32_t colour) {
    auto r = begin<CircleRecord>(OBJECT_CIRCLE);
    r.centre = at(x, y);
    r.pen = pen(colour);
    r.brush = brush(colour);
    r.radius = radius;
    add(&r);
}

ObjectHandle TestDrawing::rectangle(double x1, double y1, double x2, double y2, uint32_t colour, bool filled,
                                    int32_t penWidth) {
    auto r = begin<RectangleRecord>(OBJECT_RECTANGLE);
    r.corner1 = at(x1, y1);
    r.corner2 = at(x2, y2);
    r.pen = pen(colour, penWidth);
    r.brush = brush(colour, filled);
    return add(&r);
}

void TestDrawing::polygon(std::vector<VectorPoint> points, uint32_t colour) {
    outlinedPolygon(std::move(points), colour, colour);
}

void TestDrawing::outlinedPolygon(std::vector<VectorPoint> points, uint32_t brushColour, uint32_t penColour) {
    auto r = begin<PolygonRecord>(OBJECT_POLYGON);
    r.points = points.data();
    r.count = static_cast<int32_t>(points.size());
    r.pen = pen(penColour);
    r.brush = brush(brushColour);
    r.closed = 1;
    add(&r);
}

void TestDrawing::line(double x1, double y1, double x2, double y2, int32_t penWidth, uint32_t colour) {
    auto r = begin<LineRecord>(OBJECT_LINE);
    r.start = at(x1, y1);
    r.end = at(x2, y2);
    r.pen = pen(colour, penWidth);
    add(&r);
}

void TestDrawing::arc(double x, double y, double radius, double start, double sweep, int32_t penWidth,
                      uint32_t colour) {
    auto r = begin<ArcRecord>(OBJECT_ARC);
    r.centre = at(x, y);
    r.pen = pen(colour, penWidth);
    r.radius = radius;
    r.start = start;
    r.sweep = sweep;
    add(&r);
}

void TestDrawing::chord(int32_t type, double x, double y, double radius, double start, double sweep,
                        uint32_t colour) {
    auto r = begin<ChordRecord>(type);
    r.centre = at(x, y);
    r.pen = pen(colour);
    r.brush = brush(colour);
    r.radius = radius;
    r.start = start;
    r.sweep = sweep;
    add(&r);
}

ObjectHandle TestDrawing::ellipse(double x, double y, double radiusX, double radiusY, uint32_t colour) {
    auto r = begin<EllipseRecord>(OBJECT_ELLIPSE);
    r.centre = at(x, y);
    r.pen = pen(colour);
    r.brush = brush(colour);
    r.radiusX = radiusX;
    r.radiusY = radiusY;
    return add(&r);
}

void TestDrawing::pointList(int32_t type, std::vector<VectorPoint> points, int32_t penWidth, uint32_t colour) {
    auto r = begin<PolylineRecord>(type);
    r.points = points.data();
    r.count = static_cast<int32_t>(points.size());
    r.pen = pen(colour, penWidth);
    add(&r);
}

void TestDrawing::path(std::vector<VectorPoint> points, std::vector<uint8_t> types, int32_t penWidth,
                       uint32_t colour) {
    auto r = begin<PathRecord>(OBJECT_PATH);
    r.points = points.data();
    r.types = types.data();
    r.count = static_cast<int32_t>(points.size());
    r.pen = pen(colour, penWidth);
    add(&r);
}

Image readBitmap(const BitmapRecord& bitmap) {
    Image image;
    image.width = bitmap.width;
    image.height = bitmap.height;
    image.pixels.resize(static_cast<size_t>(bitmap.width) * bitmap.height);
    for (int32_t y = 0; y < bitmap.height; ++y) {
        const uint8_t* row = bitmap.pixels + static_cast<size_t>(bitmap.height - 1 - y) * bitmap.bytesPerLine;
        for (int32_t x = 0; x < bitmap.width; ++x) {
            const uint8_t* bgr = row + 3 * x;
            image.pixels[static_cast<size_t>(y) * bitmap.width + x] =
                uint32_t{bgr[2]} | uint32_t{bgr[1]} << 8 | uint32_t{bgr[0]} << 16;
        }
    }
    return image;
}

Image paintImage(DrawingRecord* drawing, int32_t width, int32_t height, bool crisp, RectRecord bounds) {
    BitmapRecord bitmap = {};
    EXPECT_EQ(krnBitmapInit(&bitmap, sizeof bitmap, width, height, 24), 1);
    EXPECT_EQ(krnBitmapAllocate(&bitmap, 1), 1);
    KrnSurface* surface = krnBitmapCreateSurface(&bitmap);
    EXPECT_NE(surface, nullptr);
    krnBitmapPrepareSurface(&bitmap, 0);
    if (bounds.right <= bounds.left || bounds.bottom <= bounds.top) bounds = {0, 0, width, height};
    drawing->bounds = bounds;
    const uint8_t options[8] = {};
    EXPECT_EQ(vecPreparePaint(drawing, options), 1);
    drawing->paintOption = crisp ? 1 : 0;
    EXPECT_EQ(vecPaintToSurface(surface, drawing, 1), 1);
    krnBitmapDeleteSurface(surface);
    Image image = readBitmap(bitmap);
    krnBitmapFree(&bitmap);
    return image;
}

}  // namespace painter_test

#include "fuzz/round_trip_view.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "host/nvvector/nvvector_host.h"
#include "host/nvvector/painter.h"
#include "kernels/object_types.h"

namespace fuzz {

namespace {

PenRecord* penOf(int32_t type, RecordBuffer& buffer) {
    const ObjectTypeInfo* info = objectTypeInfo(type);
    if (!info) fail("object of unknown type %d", type);
    return reinterpret_cast<PenRecord*>(buffer.bytes + info->pen);
}

struct WriterView {
    DrawingRecord* drawing;
    int32_t written = 0;
};

int32_t NV_CALL widen(void*, ObjectHandle* handle, void* user) {
    auto* view = static_cast<WriterView*>(user);
    DrawingRecord* drawing = view->drawing;
    RecordBuffer buffer;
    std::memset(&buffer, 0, sizeof buffer);
    const int32_t type = handle->type;
    if (vecGetObject(drawing, handle, type, buffer.bytes) != 1) fail("vecGetObject refused an object");
    // Arcs, pies and chords of no sweep or no radius, and rectangles and point
    // lists all in one place draw nothing a save keeps. A line, or an arc
    // shorter than the written thousandths tell apart, whose ends are
    // written alike is a draw of no length or a flash, which reads back as
    // its pen's dot, as it paints.
    bool zeroLength = false;
    if (type == OBJECT_ARC) {
        // The writer's degrees to radians, with the single-precision pi.
        constexpr double radiansPerDegree = 0.017453293005625408;
        const auto arc = as<ArcRecord>(buffer);
        const double a0 = arc.start * radiansPerDegree;
        const double a1 = (arc.start + arc.sweep) * radiansPerDegree;
        const bool endsAlike =
            std::round(1000 * (arc.centre.x + arc.radius * std::cos(a0))) ==
                std::round(1000 * (arc.centre.x + arc.radius * std::cos(a1))) &&
            std::round(1000 * (arc.centre.y + arc.radius * std::sin(a0))) ==
                std::round(1000 * (arc.centre.y + arc.radius * std::sin(a1)));
        // A centre that rounds to the start's thousandths is written as an
        // arc of no radius, which draws nothing.
        const double startX = 1000 * (arc.centre.x + arc.radius * std::cos(a0));
        const double startY = 1000 * (arc.centre.y + arc.radius * std::sin(a0));
        const bool noWrittenRadius = std::round(1000 * arc.centre.x) == std::round(startX) &&
                                     std::round(1000 * arc.centre.y) == std::round(startY);
        zeroLength = arc.sweep == 0.0 || arc.radius == 0.0 ||
                     (noWrittenRadius && !(std::fabs(arc.sweep) < 180.0 && endsAlike));
    } else if (type == OBJECT_PIE || type == OBJECT_CHORD) {
        const auto chord = as<ChordRecord>(buffer);
        zeroLength = chord.sweep == 0.0 || chord.radius == 0.0;
    } else if (type == OBJECT_RECTANGLE) {
        const auto rectangle = as<RectangleRecord>(buffer);
        zeroLength = rectangle.corner1.x == rectangle.corner2.x && rectangle.corner1.y == rectangle.corner2.y;
    } else if (type == OBJECT_POLYGON || type == OBJECT_POLYLINE || type == OBJECT_CLOSED_POLYLINE) {
        // Every point in one place: written, it is a move and nothing more.
        const auto list = as<PolylineRecord>(buffer);
        zeroLength = true;
        for (int32_t i = 1; i < list.count && zeroLength; ++i) {
            VectorPoint first, point;
            std::memcpy(&first, list.points, sizeof first);
            std::memcpy(&point, reinterpret_cast<const unsigned char*>(list.points) + i * sizeof point, sizeof point);
            zeroLength = point.x == first.x && point.y == first.y;
        }
    }
    // Only the outline-only shapes are written with their pen as the aperture.
    if (type != OBJECT_LINE && type != OBJECT_ARC && type != OBJECT_POLYLINE && type != OBJECT_BEZIER &&
        type != OBJECT_POLYBEZIER && type != OBJECT_PATH && type != OBJECT_CLOSED_POLYLINE) {
        if (!zeroLength) ++view->written;
        vecFreeObject(type, buffer.bytes);
        return 1;
    }
    PenRecord pen;
    std::memcpy(&pen, penOf(type, buffer), sizeof pen);
    if (!zeroLength) ++view->written;
    // A hairline is written as the thinnest aperture and reads back a hairline.
    const int32_t width = zeroLength ? 0 : pen.widthA;
    if (width != pen.widthA) {
        pen.widthA = width;
        pen.widthB = width;
        std::memcpy(penOf(type, buffer), &pen, sizeof pen);
        if (vecSetObject(drawing, handle, type, buffer.bytes) != 1) fail("vecSetObject refused an object");
    }
    vecFreeObject(type, buffer.bytes);
    return 1;
}

}  // namespace

namespace {

struct ArcView {
    DrawingRecord* drawing;
    ArcSummary summary;
};

int32_t NV_CALL noteArc(void*, ObjectHandle* handle, void* user) {
    auto* view = static_cast<ArcView*>(user);
    const int32_t type = handle->type;
    if (type != OBJECT_ARC && type != OBJECT_PIE && type != OBJECT_CHORD) return 1;
    RecordBuffer buffer;
    std::memset(&buffer, 0, sizeof buffer);
    if (vecGetObject(view->drawing, handle, type, buffer.bytes) != 1) fail("vecGetObject refused an object");
    const double radius = std::fabs(type == OBJECT_ARC ? as<ArcRecord>(buffer).radius : as<ChordRecord>(buffer).radius);
    vecFreeObject(type, buffer.bytes);
    if (!std::isfinite(radius)) return 1;
    ArcSummary& summary = view->summary;
    summary.largestRadius = std::max(summary.largestRadius, radius);
    if (radius < summary.small) summary.largestSmallRadius = std::max(summary.largestSmallRadius, radius);
    return 1;
}

}  // namespace

ArcSummary summariseArcs(DrawingRecord* drawing, double small) {
    ArcView view{drawing, ArcSummary{small}};
    if (vecEnumObjects(drawing, noteArc, &view, 0) != 1) fail("vecEnumObjects stopped");
    return view.summary;
}

int32_t asTheWriterSavesIt(DrawingRecord* drawing) {
    WriterView view{drawing};
    if (vecEnumObjects(drawing, widen, &view, 0) != 1) fail("vecEnumObjects stopped");
    return view.written;
}


Picture paintFramed(DrawingRecord* drawing, const Extents& frame, int32_t size) {
    RectangleRecord rectangle;
    std::memset(&rectangle, 0, sizeof rectangle);
    rectangle.header.size = sizeof rectangle;
    rectangle.header.type = OBJECT_RECTANGLE;
    rectangle.corner1 = VectorPoint{frame.minX, frame.minY, 0.0, 0};
    rectangle.corner2 = VectorPoint{frame.maxX, frame.maxY, 0.0, 0};
    const uint32_t background = vecGetBackgroundColor(drawing);
    rectangle.pen.size = sizeof rectangle.pen;
    rectangle.pen.colour = background;
    rectangle.brush.size = sizeof rectangle.brush;
    rectangle.brush.fillStyle = 1;
    rectangle.brush.colour = background;
    ObjectHandle handle;
    std::memset(&handle, 0, sizeof handle);
    if (vecAddObject(drawing, 0, OBJECT_RECTANGLE, &rectangle, &handle) != 1) fail("the frame cannot be added");

    Picture picture;
    picture.size = size;
    picture.pixels.resize(static_cast<size_t>(size) * size);
    const nvvector::PaintArea area = {0, 0, static_cast<double>(size), static_cast<double>(size)};
    constexpr bool antialias = false;
    constexpr int32_t oneBand = 1;
    if (nvvector::paintDrawingOnPixels(reinterpret_cast<unsigned char*>(picture.pixels.data()), size, size,
                                       size * static_cast<int32_t>(sizeof(uint32_t)), drawing, area, antialias,
                                       oneBand) != 1)
        fail("the drawing cannot be painted");
    for (uint32_t& pixel : picture.pixels) pixel &= 0xFFFFFF;
    return picture;
}

void writePicture(const Picture& picture, const std::string& path) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return;
    std::fprintf(file, "P6\n%d %d\n255\n", picture.size, picture.size);
    for (const uint32_t pixel : picture.pixels) {
        const unsigned char rgb[3] = {static_cast<unsigned char>(pixel >> 16), static_cast<unsigned char>(pixel >> 8),
                                      static_cast<unsigned char>(pixel)};
        std::fwrite(rgb, 1, 3, file);
    }
    std::fclose(file);
}

namespace {

bool uniformAround(const Picture& picture, int32_t x, int32_t y, int32_t radius) {
    const uint32_t colour = picture.at(x, y);
    for (int32_t dy = -radius; dy <= radius; ++dy)
        for (int32_t dx = -radius; dx <= radius; ++dx)
            if (picture.at(x + dx, y + dy) != colour) return false;
    return true;
}

bool foundAround(const Picture& picture, int32_t x, int32_t y, int32_t radius, uint32_t colour) {
    for (int32_t dy = -radius; dy <= radius; ++dy)
        for (int32_t dx = -radius; dx <= radius; ++dx)
            if (picture.at(x + dx, y + dy) == colour) return true;
    return false;
}

int32_t oneWay(const Picture& a, const Picture& b, int32_t radius) {
    int32_t count = 0;
    for (int32_t y = radius; y < a.size - radius; ++y)
        for (int32_t x = radius; x < a.size - radius; ++x)
            if (a.at(x, y) != b.at(x, y) && uniformAround(a, x, y, radius) &&
                !foundAround(b, x, y, radius, a.at(x, y)))
                ++count;
    return count;
}

}  // namespace

int32_t interiorDifferences(const Picture& a, const Picture& b, int32_t radius) {
    return oneWay(a, b, radius) + oneWay(b, a, radius);
}


}  // namespace fuzz

// Drawings and object records for the vector kernel's tests.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "host/nvvector/nvvector_host.h"
#include "support/drawing.h"
#include "support/packed.h"

namespace kernel_test {

using test_support::Drawing;
using test_support::packed;

inline VectorPoint at(double x, double y) {
    VectorPoint p{};
    p.x = x;
    p.y = y;
    return p;
}

// A zeroed record of the given type with its header, pen and (where it has
// one) brush filled as the builder fills them.
template <typename Record>
Record blank(int32_t type) {
    Record record;
    std::memset(&record, 0, sizeof record);
    vecInitObject(&record);
    record.header.size = sizeof record;
    record.header.type = type;
    record.pen.size = sizeof(PenRecord);
    if constexpr (requires { &Record::brush; }) record.brush.size = sizeof(BrushRecord);
    return record;
}

inline LineRecord line(VectorPoint a, VectorPoint b, int32_t width = 0) {
    auto r = blank<LineRecord>(OBJECT_LINE);
    r.start = a;
    r.end = b;
    r.pen.widthA = width;
    return r;
}

inline RectangleRecord rectangle(VectorPoint a, VectorPoint b) {
    auto r = blank<RectangleRecord>(OBJECT_RECTANGLE);
    r.corner1 = a;
    r.corner2 = b;
    return r;
}

inline CircleRecord circle(VectorPoint centre, double radius) {
    auto r = blank<CircleRecord>(OBJECT_CIRCLE);
    r.centre = centre;
    r.radius = radius;
    return r;
}

inline ArcRecord arc(VectorPoint centre, double radius, double start, double sweep) {
    auto r = blank<ArcRecord>(OBJECT_ARC);
    r.centre = centre;
    r.radius = radius;
    r.start = start;
    r.sweep = sweep;
    return r;
}

inline ChordRecord chord(int32_t type, VectorPoint centre, double radius, double start, double sweep) {
    auto r = blank<ChordRecord>(type);
    r.centre = centre;
    r.radius = radius;
    r.start = start;
    r.sweep = sweep;
    return r;
}

inline EllipseRecord ellipse(VectorPoint centre, double rx, double ry) {
    auto r = blank<EllipseRecord>(OBJECT_ELLIPSE);
    r.centre = centre;
    r.radiusX = rx;
    r.radiusY = ry;
    return r;
}

inline RoundedRectangleRecord roundedRectangle(VectorPoint centre, double halfWidth, double halfHeight,
                                               double corner) {
    auto r = blank<RoundedRectangleRecord>(OBJECT_ROUNDED_RECTANGLE);
    r.centre = centre;
    r.halfWidth = halfWidth;
    r.halfHeight = halfHeight;
    r.cornerRadius = corner;
    return r;
}

inline StarRecord star(VectorPoint centre, int32_t tips, double outer, double inner, uint32_t flags = 0) {
    auto r = blank<StarRecord>(OBJECT_STAR);
    r.centre = centre;
    r.tips = tips;
    r.outerRadius = outer;
    r.innerRadius = inner;
    r.flags = flags;
    return r;
}

// Records that point at a caller's array: the array stays the test's.
inline PolygonRecord polygon(std::vector<VectorPoint>& points) {
    auto r = blank<PolygonRecord>(OBJECT_POLYGON);
    r.points = points.data();
    r.count = static_cast<int32_t>(points.size());
    r.closed = 1;
    return r;
}

inline PolylineRecord polyline(int32_t type, std::vector<VectorPoint>& points) {
    auto r = blank<PolylineRecord>(type);
    r.points = points.data();
    r.count = static_cast<int32_t>(points.size());
    return r;
}

inline PointListRecord pointList(int32_t type, std::vector<VectorPoint>& points) {
    auto r = blank<PointListRecord>(type);
    r.points = points.data();
    r.count = static_cast<int32_t>(points.size());
    return r;
}

inline PathRecord path(std::vector<VectorPoint>& points, std::vector<uint8_t>& types) {
    auto r = blank<PathRecord>(OBJECT_PATH);
    r.points = points.data();
    r.count = static_cast<int32_t>(points.size());
    r.types = types.data();
    return r;
}

// Reads an object back into a record of the expected layout; the point
// arrays of the copy are freed with the reader.
template <typename Record>
class ReadBack {
public:
    ReadBack(DrawingRecord* drawing, const ObjectHandle& handle, int32_t readAs) : readAs_(readAs) {
        std::memset(&record, 0xCD, sizeof record);
        result = vecGetObject(drawing, &handle, readAs, &record);
    }
    ~ReadBack() {
        if (result == 1) vecFreeObject(readAs_, &record);
    }
    ReadBack(const ReadBack&) = delete;
    ReadBack& operator=(const ReadBack&) = delete;

    alignas(8) Record record;
    int32_t result;

private:
    int32_t readAs_;
};

struct Node {
    double x;
    double y;
    int type;
    bool operator==(const Node&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const Node& node) {
    return out << "(" << node.x << ", " << node.y << " type " << node.type << ")";
}

inline std::vector<Node> nodesOf(const PathDescription& path) {
    std::vector<Node> nodes;
    for (int32_t i = 0; i < path.count; ++i) nodes.push_back({path.points[i].x, path.points[i].y, path.types[i]});
    return nodes;
}

// Node lists compared with a tolerance on the coordinates.
inline void expectNodes(const std::vector<Node>& actual, const std::vector<Node>& expected, double tolerance = 1e-9) {
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < actual.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "node " << i);
        EXPECT_NEAR(actual[i].x, expected[i].x, tolerance);
        EXPECT_NEAR(actual[i].y, expected[i].y, tolerance);
        EXPECT_EQ(actual[i].type, expected[i].type);
    }
}

}  // namespace kernel_test

// Polygons that are stroke outlines (kernels/stroke_outline.h), which the
// vector kernel keeps by their anchors: they read back point for point and
// byte for byte as any polygon (most straight ones kept as their stroke's
// ends and half width), in copies too, their extents are those of
// the round shape, and turned or changed they become ordinary polygons.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "kernels/portable_math.h"
#include "kernels/stroke_outline.h"
#include "kernels/vector_support.h"

namespace kernel_test {
namespace {

constexpr double pi = 3.14159265358979323846;

stroke_outline::Point dir(double degrees) {
    const portable::SinCos t = portable::sinCos(degrees * pi / 180.0);
    return {t.cos, t.sin};
}

std::vector<VectorPoint> segmentOutlinePoints(double x1, double y1, double x2, double y2, double halfWidth, int32_t n) {
    const stroke_outline::SegmentOutline o = stroke_outline::segmentOutline({x1, y1}, {x2, y2}, halfWidth, n);
    std::vector<VectorPoint> points(static_cast<size_t>(stroke_outline::segmentPointCount(n)));
    EXPECT_TRUE(stroke_outline::writeSegmentOutline(o, points.data()));
    return points;
}

std::vector<VectorPoint> arcOutlinePoints(double radius, double halfWidth, double start, double sweep, int32_t n,
                                          int32_t m) {
    const bool full = sweep >= 360.0;
    const stroke_outline::ArcOutline o =
        stroke_outline::arcOutline({3.0, 4.0}, radius, halfWidth, dir(start), dir(start + sweep), full, n, m);
    std::vector<VectorPoint> points(static_cast<size_t>(stroke_outline::arcPointCount(n, m)));
    EXPECT_TRUE(stroke_outline::writeArcOutline(o, points.data()));
    return points;
}

// The polygon's points as the kernel gives them back.
std::vector<VectorPoint> readBack(DrawingRecord* drawing, const ObjectHandle& handle, PolygonRecord* record) {
    EXPECT_EQ(vecGetObject(drawing, &handle, OBJECT_POLYGON, record), 1);
    std::vector<VectorPoint> points(record->points, record->points + record->count);
    vecFreeObject(OBJECT_POLYGON, record);
    return points;
}

void expectSamePoints(const std::vector<VectorPoint>& a, const std::vector<VectorPoint>& b) {
    ASSERT_EQ(a.size(), b.size());
    EXPECT_EQ(std::memcmp(a.data(), b.data(), a.size() * sizeof(VectorPoint)), 0);
}

struct OutlineRow {
    const char* name;
    std::vector<VectorPoint> points;
};

std::vector<OutlineRow> outlineRows() {
    std::vector<OutlineRow> rows = {
        {"straight", segmentOutlinePoints(0.5, 0.25, 2.0, 1.0, 0.01, 16)},
        {"straight, few pieces", segmentOutlinePoints(-1.0, 2.0, -1.0, 5.0, 0.2, 3)},
        {"arc", arcOutlinePoints(1.0, 0.05, 10.0, 100.0, 16, 40)},
        {"arc whose ends overlap around a hole", arcOutlinePoints(1.0, 0.2, 10.0, 350.0, 8, 90)},
        {"arc covering its centre", arcOutlinePoints(0.1, 0.3, 10.0, 200.0, 8, 20)},
        {"ring", arcOutlinePoints(1.0, 0.05, 30.0, 360.0, 1, 64)},
        {"disc", arcOutlinePoints(0.1, 0.3, 30.0, 360.0, 1, 16)},
    };
    // Strokes of millimetre boards in inches, along every direction: most
    // are kept as their stroke's ends (their outline made again to the last
    // bit), the others by their anchors.
    for (int32_t i = 0; i < 64; ++i) {
        const double x = 0.1 + 0.0393700787401574803 * (i * 37 % 101);
        const double y = 0.2 + 0.0393700787401574803 * (i * 53 % 97);
        const stroke_outline::Point d = dir(i * 11.25 + 0.5);
        const double halfWidth = (i % 3 == 0 ? 0.15 : 0.125) / 25.4;
        rows.push_back({"millimetre stroke", segmentOutlinePoints(x, y, x + d.x * 0.5, y + d.y * 0.5, halfWidth, 16)});
    }
    // Half widths on both sides of a step of 256 in their low bits, which
    // the kernel keeps apart.
    for (const uint64_t low : {uint64_t{0xFF}, uint64_t{0x100}}) {
        double halfWidth = 0.01;
        uint64_t bits = 0;
        std::memcpy(&bits, &halfWidth, sizeof bits);
        bits = (bits & ~uint64_t{0x1FF}) | low;
        std::memcpy(&halfWidth, &bits, sizeof bits);
        rows.push_back({"half width at a step of its low bits", segmentOutlinePoints(0.0, 0.0, 1.0, 0.0, halfWidth, 16)});
    }
    // Not an outline: one point's z is not 0.
    std::vector<VectorPoint> withZ = segmentOutlinePoints(0.5, 0.25, 2.0, 1.0, 0.01, 16);
    withZ[3].z = 1.0;
    rows.push_back({"outline with a z", withZ});
    return rows;
}

TEST(VecStrokeOutlines, ReadBackPointForPointAndByteForByte) {
    const std::vector<OutlineRow> rows = outlineRows();
    Drawing drawing;
    drawing.addActiveLayer();
    std::vector<ObjectHandle> handles;
    std::vector<PolygonRecord> records;
    for (const OutlineRow& row : rows) {
        std::vector<VectorPoint> points = row.points;
        PolygonRecord record = polygon(points);
        record.pen.colour = 200;
        record.brush.colour = 200;
        handles.push_back(drawing.add(&record));
        record.points = nullptr;
        records.push_back(record);
    }
    Drawing copy;
    ASSERT_EQ(vecCopy(copy.get(), drawing.get(), 0), 1);
    for (DrawingRecord* from : {drawing.get(), copy.get()}) {
        for (size_t i = 0; i < rows.size(); ++i) {
            SCOPED_TRACE(rows[i].name);
            EXPECT_EQ(handles[i].type, OBJECT_POLYGON);
            PolygonRecord back;
            expectSamePoints(readBack(from, handles[i], &back), rows[i].points);
            back.points = nullptr;
            EXPECT_EQ(std::memcmp(&back, &records[i], sizeof back), 0);
        }
    }
}

TEST(VecStrokeOutlines, ExtentsAreThoseOfTheRoundShape) {
    Drawing drawing;
    drawing.addActiveLayer();
    // Three pieces per round end miss the ends' tips: the box is the pen's.
    std::vector<VectorPoint> points = segmentOutlinePoints(1.0, 1.0, 3.0, 1.0, 0.5, 3);
    PolygonRecord record = polygon(points);
    drawing.add(&record);
    double minX = 0, minY = 0, maxX = 0, maxY = 0;
    ASSERT_EQ(vecGetExtents(drawing.get(), &minX, &minY, &maxX, &maxY), 1);
    EXPECT_NEAR(minX, 0.5, 1e-12);
    EXPECT_NEAR(maxX, 3.5, 1e-12);
    EXPECT_NEAR(minY, 0.5, 1e-12);
    EXPECT_NEAR(maxY, 1.5, 1e-12);

    Drawing arcDrawing;
    arcDrawing.addActiveLayer();
    std::vector<VectorPoint> quarter = arcOutlinePoints(2.0, 0.25, 0.0, 90.0, 8, 9);
    PolygonRecord arcRecord = polygon(quarter);
    arcDrawing.add(&arcRecord);
    ASSERT_EQ(vecGetExtents(arcDrawing.get(), &minX, &minY, &maxX, &maxY), 1);
    EXPECT_NEAR(minX, 3.0 - 0.25, 1e-12);
    EXPECT_NEAR(maxX, 3.0 + 2.25, 1e-12);
    EXPECT_NEAR(minY, 4.0 - 0.25, 1e-12);
    EXPECT_NEAR(maxY, 4.0 + 2.25, 1e-12);
}

TEST(VecStrokeOutlines, TurnedOrChangedTheyAreOrdinaryPolygons) {
    for (const OutlineRow& row : outlineRows()) {
        SCOPED_TRACE(row.name);
        Drawing drawing;
        drawing.addActiveLayer();
        std::vector<VectorPoint> points = row.points;
        PolygonRecord record = polygon(points);
        const ObjectHandle outline = drawing.add(&record);
        // The same points with a z that makes them no outline: an ordinary
        // polygon turned the same way.
        std::vector<VectorPoint> plain = row.points;
        plain[0].z = 1.0;
        PolygonRecord plainRecord = polygon(plain);
        const ObjectHandle ordinary = drawing.add(&plainRecord);
        VectorPoint turn{};
        turn.z = 30.0;
        ASSERT_EQ(vecRotateObject(drawing.get(), &turn, &outline, nullptr, 0), 1);
        ASSERT_EQ(vecRotateObject(drawing.get(), &turn, &ordinary, nullptr, 0), 1);
        PolygonRecord back;
        std::vector<VectorPoint> turned = readBack(drawing.get(), outline, &back);
        std::vector<VectorPoint> expected = readBack(drawing.get(), ordinary, &back);
        expected[0].z = 0.0;
        expectSamePoints(turned, expected);
        EXPECT_NE(packed(turned[1].x), packed(row.points[1].x));

        // Set back to its own points, it is the outline again; set to others, not.
        std::vector<VectorPoint> again = row.points;
        PolygonRecord againRecord = polygon(again);
        ASSERT_EQ(vecSetObject(drawing.get(), &outline, OBJECT_POLYGON, &againRecord), 1);
        expectSamePoints(readBack(drawing.get(), outline, &back), row.points);
        std::vector<VectorPoint> fewer(row.points.begin(), row.points.begin() + 5);
        PolygonRecord fewerRecord = polygon(fewer);
        ASSERT_EQ(vecSetObject(drawing.get(), &outline, OBJECT_POLYGON, &fewerRecord), 1);
        expectSamePoints(readBack(drawing.get(), outline, &back), fewer);
    }
}

}  // namespace
}  // namespace kernel_test

// Rotation of every kind of object, the extents of a drawing and the fit of a
// size to its aspect ratio.
#include <cmath>
#include <functional>
#include <numbers>
#include <optional>

#include "vector_support.h"

namespace kernel_test {
namespace {

// Turning by sine and cosine leaves rounding in the last digits, so coordinates are compared
// within this distance. Stored angles and radii are compared exactly instead, because they are
// only added or carried over.
constexpr double near = 1e-12;

void expectPoint(const VectorPoint& p, double x, double y) {
    EXPECT_NEAR(p.x, x, near);
    EXPECT_NEAR(p.y, y, near);
}

// Points given as (x, y) pairs, compared in order.
void expectPoints(const VectorPoint* points, int32_t count, std::vector<std::pair<double, double>> expected) {
    // A count mismatch returns from this helper alone, before the loop could index past either
    // list. The calling check goes on, so anything it has to free is still freed.
    ASSERT_EQ(count, static_cast<int32_t>(expected.size()));
    for (int32_t i = 0; i < count; ++i) {
        SCOPED_TRACE(testing::Message() << "point " << i);
        expectPoint(points[i], expected[i].first, expected[i].second);
    }
}

// The two centres differ only in y, so a half turn tells them apart: about (1.5, 1.5) the vertex
// (0, 0) lands on (3, 3), while about the vertex mean it would land on (3, 2).
std::vector<VectorPoint> squareWithExtraBottomVertices() {
    // The area centroid is (1.5, 1.5); the mean of the vertices is (1.5, 1).
    return {at(0, 0), at(1, 0), at(2, 0), at(3, 0), at(3, 3), at(0, 3)};
}

// One rotation case. The add function puts the object into a fresh drawing, the angle is in
// degrees, and check reads the object back through its handle. An absent centre is passed to the
// kernel as a null pointer, which makes it turn the object about a centre of its own.
struct RotationRow {
    const char* what;
    std::function<ObjectHandle(Drawing&)> add;
    double angle;
    std::optional<VectorPoint> centre;
    std::function<void(DrawingRecord*, const ObjectHandle&)> check;
};

// The lambda holds the record by value because the table is built long before the test runs the
// row; a reference to the argument would be dangling by then.
template <typename Record>
std::function<ObjectHandle(Drawing&)> adding(Record record) {
    return [record](Drawing& drawing) { return drawing.add(&record); };
}

// The type decides which record is built, and any type not named here falls through to the
// polyline form, which is how the bezier rows are made. The points are captured by value so that
// they are still alive when the row runs.
std::function<ObjectHandle(Drawing&)> addingPoints(int32_t type, std::vector<VectorPoint> points) {
    return [type, points](Drawing& drawing) mutable {
        if (type == OBJECT_POLYGON) {
            auto record = polygon(points);
            return drawing.add(&record);
        }
        if (type == OBJECT_POLYBEZIER || type == OBJECT_CLOSED_POLYLINE) {
            auto record = pointList(type, points);
            return drawing.add(&record);
        }
        auto record = polyline(type, points);
        return drawing.add(&record);
    };
}

// Wraps a typed check so that rows of different record types fit one table. The type to read as is
// separate from the type that was added, which lets a chord be read back as a pie. The record
// lives only for the duration of the check, so a check must not keep references to it.
template <typename Record>
std::function<void(DrawingRecord*, const ObjectHandle&)> expecting(int32_t readAs,
                                                                    std::function<void(const Record&)> check) {
    return [readAs, check](DrawingRecord* drawing, const ObjectHandle& handle) {
        ReadBack<Record> back(drawing, handle, readAs);
        ASSERT_EQ(back.result, 1);
        check(back.record);
    };
}

std::function<void(DrawingRecord*, const ObjectHandle&)> expectingPoints(
    int32_t readAs, std::vector<std::pair<double, double>> points) {
    // Every point-array record has its points and count where a polyline has them.
    return [readAs, points](DrawingRecord* drawing, const ObjectHandle& handle) {
        // The kernel writes a whole record of the requested type here, so the buffer must be at
        // least as large as the biggest record used with this helper, and aligned for the doubles
        // and pointers read through it.
        alignas(8) unsigned char buffer[384];
        ASSERT_EQ(vecGetObject(drawing, &handle, readAs, buffer), 1);
        const auto* record = reinterpret_cast<const PolylineRecord*>(buffer);
        expectPoints(record->points, record->count, points);
        // The points belong to the record just read, so they are released only after the
        // comparison, and with the same type that was used for reading.
        vecFreeObject(readAs, buffer);
    };
}

// Compares every byte, header included, so a change to a field that no other check looks at would
// also show up.
template <typename Record>
std::function<void(DrawingRecord*, const ObjectHandle&)> expectingUnchanged(Record original, int32_t readAs) {
    return expecting<Record>(readAs, [original](const Record& r) {
        EXPECT_EQ(std::memcmp(&r, &original, sizeof r), 0);
    });
}

// Positive angles turn from the x axis towards the y axis. Objects made of points get new
// coordinates, shapes with axes keep theirs and store the angle in the header, and arcs, chords
// and pies add it to their start angle. Rows without a centre pin down the one the kernel picks.
// The polygon without area has no area centroid to use, so its vertex mean (2, 0) serves, and (5,
// 0) goes to (-1, 0).
const RotationRow rotationRows[] = {
    {"line about its midpoint", adding(line(at(0, 0), at(2, 0))), 90, std::nullopt,
     expecting<LineRecord>(OBJECT_LINE, [](const LineRecord& r) {
         // The midpoint is (1, 0), so the start lies at offset (-1, 0); a quarter turn makes that
         // (0, -1), which gives (1, -1).
         expectPoint(r.start, 1, -1);
         expectPoint(r.end, 1, 1);
         // The angle is already in the end points. If the header held it as well, it would count
         // twice.
         EXPECT_EQ(r.header.rotation, 0);
     })},
    {"line about a given centre", adding(line(at(1, 0), at(2, 0))), 90, at(0, 0),
     expecting<LineRecord>(OBJECT_LINE, [](const LineRecord& r) {
         expectPoint(r.start, 0, 1);
         expectPoint(r.end, 0, 2);
     })},
    {"line by a third of a turn", adding(line(at(-1, 0), at(1, 0))), 120, std::nullopt,
     expecting<LineRecord>(OBJECT_LINE, [](const LineRecord& r) {
         expectPoint(r.start, 0.5, -std::sqrt(3.0) / 2);
         expectPoint(r.end, -0.5, std::sqrt(3.0) / 2);
     })},
    {"polygon about its area centroid", addingPoints(OBJECT_POLYGON, squareWithExtraBottomVertices()), 180,
     std::nullopt, expectingPoints(OBJECT_POLYGON, {{3, 3}, {2, 3}, {1, 3}, {0, 3}, {0, 0}, {3, 0}})},
    {"polygon without area about its vertex mean", addingPoints(OBJECT_POLYGON, {at(0, 0), at(1, 0), at(5, 0)}),
     180, std::nullopt, expectingPoints(OBJECT_POLYGON, {{4, 0}, {3, 0}, {-1, 0}})},
    {"closed polyline about its area centroid",
     addingPoints(OBJECT_CLOSED_POLYLINE, squareWithExtraBottomVertices()), 180, std::nullopt,
     expectingPoints(OBJECT_CLOSED_POLYLINE, {{3, 3}, {2, 3}, {1, 3}, {0, 3}, {0, 0}, {3, 0}})},
    {"polyline about its vertex mean", addingPoints(OBJECT_POLYLINE, {at(0, 0), at(2, 0), at(4, 0), at(4, 4)}), 180,
     std::nullopt, expectingPoints(OBJECT_POLYLINE, {{5, 2}, {3, 2}, {1, 2}, {1, -2}})},
    {"bezier about a given centre", addingPoints(OBJECT_BEZIER, {at(1, 0), at(2, 0), at(3, 1), at(4, 0)}), -90,
     at(0, 0), expectingPoints(OBJECT_BEZIER, {{0, -1}, {0, -2}, {1, -3}, {0, -4}})},
    {"polybezier about its vertex mean", addingPoints(OBJECT_POLYBEZIER, {at(0, 0), at(1, 1), at(2, 1), at(3, 0)}),
     180, std::nullopt, expectingPoints(OBJECT_POLYBEZIER, {{3, 1}, {2, 0}, {1, 0}, {0, 1}})},
    {"rectangle keeps its corners and carries the angle", adding(rectangle(at(0, 0), at(4, 2))), 30, std::nullopt,
     expecting<RectangleRecord>(OBJECT_RECTANGLE, [](const RectangleRecord& r) {
         expectPoint(r.corner1, 0, 0);
         expectPoint(r.corner2, 4, 2);
         EXPECT_EQ(r.header.rotation, 30);
     })},
    {"rectangle about a given centre moves as a whole", adding(rectangle(at(1, 1), at(3, 3))), 90, at(0, 0),
     expecting<RectangleRecord>(OBJECT_RECTANGLE, [](const RectangleRecord& r) {
         // Only the middle of the rectangle is turned, from (2, 2) to (-2, 2), and both corners
         // shift by the same (-4, 0). The corners describe the unturned shape, and the header
         // angle turns it about that new middle.
         expectPoint(r.corner1, -3, 1);
         expectPoint(r.corner2, -1, 3);
         EXPECT_EQ(r.header.rotation, 90);
     })},
    {"ellipse carries the angle", adding(ellipse(at(1, 2), 3, 1)), 45, std::nullopt,
     expecting<EllipseRecord>(OBJECT_ELLIPSE, [](const EllipseRecord& r) {
         expectPoint(r.centre, 1, 2);
         EXPECT_EQ(r.radiusX, 3);
         EXPECT_EQ(r.header.rotation, 45);
     })},
    {"rounded rectangle carries the angle", adding(roundedRectangle(at(1, 1), 2, 1, 0.5)), 60, std::nullopt,
     expecting<RoundedRectangleRecord>(OBJECT_ROUNDED_RECTANGLE, [](const RoundedRectangleRecord& r) {
         expectPoint(r.centre, 1, 1);
         EXPECT_EQ(r.header.rotation, 60);
     })},
    {"star carries the angle", adding(star(at(0, 0), 5, 2, 1)), 36, std::nullopt,
     expecting<StarRecord>(OBJECT_STAR, [](const StarRecord& r) { EXPECT_EQ(r.header.rotation, 36); })},
    {"circle stays as it is", adding(circle(at(2, 3), 1)), 77, std::nullopt,
     expectingUnchanged(circle(at(2, 3), 1), OBJECT_CIRCLE)},
    {"circle about a given centre moves", adding(circle(at(2, 0), 1)), 90, at(0, 0),
     expecting<CircleRecord>(OBJECT_CIRCLE, [](const CircleRecord& r) {
         expectPoint(r.centre, 0, 2);
         // A circle looks the same at any angle, so only its centre moves and no rotation is
         // recorded.
         EXPECT_EQ(r.header.rotation, 0);
     })},
    {"point stays as it is", adding([] {
         auto p = blank<PointRecord>(OBJECT_POINT);
         p.point = at(4, 5);
         return p;
     }()),
     90, std::nullopt, expecting<PointRecord>(OBJECT_POINT, [](const PointRecord& r) { expectPoint(r.point, 4, 5); })},
    {"arc adds the angle to its start", adding(arc(at(1, 1), 2, 10, 80)), 30, std::nullopt,
     expecting<ArcRecord>(OBJECT_ARC, [](const ArcRecord& r) {
         expectPoint(r.centre, 1, 1);
         // The start goes from 10 to 40 while the sweep stays, as both ends of the arc move by the
         // same angle. The header stays at zero so that the turn is held in one place only.
         EXPECT_EQ(packed(r.start), 40);
         EXPECT_EQ(packed(r.sweep), 80);
         EXPECT_EQ(r.header.rotation, 0);
     })},
    {"arc about a given centre", adding(arc(at(1, 0), 2, 0, 90)), 180, at(0, 0),
     expecting<ArcRecord>(OBJECT_ARC, [](const ArcRecord& r) {
         expectPoint(r.centre, -1, 0);
         EXPECT_EQ(packed(r.start), 180);
     })},
    {"chord adds the angle to its start", adding(chord(OBJECT_CHORD, at(0, 0), 1, 0, 180)), -45, std::nullopt,
     expecting<ChordRecord>(OBJECT_PIE, [](const ChordRecord& r) {
         // The sum 0 - 45 is stored as it is, not brought into the range from 0 to 360. The chord
         // is also read as a pie here, since the two share one record layout.
         EXPECT_EQ(packed(r.start), -45);
         EXPECT_EQ(packed(r.sweep), 180);
     })},
    {"pie adds the angle to its start", adding(chord(OBJECT_PIE, at(0, 0), 1, 90, 90)), 90, std::nullopt,
     expecting<ChordRecord>(OBJECT_PIE, [](const ChordRecord& r) { EXPECT_EQ(packed(r.start), 180); })},
    {"path turns its points and keeps its node types",
     [](Drawing& drawing) {
         // Both vectors end with this lambda, while the check reads the path afterwards, so the
         // row relies on the drawing having its own copies by the time add returns.
         std::vector<VectorPoint> points = {at(0, 0), at(2, 0), at(2, 2)};
         std::vector<uint8_t> types = {PATH_MOVE_TO, PATH_LINE_TO, PATH_LINE_TO_CLOSE};
         auto record = path(points, types);
         return drawing.add(&record);
     },
     90, at(0, 0),
     expecting<PathRecord>(OBJECT_PATH, [](const PathRecord& r) {
         expectPoints(r.points, r.count, {{0, 0}, {0, 2}, {-2, 2}});
         EXPECT_EQ(r.types[2], PATH_LINE_TO_CLOSE);
     })},
};

TEST(VecRotateObject, TurnsEachKindOfObjectItsOwnWay) {
    for (const RotationRow& row : rotationRows) {
        SCOPED_TRACE(row.what);
        Drawing drawing;
        drawing.addActiveLayer();
        const ObjectHandle handle = row.add(drawing);
        // The kernel takes the rotation as a vector, and the angle in the plane is its z
        // component.
        VectorPoint rotation = at(0, 0);
        rotation.z = row.angle;
        const VectorPoint* centre = row.centre ? &*row.centre : nullptr;
        ASSERT_EQ(vecRotateObject(drawing.get(), &rotation, &handle, centre, 1), 1);
        row.check(drawing.get(), handle);
    }
}

// Each call adds to the stored angle instead of replacing it: 30 + 15 - 5 = 40. These whole
// numbers are exact in a double, so no tolerance is needed.
TEST(VecRotateObject, ARectangleAccumulatesItsRotation) {
    Drawing drawing;
    drawing.addActiveLayer();
    auto r = rectangle(at(0, 0), at(2, 1));
    const ObjectHandle handle = drawing.add(&r);
    for (double angle : {30.0, 15.0, -5.0}) {
        VectorPoint rotation = at(0, 0);
        rotation.z = angle;
        ASSERT_EQ(vecRotateObject(drawing.get(), &rotation, &handle, nullptr, 1), 1);
    }
    ReadBack<RectangleRecord> back(drawing.get(), handle, OBJECT_RECTANGLE);
    EXPECT_EQ(back.record.header.rotation, 40);
}

// Compared without tolerance on purpose. The cosine of 90 degrees computed from radians is about
// 6e-17 and not zero, which would leave the end point (3, 0) slightly off the y axis. The 450
// degree row expects the same result as 90, so whole turns must drop out exactly too.
TEST(VecRotateObject, QuarterTurnsAreExact) {
    const struct {
        double angle;
        double x1, y1, x2, y2;
    } rows[] = {{90, 0, 1, 0, 3}, {180, -1, 0, -3, 0}, {270, 0, -1, 0, -3}, {-90, 0, -1, 0, -3}, {450, 0, 1, 0, 3}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.angle);
        Drawing drawing;
        drawing.addActiveLayer();
        auto l = line(at(1, 0), at(3, 0));
        const ObjectHandle handle = drawing.add(&l);
        VectorPoint rotation = at(0, 0);
        rotation.z = row.angle;
        const VectorPoint origin = at(0, 0);
        ASSERT_EQ(vecRotateObject(drawing.get(), &rotation, &handle, &origin, 1), 1);
        ReadBack<LineRecord> back(drawing.get(), handle, OBJECT_LINE);
        EXPECT_EQ(packed(back.record.start.x), row.x1);
        EXPECT_EQ(packed(back.record.start.y), row.y1);
        EXPECT_EQ(packed(back.record.end.x), row.x2);
        EXPECT_EQ(packed(back.record.end.y), row.y2);
    }
}

struct Box {
    double minX, minY, maxX, maxY;
};

// One extents case. A rotation of zero means that the object is not rotated at all; any other
// angle turns it about its own centre before measuring.
struct ExtentsRow {
    const char* what;
    std::function<ObjectHandle(Drawing&)> add;
    double rotation;
    Box expected;
};

// Sine and cosine of 45 degrees, about 0.7071. It must stay above the table, because globals of
// one file are initialised in order and the rows below read it.
const double r2 = std::sqrt(0.5);

// Arcs reach their extremes either at an end or where they cross an axis. From 45 degrees with a
// sweep of 90, the ends give x from -r2 to r2 and the crossing at 90 gives y = 1. From 350 with a
// sweep of 20, the crossing at 0 gives x = 1, while the ends only reach the cosine of 10 degrees.
// A pie also includes its centre, which lowers its minimum y from r2 to 0.
const ExtentsRow extentsRows[] = {
    {"line with half its pen width around it", adding(line(at(0, 0), at(10, 0), 4)), 0, {-2, -2, 12, 2}},
    {"rectangle turned a quarter", adding(rectangle(at(0, 0), at(4, 2))), 90, {1, -1, 3, 3}},
    {"rectangle turned an eighth", adding(rectangle(at(-1, -1), at(1, 1))), 45, {-2 * r2, -2 * r2, 2 * r2, 2 * r2}},
    {"ellipse turned a quarter", adding(ellipse(at(0, 0), 2, 1)), 90, {-1, -2, 1, 2}},
    {"circle", adding(circle(at(1, 1), 2)), 0, {-1, -1, 3, 3}},
    {"quarter arc", adding(arc(at(0, 0), 1, 0, 90)), 0, {0, 0, 1, 1}},
    {"arc over the top", adding(arc(at(0, 0), 1, 45, 90)), 0, {-r2, r2, r2, 1}},
    {"arc across the start of the circle", adding(arc(at(0, 0), 1, 350, 20)), 0,
     {std::cos(10 * std::numbers::pi / 180), -std::sin(10 * std::numbers::pi / 180), 1,
      std::sin(10 * std::numbers::pi / 180)}},
    {"arc with a negative sweep", adding(arc(at(0, 0), 1, 90, -90)), 0, {0, 0, 1, 1}},
    {"arc of a full turn", adding(arc(at(0, 0), 2, 30, 360)), 0, {-2, -2, 2, 2}},
    {"pie takes in its centre", adding(chord(OBJECT_PIE, at(0, 0), 1, 45, 90)), 0, {-r2, 0, r2, 1}},
    {"chord does not", adding(chord(OBJECT_CHORD, at(0, 0), 1, 45, 90)), 0, {-r2, r2, r2, 1}},
    {"rounded rectangle turned a quarter", adding(roundedRectangle(at(0, 0), 2, 1, 0.5)), 90, {-1, -2, 1, 2}},
    {"star of negative outer radius", adding(star(at(0, 0), 4, -2, 1)), 0, {-2, -2, 2, 2}},
    {"star turned an eighth", adding(star(at(0, 0), 4, 2, 1)), 45, {-2 * r2, -2 * r2, 2 * r2, 2 * r2}},
    {"polygon", addingPoints(OBJECT_POLYGON, {at(1, 5), at(-3, 2), at(4, -1)}), 0, {-3, -1, 4, 5}},
};

TEST(VecGetExtents, CoverEveryObjectsGeometryAndPen) {
    for (const ExtentsRow& row : extentsRows) {
        SCOPED_TRACE(row.what);
        Drawing drawing;
        drawing.addActiveLayer();
        const ObjectHandle handle = row.add(drawing);
        if (row.rotation != 0) {
            VectorPoint rotation = at(0, 0);
            rotation.z = row.rotation;
            ASSERT_EQ(vecRotateObject(drawing.get(), &rotation, &handle, nullptr, 1), 1);
        }
        Box box{};
        ASSERT_EQ(vecGetExtents(drawing.get(), &box.minX, &box.minY, &box.maxX, &box.maxY), 1);
        EXPECT_NEAR(box.minX, row.expected.minX, 1e-9);
        EXPECT_NEAR(box.minY, row.expected.minY, 1e-9);
        EXPECT_NEAR(box.maxX, row.expected.maxX, 1e-9);
        EXPECT_NEAR(box.maxY, row.expected.maxY, 1e-9);
    }
}

// The circle alone sets both minima and the line alone sets both maxima, so leaving out either
// layer would change the result.
TEST(VecGetExtents, JoinObjectsOfEveryLayer) {
    Drawing drawing;
    drawing.addActiveLayer();
    auto c = circle(at(0, 0), 1);
    drawing.add(&c);
    drawing.addActiveLayer();
    auto l = line(at(5, 5), at(6, 7));
    drawing.add(&l);
    Box box{};
    ASSERT_EQ(vecGetExtents(drawing.get(), &box.minX, &box.minY, &box.maxX, &box.maxY), 1);
    EXPECT_EQ(box.minX, -1);
    EXPECT_EQ(box.minY, -1);
    EXPECT_EQ(box.maxX, 6);
    EXPECT_EQ(box.maxY, 7);
}

// The nines show whether the outputs are written: with nothing to measure, the call answers 0 and
// leaves the caller's value alone.
TEST(VecGetExtents, LayersWithoutObjectsHaveNone) {
    Drawing drawing;
    drawing.addActiveLayer();
    Box box{9, 9, 9, 9};
    EXPECT_EQ(vecGetExtents(drawing.get(), &box.minX, &box.minY, &box.maxX, &box.maxY), 0);
    EXPECT_EQ(box.minX, 9);
}

struct FitRow {
    const char* what;
    Box content;  // a rectangle with no pen width; none when all zero
    int32_t mode;
    int32_t width, height;
    int32_t fittedWidth, fittedHeight;
};

// The smaller of the two scales wins: 200 by 100 in a 400 square allows 2 and 4, so the result is
// 400 by 200. For 100 by 300 the scale is 4/3 and the width 133.3 becomes 133. A side that would
// come out as 0, such as 30 / 100000, is raised to 1.
const FitRow fitRows[] = {
    {"wide drawing in a square", {0, 0, 200, 100}, 0, 400, 400, 400, 200},
    {"wide drawing in a tall box", {0, 0, 200, 100}, 2, 100, 400, 100, 50},
    {"tall drawing in a square", {0, 0, 100, 300}, 0, 400, 400, 133, 400},
    {"drawing away from the origin", {-50, 10, 50, 60}, 3, 50, 50, 50, 25},
    {"mode 1 keeps the size", {0, 0, 200, 100}, 1, 400, 400, 400, 400},
    {"a line without height is one pixel high", {0, 0, 1000, 0}, 0, 10, 10, 10, 1},
    {"a very wide drawing keeps one pixel", {0, 0, 100000, 1}, 0, 30, 30, 30, 1},
    {"empty drawing keeps the size", {0, 0, 0, 0}, 0, 640, 480, 640, 480},
};

TEST(VecFitSize, GivesTheLargestSizeOfTheDrawingsAspectThatFits) {
    for (const FitRow& row : fitRows) {
        SCOPED_TRACE(row.what);
        Drawing drawing;
        drawing.addActiveLayer();
        const Box& c = row.content;
        // A box of all zeros adds nothing, which leaves a drawing with a layer but no objects. The
        // flat line row still passes this test because its maxX is 1000.
        if (c.minX != 0 || c.minY != 0 || c.maxX != 0 || c.maxY != 0) {
            auto r = rectangle(at(c.minX, c.minY), at(c.maxX, c.maxY));
            drawing.add(&r);
        }
        // The call reads the available size from these variables and overwrites them with the
        // fitted one, so the row's values are copied first.
        int32_t width = row.width, height = row.height;
        ASSERT_EQ(vecFitSize(drawing.get(), row.mode, &width, &height), 1);
        EXPECT_EQ(width, row.fittedWidth);
        EXPECT_EQ(height, row.fittedHeight);
    }
}

// Only the return values are checked, on a drawing without layers and with zero or null arguments.
TEST(VecView, CameraViewportAndApplyAnswerOne) {
    Drawing drawing;
    EXPECT_EQ(vecSetCamera(drawing.get(), 0, 0), 1);
    EXPECT_EQ(vecSetViewport(drawing.get(), 0), 1);
    EXPECT_EQ(vecApplyView(drawing.get(), 0), 1);
}

}  // namespace
}  // namespace kernel_test

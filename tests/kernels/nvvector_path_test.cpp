// Objects as point paths: the kernel's paths of rounded rectangles and
// stars, and the caller's paths of polybeziers and closed polylines.
#include <cmath>

#include "vector_support.h"

namespace kernel_test {
namespace {

// Distance of the control points for a Bezier that approximates a quarter of a unit circle, 4/3 *
// (sqrt(2) - 1). For a corner of radius r it is scaled by r.
constexpr double k = 0.5522847498;
constexpr int M = PATH_MOVE_TO, L = PATH_LINE_TO, B = PATH_BEZIER_TO, C = PATH_LINE_TO_CLOSE;

class KernelPath : public testing::Test {
protected:
    void SetUp() override { drawing.addActiveLayer(); }

    // A missing path and an empty one both come back as an empty list here, so tests that must
    // tell them apart call the kernel directly. The path is not freed, as it stays with the
    // drawing.
    std::vector<Node> pathOf(const ObjectHandle& handle) {
        const PathDescription* path = vecGetObjectPath(drawing.get(), &handle);
        return path ? nodesOf(*path) : std::vector<Node>{};
    }

    Drawing drawing;
};

// With half sizes 3 and 2 and radius 1, the first corner has its centre at (2, 1): it leaves (3,
// 1), is steered by (3, 1 + k) and (2 + k, 2), and ends at (2, 2). The last corner ends on the
// starting point, and no node carries the close bit.
TEST_F(KernelPath, RoundedRectangleIsSidesAndQuarterCircleBeziersBackToItsStart) {
    auto record = roundedRectangle(at(0, 0), 3, 2, 1);
    const ObjectHandle handle = drawing.add(&record);
    expectNodes(pathOf(handle), {
                                    {3, -1, M},
                                    {3, 1, L},
                                    {3, 1 + k, B}, {2 + k, 2, B}, {2, 2, B},
                                    {-2, 2, L},
                                    {-2 - k, 2, B}, {-3, 1 + k, B}, {-3, 1, B},
                                    {-3, -1, L},
                                    {-3, -1 - k, B}, {-2 - k, -2, B}, {-2, -2, B},
                                    {2, -2, L},
                                    {2 + k, -2, B}, {3, -1 - k, B}, {3, -1, B},
                                });
}

TEST_F(KernelPath, RoundedRectangleShapes) {
    struct Row {
        const char* what;
        RoundedRectangleRecord record;
        std::vector<Node> expected;
    };
    // A radius of 5 is cut to the half height of 1, so the vertical sides shrink to nothing and
    // get no line node, while the horizontal ones still run between x = 2 and x = -2. With radius
    // 0 the corner curves are left out instead of being given as curves of no size.
    const Row rows[] = {
        {"no corner radius: four sides",
         roundedRectangle(at(1, 1), 3, 2, 0),
         {{4, -1, M}, {4, 3, L}, {-2, 3, L}, {-2, -1, L}, {4, -1, L}}},
        {"a corner radius beyond the half height: no vertical sides",
         roundedRectangle(at(0, 0), 3, 1, 5),
         {{3, 0, M},
          {3, k, B}, {2 + k, 1, B}, {2, 1, B},
          {-2, 1, L},
          {-2 - k, 1, B}, {-3, k, B}, {-3, 0, B},
          {-3, -k, B}, {-2 - k, -1, B}, {-2, -1, B},
          {2, -1, L},
          {2 + k, -1, B}, {3, -k, B}, {3, 0, B}}},
        {"negative sizes count by their size",
         roundedRectangle(at(0, 0), -3, -2, 0),
         {{3, -2, M}, {3, 2, L}, {-3, 2, L}, {-3, -2, L}, {3, -2, L}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        expectNodes(pathOf(drawing.add(&row.record)), row.expected);
    }
}

TEST_F(KernelPath, RoundedRectanglePathFollowsItsRotation) {
    auto record = roundedRectangle(at(1, 0), 2, 1, 0);
    const ObjectHandle handle = drawing.add(&record);
    // Asking for the path before rotating matters: the kernel keeps paths, so the later request
    // shows that the rotation discards the kept one. This corner is (2, -1) from the centre, turns
    // to (1, 2), and so lands on (2, 2).
    ASSERT_EQ(pathOf(handle).front(), (Node{3, -1, M}));
    VectorPoint rotation = at(0, 0);
    rotation.z = 90;
    ASSERT_EQ(vecRotateObject(drawing.get(), &rotation, &handle, nullptr, 1), 1);
    expectNodes(pathOf(handle), {{2, 2, M}, {0, 2, L}, {0, -2, L}, {2, -2, L}, {2, 2, L}});
}

TEST_F(KernelPath, StarAlternatesTipsAndInnerPointsAndClosesOnlyWhenAsked) {
    // Height of a unit point at 60 degrees. Three tips at radius 2 stand at 0, 120 and 240
    // degrees, with inner points at radius 1 halfway between, so the second tip is (-1, 2 * s).
    const double s = std::sqrt(3.0) / 2;
    const std::vector<Node> open = {{2, 0, M},       {0.5, s, L},   {-1, 2 * s, L},
                                    {-1, 0, L},      {-1, -2 * s, L}, {0.5, -s, L}};
    std::vector<Node> closed = open;
    closed.push_back({2, 0, L});
    struct Row {
        const char* what;
        double outer;
        uint32_t flags;
        const std::vector<Node>& expected;
    };
    // Setting every bit except the closed one must still give the open star. A negative outer
    // radius counts by its size, so the first tip stays at (2, 0) and does not flip to (-2, 0).
    // Closing adds a plain line back to the first tip, without the close bit.
    const Row rows[] = {
        {"no flags", 2, 0, open},
        {"other flags", 2, ~starClosed, open},
        {"closed", 2, starClosed, closed},
        {"negative outer radius", -2, starClosed, closed},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        auto record = star(at(0, 0), 3, row.outer, 1, row.flags);
        expectNodes(pathOf(drawing.add(&record)), row.expected);
    }
}

TEST_F(KernelPath, StarPathFollowsItsCentreAndRotation) {
    auto record = star(at(5, 5), 2, 2, 1);
    const ObjectHandle handle = drawing.add(&record);
    VectorPoint rotation = at(0, 0);
    rotation.z = 90;
    ASSERT_EQ(vecRotateObject(drawing.get(), &rotation, &handle, nullptr, 1), 1);
    expectNodes(pathOf(handle), {{5, 7, M}, {4, 5, L}, {5, 3, L}, {6, 5, L}});
}

// The writer's step for stars: set the closed bit, write the record back,
// then ask for the path again.
TEST_F(KernelPath, IsKeptUntilTheObjectChanges) {
    auto record = star(at(0, 0), 5, 2, 1);
    const ObjectHandle handle = drawing.add(&record);
    const PathDescription* first = vecGetObjectPath(drawing.get(), &handle);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(packed(first->count), 10);
    auto other = roundedRectangle(at(0, 0), 1, 1, 0.5);
    const ObjectHandle otherHandle = drawing.add(&other);
    EXPECT_NE(vecGetObjectPath(drawing.get(), &otherHandle), nullptr);
    // The same pointer after another object's path was built means that each object keeps its own
    // description, and that a caller may go on holding one while asking for others.
    EXPECT_EQ(vecGetObjectPath(drawing.get(), &handle), first);
    EXPECT_EQ(packed(first->count), 10);

    ReadBack<StarRecord> back(drawing.get(), handle, OBJECT_STAR);
    back.record.flags |= starClosed;
    // Writing the record back makes the kernel build a new path, so the earlier pointer is not
    // used after this call.
    ASSERT_EQ(vecSetObject(drawing.get(), &handle, OBJECT_STAR, &back.record), 1);
    const PathDescription* changed = vecGetObjectPath(drawing.get(), &handle);
    ASSERT_NE(changed, nullptr);
    // Five tips and five inner points, plus the first tip repeated to close the star.
    EXPECT_EQ(packed(changed->count), 11);
    EXPECT_EQ(packed(changed->points[10].x), 2);
}

TEST_F(KernelPath, OtherObjectsAndBadHandlesHaveNone) {
    auto l = line(at(0, 0), at(1, 1));
    auto c = circle(at(0, 0), 1);
    std::vector<VectorPoint> points = {at(0, 0), at(1, 0), at(1, 1), at(0, 1)};
    auto closed = pointList(OBJECT_CLOSED_POLYLINE, points);
    for (const void* record : {static_cast<const void*>(&l), static_cast<const void*>(&c),
                               static_cast<const void*>(&closed)}) {
        SCOPED_TRACE(static_cast<const ObjectHeader*>(record)->type);
        const ObjectHandle handle = drawing.add(record);
        EXPECT_EQ(vecGetObjectPath(drawing.get(), &handle), nullptr);
    }
    // A handle that names the star type but was never returned by the drawing; the type alone must
    // not be enough to get a path.
    ObjectHandle missing{0, OBJECT_STAR, 99, {}};
    EXPECT_EQ(vecGetObjectPath(drawing.get(), &missing), nullptr);
    EXPECT_EQ(vecGetObjectPath(drawing.get(), nullptr), nullptr);
}

// A star without tips is still a kind of object that has a path, so the answer is a description
// with no nodes, not null.
TEST_F(KernelPath, AStarWithoutTipsHasAnEmptyPath) {
    auto noTips = star(at(0, 0), 0, 2, 1);
    const ObjectHandle handle = drawing.add(&noTips);
    const PathDescription* path = vecGetObjectPath(drawing.get(), &handle);
    ASSERT_NE(path, nullptr);
    EXPECT_EQ(path->count, 0);
}

// A caller's path from a record, freed with the test.
class CallerPath {
public:
    explicit CallerPath(const void* record) {
        // Zeroed first because a refused record may leave the description unwritten, and the
        // destructor frees it either way.
        std::memset(&path, 0, sizeof path);
        result = vecObjectToPath(record, &path);
    }
    // A copy of this object would share the arrays and free them a second time, so each test keeps
    // it as a plain local.
    ~CallerPath() { vecFreePath(&path); }
    PathDescription path;
    int32_t result;
};

// Point i is (i, 10 * i), so a wrong index or swapped coordinates show in the values.
std::vector<VectorPoint> numbered(int count) {
    std::vector<VectorPoint> points;
    for (int i = 0; i < count; ++i) points.push_back(at(i, 10 * i));
    return points;
}

TEST(VecObjectToPath, PolybezierIsAMoveToAndBezierTriples) {
    struct Row {
        int points;
        std::vector<int> types;
    };
    const Row rows[] = {
        {1, {M}},
        {4, {M, B, B, B}},
        {7, {M, B, B, B, B, B, B}},
        {9, {M, B, B, B, B, B, B}},  // the two points after the last whole triple are left out
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.points);
        auto points = numbered(row.points);
        auto record = pointList(OBJECT_POLYBEZIER, points);
        CallerPath made(&record);
        ASSERT_EQ(made.result, 1);
        std::vector<Node> expected;
        // The length comes from the types and not from the points: 9 points make one move and two
        // whole triples, 1 + 3 * 2 = 7 nodes.
        for (size_t i = 0; i < row.types.size(); ++i) expected.push_back({double(i), 10.0 * i, row.types[i]});
        expectNodes(nodesOf(made.path), expected, 0);
    }
}

// Three points give four nodes. The extra one repeats the first point and carries the close bit,
// unlike the kernel's closed stars, which end in a plain line.
TEST(VecObjectToPath, ClosedPolylineReturnsToItsFirstPointWithTheCloseBit) {
    auto points = numbered(3);
    auto record = pointList(OBJECT_CLOSED_POLYLINE, points);
    CallerPath made(&record);
    ASSERT_EQ(made.result, 1);
    expectNodes(nodesOf(made.path), {{0, 0, M}, {1, 10, L}, {2, 20, L}, {0, 0, C}}, 0);
}

// The writer converts the record it read back, whose arrays are the kernel's copies.
TEST(VecObjectToPath, TakesARecordReadBackFromTheDrawing) {
    Drawing drawing;
    drawing.addActiveLayer();
    auto points = numbered(4);
    auto record = pointList(OBJECT_POLYBEZIER, points);
    const ObjectHandle handle = drawing.add(&record);
    ReadBack<PointListRecord> back(drawing.get(), handle, OBJECT_POLYBEZIER);
    ASSERT_EQ(back.result, 1);
    CallerPath made(&back.record);
    ASSERT_EQ(made.result, 1);
    EXPECT_EQ(made.path.count, 4);
    // The path must have an array of its own, so that it and the record can be released
    // separately.
    EXPECT_NE(packed(made.path.points), packed(back.record.points));
    EXPECT_EQ(packed(made.path.points[3].y), 30);
}

TEST(VecObjectToPath, RefusesOtherTypesAndMissingPoints) {
    std::vector<VectorPoint> points = numbered(4);
    auto polygonRecord = polygon(points);
    auto lineRecord = line(at(0, 0), at(1, 0));
    auto noPoints = pointList(OBJECT_CLOSED_POLYLINE, points);
    noPoints.points = nullptr;
    auto wrongSize = pointList(OBJECT_CLOSED_POLYLINE, points);
    // The size in the header has to match the type, so a record that is otherwise valid is refused
    // when it is four bytes off.
    wrongSize.header.size += 4;
    for (const void* record : {static_cast<const void*>(&polygonRecord), static_cast<const void*>(&lineRecord),
                               static_cast<const void*>(&noPoints), static_cast<const void*>(&wrongSize)}) {
        CallerPath made(record);
        EXPECT_EQ(made.result, -9);
        // The description was zeroed before the call, so this shows that a refusal leaves no array
        // behind for the caller to free.
        EXPECT_EQ(packed(made.path.points), nullptr);
    }
}

TEST(VecFreePath, ReleasesAndZeroesTheDescription) {
    auto points = numbered(2);
    auto record = pointList(OBJECT_CLOSED_POLYLINE, points);
    // Left uninitialised on purpose: a successful conversion has to fill in the description
    // without relying on what was there.
    PathDescription path;
    ASSERT_EQ(vecObjectToPath(&record, &path), 1);
    vecFreePath(&path);
    EXPECT_EQ(packed(path.count), 0);
    EXPECT_EQ(packed(path.points), nullptr);
    EXPECT_EQ(packed(path.types), nullptr);
    // Freeing again must do nothing, which works because the first call cleared the pointers.
    vecFreePath(&path);
}

TEST(VecCopyPoint, CopiesAllTwentyEightBytes) {
    VectorPoint source{1.5, -2.5, 3.5, 77};
    VectorPoint target;
    // The filler differs from the source, so bytes that were not copied fail the comparison. The
    // fourth member is nonzero for the same reason: copying only the three coordinates would not
    // be enough.
    std::memset(&target, 0xEE, sizeof target);
    vecCopyPoint(&target, &source);
    EXPECT_EQ(std::memcmp(&target, &source, sizeof target), 0);
}

}  // namespace
}  // namespace kernel_test

// The vector kernel's store: drawings, layers, adding, reading back, changing
// and walking objects, copies.
#include <cstddef>
#include <functional>
#include <iterator>
#include <utility>

#include "vector_support.h"

namespace kernel_test {
namespace {

// A drawing without objects has no extents to give, so vecGetExtents answers 0 where other calls
// answer 1 for success. vecPrepareLoad still succeeds on it.
TEST(VecDrawing, ANewDrawingIsEmptyAndBlack) {
    Drawing drawing;
    EXPECT_EQ(vecGetBackgroundColor(drawing.get()), 0u);
    EXPECT_EQ(vecGetLayerCount(drawing.get()), 0);
    double box[4];
    EXPECT_EQ(vecGetExtents(drawing.get(), &box[0], &box[1], &box[2], &box[3]), 0);
    EXPECT_EQ(vecPrepareLoad(drawing.get(), 0), 1);
}

// vecInit and vecFree manage only the state pointer. The load state, paint option and bounds are
// set before vecInit, so either call clearing the whole record would show up in the checks after
// vecFree.
TEST(VecDrawing, InitAndFreeLeaveTheFiltersFieldsAlone) {
    DrawingRecord record;
    std::memset(&record, 0, sizeof record);
    record.loadState = 0x2002;
    record.paintOption = 1;
    record.bounds = {1, 2, 3, 4};
    ASSERT_EQ(vecInit(&record), 1);
    EXPECT_NE(record.state, nullptr);
    vecFree(&record);
    EXPECT_EQ(record.state, nullptr);
    // The braces pass a temporary copy to EXPECT_EQ instead of a reference to the field, and they
    // fail to compile if the conversion would narrow.
    EXPECT_EQ(int32_t{record.loadState}, 0x2002);
    EXPECT_EQ(int32_t{record.paintOption}, 1);
    EXPECT_EQ(record.bounds.bottom, 4);
    vecFree(&record);  // a second free finds nothing to free
}

// The active layer goes away together with the layers, so a later add gets -13, the same answer as
// in a drawing that never had a layer.
TEST(VecDrawing, EmptyRemovesLayersAndObjectsButKeepsTheBackground) {
    Drawing drawing;
    vecSetBackgroundColor(drawing.get(), 0x00FFFFFF);
    drawing.addActiveLayer();
    auto l = line(at(0, 0), at(1, 1));
    drawing.add(&l);
    ASSERT_EQ(vecEmpty(drawing.get()), 1);
    EXPECT_EQ(vecGetLayerCount(drawing.get()), 0);
    LayerHandle active{};
    // Any result other than 1 passes here; the exact value is not part of what this test fixes.
    EXPECT_NE(vecGetActiveLayer(drawing.get(), &active), 1);
    EXPECT_EQ(vecAddObject(drawing.get(), 0, OBJECT_LINE, &l, nullptr), -13);
    EXPECT_EQ(vecGetBackgroundColor(drawing.get()), 0x00FFFFFFu);
}

TEST(VecLayers, HandlesCountFromOneAndOnlySetActiveMakesALayerActive) {
    Drawing drawing;
    // The handle starts at 7 so that the 0 found afterwards proves the call wrote to it, even
    // though it returned 0 for "none active".
    LayerHandle active{7, 0};
    EXPECT_EQ(vecGetActiveLayer(drawing.get(), &active), 0);
    EXPECT_EQ(active.layer, 0);

    const LayerHandle first = drawing.addLayer("copper");
    const LayerHandle second = drawing.addLayer("Layer1");
    EXPECT_EQ(first.layer, 1);
    EXPECT_EQ(second.layer, 2);
    // Two layers exist by now, yet neither became active by being added.
    EXPECT_EQ(vecGetActiveLayer(drawing.get(), &active), 0);

    ASSERT_EQ(vecSetActiveLayer(drawing.get(), &second), 1);
    ASSERT_EQ(vecGetActiveLayer(drawing.get(), &active), 1);
    EXPECT_EQ(active.layer, 2);
    ASSERT_EQ(vecSetActiveLayer(drawing.get(), &first), 1);
    ASSERT_EQ(vecGetActiveLayer(drawing.get(), &active), 1);
    EXPECT_EQ(active.layer, 1);

    // Names are looked up by an index from zero while handles count from one: handle 1, "copper",
    // is name 0, and handle 2, "Layer1", is name 1. An index outside 0 to 1 gives a null pointer.
    ASSERT_EQ(vecGetLayerCount(drawing.get()), 2);
    EXPECT_STREQ(vecGetLayerName(drawing.get(), 0), "copper");
    EXPECT_STREQ(vecGetLayerName(drawing.get(), 1), "Layer1");
    EXPECT_EQ(vecGetLayerName(drawing.get(), 2), nullptr);
    EXPECT_EQ(vecGetLayerName(drawing.get(), -1), nullptr);
}

TEST(VecLayers, RefusesUnknownLayerHandlesAndWrongRecordSizes) {
    Drawing drawing;
    drawing.addActiveLayer();
    // With one layer, 1 is the only valid handle. The values 0 and 2 sit right beside it, and -1
    // covers negative input.
    for (int32_t layer : {0, 2, -1}) {
        SCOPED_TRACE(layer);
        const LayerHandle handle{layer, 0};
        EXPECT_EQ(vecSetActiveLayer(drawing.get(), &handle), -9);
    }
    LayerRecord record{};
    // The size field has to equal sizeof(LayerRecord). A refused record adds nothing, so the count
    // stays at the one layer made above.
    record.size = 56;
    LayerHandle handle{};
    EXPECT_EQ(vecAddLayer(drawing.get(), &record, &handle, 4), -9);
    EXPECT_EQ(vecGetLayerCount(drawing.get()), 1);
}

TEST(VecLayers, ANameThatFillsTheFieldIsKeptWhole) {
    Drawing drawing;
    LayerRecord record;
    // The fill has to come before the size is set, or it would overwrite the size. It leaves no
    // terminating zero in the name field, so the 41 characters read back must have been ended by
    // the kernel itself.
    std::memset(&record, 'n', sizeof record);
    record.size = sizeof record;
    LayerHandle handle{};
    ASSERT_EQ(vecAddLayer(drawing.get(), &record, &handle, 4), 1);
    EXPECT_EQ(std::string(vecGetLayerName(drawing.get(), 0)), std::string(41, 'n'));
}

// Bytes 8 to 31 become zero; bytes 0 to 7 and those from 32 on must keep the 0xAA pattern. Any
// write outside that range, or a byte missed inside it, fails with its index in the trace.
TEST(VecInitObject, ClearsOnlyTheKernelPartOfTheHeader) {
    unsigned char record[64];
    std::memset(record, 0xAA, sizeof record);
    ASSERT_EQ(vecInitObject(record), 1);
    for (size_t i = 0; i < sizeof record; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(record[i], i >= 8 && i < 32 ? 0 : 0xAA);
    }
}

// The answer is -13 both when there is no layer at all and when a layer exists but was not made
// active.
TEST(VecAddObject, WithoutAnActiveLayerIsRefused) {
    Drawing drawing;
    auto l = line(at(0, 0), at(1, 0));
    EXPECT_EQ(vecAddObject(drawing.get(), 0, OBJECT_LINE, &l, nullptr), -13);
    drawing.addLayer();
    EXPECT_EQ(vecAddObject(drawing.get(), 0, OBJECT_LINE, &l, nullptr), -13);
}

// Every row starts from a valid line record and spoils one thing, so the -9 can be put down to
// that change. The type argument, the header's type and the header's size all have to agree.
TEST(VecAddObject, RefusesRecordsWhoseHeaderDoesNotMatchTheType) {
    struct Row {
        const char* what;
        int32_t type;
        std::function<void(LineRecord&)> change;
    };
    // In the rows for unknown types the header repeats the type argument, so a plain mismatch
    // cannot be the reason for the refusal; the kernel has to reject the type itself.
    const Row rows[] = {
        {"size one short", OBJECT_LINE, [](LineRecord& r) { r.header.size -= 1; }},
        {"size one long", OBJECT_LINE, [](LineRecord& r) { r.header.size += 1; }},
        {"type word differs", OBJECT_LINE, [](LineRecord& r) { r.header.type = OBJECT_POINT; }},
        {"a line sized record as a rectangle", OBJECT_RECTANGLE, [](LineRecord& r) { r.header.type = 3; }},
        {"unknown type 15", 15, [](LineRecord& r) { r.header.type = 15; }},
        {"unknown type 0", 0, [](LineRecord& r) { r.header.type = 0; }},
        {"unknown type 20", 20, [](LineRecord& r) { r.header.type = 20; }},
    };
    // One drawing serves all the rows, so the count taken at the end proves that none of the
    // refused adds left an object behind.
    Drawing drawing;
    drawing.addActiveLayer();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        auto record = line(at(0, 0), at(1, 0));
        row.change(record);
        EXPECT_EQ(vecAddObject(drawing.get(), 0, row.type, &record, nullptr), -9);
    }
    EXPECT_EQ(vecAddObject(drawing.get(), 0, OBJECT_LINE, nullptr, nullptr), -9);
    int32_t objects = 0;
    // The comma expression counts the object and then yields 1, which tells the walk to go on.
    // Without the 1 the walk would stop at its first object.
    vecEnumObjects(
        drawing.get(), [](void*, ObjectHandle*, void* n) NV_CALL -> int32_t { return ++*static_cast<int32_t*>(n), 1; },
        &objects, 0);
    EXPECT_EQ(objects, 0);
}

// A null array is refused only when the count says there are points to read. A negative count is
// refused even with a valid array, and a path needs its type array as well as its points.
TEST(VecAddObject, RefusesPointArraysThatAreNotThere) {
    Drawing drawing;
    drawing.addActiveLayer();
    std::vector<VectorPoint> points = {at(0, 0), at(1, 0), at(1, 1)};
    std::vector<uint8_t> types = {PATH_MOVE_TO, PATH_LINE_TO, PATH_LINE_TO};
    auto noPoints = polygon(points);
    noPoints.points = nullptr;
    auto negative = polygon(points);
    negative.count = -1;
    auto noTypes = path(points, types);
    noTypes.types = nullptr;
    EXPECT_EQ(vecAddObject(drawing.get(), 0, OBJECT_POLYGON, &noPoints, nullptr), -9);
    EXPECT_EQ(vecAddObject(drawing.get(), 0, OBJECT_POLYGON, &negative, nullptr), -9);
    EXPECT_EQ(vecAddObject(drawing.get(), 0, OBJECT_PATH, &noTypes, nullptr), -9);
    // With a count of 0 nothing is read from the array, so a null pointer is accepted and the
    // empty polygon is stored.
    auto empty = polygon(points);
    empty.count = 0;
    empty.points = nullptr;
    EXPECT_EQ(vecAddObject(drawing.get(), 0, OBJECT_POLYGON, &empty, nullptr), 1);
}

// One record of every type the kernel stores, read back byte for byte.
TEST(VecAddObject, EveryTypeIsStoredAndReadBackWithItsTypeInTheHandle) {
    std::vector<VectorPoint> points = {at(1, 2), at(3, 4), at(5, 6), at(7, 8)};
    std::vector<uint8_t> types = {PATH_MOVE_TO, PATH_LINE_TO, PATH_BEZIER_TO, PATH_LINE_TO_CLOSE};
    auto point = blank<PointRecord>(OBJECT_POINT);
    point.point = at(9, 9);
    auto lineRecord = line(at(0, 0), at(1, 2), 3);
    auto rect = rectangle(at(0, 0), at(2, 1));
    auto poly = polyline(OBJECT_POLYLINE, points);
    auto bezier = polyline(OBJECT_BEZIER, points);
    auto polygonRecord = polygon(points);
    auto ell = ellipse(at(1, 1), 2, 1);
    auto circ = circle(at(4, 4), 2);
    auto arcRecord = arc(at(0, 0), 1, 10, 80);
    auto rounded = roundedRectangle(at(0, 0), 2, 1, 0.5);
    auto pie = chord(OBJECT_PIE, at(0, 0), 1, 0, 90);
    auto chordRecord = chord(OBJECT_CHORD, at(0, 0), 1, 0, 90);
    auto pathRecord = path(points, types);
    auto starRecord = star(at(0, 0), 5, 2, 1);
    auto polybezier = pointList(OBJECT_POLYBEZIER, points);
    auto closed = pointList(OBJECT_CLOSED_POLYLINE, points);

    // readAs differs from the record's own type in one row only: the chord is read as a pie.
    // hasPoints selects the comparison, since records with arrays come back holding other pointers
    // than the caller gave.
    struct Row {
        const void* record;
        size_t size;
        int32_t readAs;
        bool hasPoints;
    };
    const Row rows[] = {
        {&point, sizeof point, OBJECT_POINT, false},
        {&lineRecord, sizeof lineRecord, OBJECT_LINE, false},
        {&rect, sizeof rect, OBJECT_RECTANGLE, false},
        {&poly, sizeof poly, OBJECT_POLYLINE, true},
        {&bezier, sizeof bezier, OBJECT_BEZIER, true},
        {&polygonRecord, sizeof polygonRecord, OBJECT_POLYGON, true},
        {&ell, sizeof ell, OBJECT_ELLIPSE, false},
        {&circ, sizeof circ, OBJECT_CIRCLE, false},
        {&arcRecord, sizeof arcRecord, OBJECT_ARC, false},
        {&rounded, sizeof rounded, OBJECT_ROUNDED_RECTANGLE, false},
        {&pie, sizeof pie, OBJECT_PIE, false},
        {&chordRecord, sizeof chordRecord, OBJECT_PIE, false},
        {&pathRecord, sizeof pathRecord, OBJECT_PATH, true},
        {&starRecord, sizeof starRecord, OBJECT_STAR, false},
        {&polybezier, sizeof polybezier, OBJECT_POLYBEZIER, true},
        {&closed, sizeof closed, OBJECT_CLOSED_POLYLINE, true},
    };
    Drawing drawing;
    drawing.addActiveLayer();
    for (const Row& row : rows) {
        // This relies on every record beginning with an ObjectHeader, which lets one loop handle
        // all the types through a void pointer.
        const int32_t type = static_cast<const ObjectHeader*>(row.record)->type;
        SCOPED_TRACE(type);
        const ObjectHandle handle = drawing.add(row.record);
        EXPECT_EQ(handle.layer, 0);
        EXPECT_EQ(handle.type, type);
        unsigned char buffer[384];
        // The pattern makes a byte that the kernel fails to write stand out, where a zeroed buffer
        // could match the record by chance. The buffer has to hold the largest record.
        std::memset(buffer, 0xCD, sizeof buffer);
        ASSERT_EQ(vecGetObject(drawing.get(), &handle, row.readAs, buffer), 1);
        if (!row.hasPoints) {
            EXPECT_EQ(std::memcmp(buffer, row.record, row.size), 0);
            continue;
        }
        // Everything but the pointers is as given; the pointers are copies.
        const auto* in = static_cast<const PolylineRecord*>(row.record);
        // PolylineRecord serves as a view of every type with points, so count and points must lie
        // at the same offsets in all of those records.
        const auto* out = reinterpret_cast<const PolylineRecord*>(buffer);
        EXPECT_EQ(std::memcmp(buffer, row.record, offsetof(PolylineRecord, points)), 0);
        EXPECT_EQ(packed(out->count), in->count);
        // An equal pointer would mean the kernel handed back the caller's array rather than one of
        // its own.
        EXPECT_NE(packed(out->points), points.data());
        EXPECT_EQ(std::memcmp(out->points, points.data(), points.size() * sizeof(VectorPoint)), 0);
        if (type == OBJECT_PATH) {
            const auto* outPath = reinterpret_cast<const PathRecord*>(buffer);
            EXPECT_NE(packed(outPath->types), types.data());
            EXPECT_EQ(std::memcmp(outPath->types, types.data(), types.size()), 0);
            // A path also carries a types pointer that is not the caller's, so its remaining bytes
            // cannot be compared as one block as for the other types; only its pen is.
            EXPECT_EQ(std::memcmp(&outPath->pen, &pathRecord.pen, sizeof(PenRecord)), 0);
        } else {
            // Compares everything from the pen to the end of the record. The length comes from the
            // row's size because the records are not all as long as a PolylineRecord.
            EXPECT_EQ(std::memcmp(&out->pen, &in->pen, row.size - offsetof(PolylineRecord, pen)), 0);
        }
        // The arrays that came with the read belong to the reader and are given back here. out
        // points into buffer, so the next line sees the pointer cleared, and the arrays have to be
        // compared before this call.
        vecFreeObject(row.readAs, buffer);
        EXPECT_EQ(packed(out->points), nullptr);
    }
}

TEST(VecAddObject, KeepsItsOwnCopyOfThePoints) {
    Drawing drawing;
    drawing.addActiveLayer();
    std::vector<VectorPoint> points = {at(0, 0), at(4, 0), at(4, 3)};
    auto record = polygon(points);
    const ObjectHandle handle = drawing.add(&record);
    // The point is changed before the vector is emptied, so a kernel that had kept the caller's
    // pointer would read -100 even if the memory were not released.
    points[1] = at(-100, -100);
    points.clear();
    points.shrink_to_fit();

    ReadBack<PolygonRecord> back(drawing.get(), handle, OBJECT_POLYGON);
    ASSERT_EQ(back.result, 1);
    ASSERT_EQ(back.record.count, 3);
    EXPECT_EQ(packed(back.record.points[1].x), 4);
    EXPECT_EQ(packed(back.record.points[2].y), 3);
    EXPECT_EQ(back.record.closed, 1);
}

// The first object is read back after 40000 more were added behind it. A handle names a layer,
// type and index, so it has to stay good however the store grows or moves its data.
TEST(VecAddObject, HandlesStayValidWhileObjectsAreAdded) {
    Drawing drawing;
    drawing.addActiveLayer();
    std::vector<VectorPoint> points = {at(1, 1), at(2, 2)};
    auto first = polyline(OBJECT_POLYLINE, points);
    const ObjectHandle handle = drawing.add(&first);
    // Lines and polylines alternate so that objects with and without point arrays both pile up.
    // The same points are used again each time because the kernel copies them.
    for (int i = 0; i < 20000; ++i) {
        auto l = line(at(i, 0), at(i, 1));
        ASSERT_EQ(vecAddObject(drawing.get(), 0, OBJECT_LINE, &l, nullptr), 1);
        auto p = polyline(OBJECT_POLYLINE, points);
        ASSERT_EQ(vecAddObject(drawing.get(), 0, OBJECT_POLYLINE, &p, nullptr), 1);
    }
    ReadBack<PolylineRecord> back(drawing.get(), handle, OBJECT_POLYLINE);
    ASSERT_EQ(back.result, 1);
    ASSERT_EQ(back.record.count, 2);
    EXPECT_EQ(packed(back.record.points[1].x), 2);
}

TEST(VecGetObject, PiesAndChordsAreBothReadAsPies) {
    Drawing drawing;
    drawing.addActiveLayer();
    auto pie = chord(OBJECT_PIE, at(0, 0), 1, 0, 90);
    // The radius and angles differ from those of the pie, so reading the wrong one of the two
    // objects would be noticed.
    auto chordRecord = chord(OBJECT_CHORD, at(1, 1), 2, 45, 180);
    const ObjectHandle pieHandle = drawing.add(&pie);
    const ObjectHandle chordHandle = drawing.add(&chordRecord);
    EXPECT_EQ(pieHandle.type, OBJECT_PIE);
    EXPECT_EQ(chordHandle.type, OBJECT_CHORD);

    ReadBack<ChordRecord> asPie(drawing.get(), chordHandle, OBJECT_PIE);
    ASSERT_EQ(asPie.result, 1);
    EXPECT_EQ(asPie.record.header.type, OBJECT_CHORD);
    EXPECT_EQ(packed(asPie.record.radius), 2);
    EXPECT_EQ(packed(asPie.record.sweep), 180);
    ReadBack<ChordRecord> pieBack(drawing.get(), pieHandle, OBJECT_PIE);
    ASSERT_EQ(pieBack.result, 1);
    EXPECT_EQ(pieBack.record.header.type, OBJECT_PIE);
}

// Each row changes either the handle or the type asked for. Get and set must both refuse it with
// -9, and a rotation only when the handle itself is wrong.
TEST(VecGetObject, RefusesMismatchedTypesAndHandlesThatNameNoObject) {
    Drawing drawing;
    drawing.addActiveLayer();
    auto l = line(at(0, 0), at(1, 0));
    const ObjectHandle good = drawing.add(&l);

    struct Row {
        const char* what;
        std::function<void(ObjectHandle&)> change;
        int32_t readAs;
    };
    // The handle's type must be that of the stored object: a handle altered to say rectangle is
    // refused even when read as a rectangle, because the object is a line. Index 1 is just past
    // the only object, and layer 1 does not exist because object handles count layers from zero.
    const Row rows[] = {
        {"read as another type", [](ObjectHandle&) {}, OBJECT_RECTANGLE},
        {"read as a pie", [](ObjectHandle&) {}, OBJECT_PIE},
        {"type word differs", [](ObjectHandle& h) { h.type = OBJECT_RECTANGLE; }, OBJECT_RECTANGLE},
        {"index past the end", [](ObjectHandle& h) { h.index = 1; }, OBJECT_LINE},
        {"negative index", [](ObjectHandle& h) { h.index = -1; }, OBJECT_LINE},
        {"no such layer", [](ObjectHandle& h) { h.layer = 1; }, OBJECT_LINE},
    };
    const VectorPoint turn = at(0, 0);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        ObjectHandle handle = good;
        row.change(handle);
        LineRecord out;
        EXPECT_EQ(vecGetObject(drawing.get(), &handle, row.readAs, &out), -9);
        // The record passed is a valid line, so the refusal comes from the handle or the type
        // argument and not from the data.
        EXPECT_EQ(vecSetObject(drawing.get(), &handle, row.readAs, &l), -9);
        // Rotation takes no type of its own: only a bad handle refuses it.
        const bool badHandle = std::memcmp(&handle, &good, sizeof handle) != 0;
        // The first two rows leave the handle as it was, so the rotation goes through and gives 1.
        // The other four alter it and expect -9.
        EXPECT_EQ(vecRotateObject(drawing.get(), &turn, &handle, nullptr, 1), badHandle ? -9 : 1);
    }
    EXPECT_EQ(vecGetObject(drawing.get(), nullptr, OBJECT_LINE, &l), -9);
}

// The object goes from two points to four and then to one under the same handle. The line added
// behind it shows that neither growing nor shrinking the array disturbs a neighbour.
TEST(VecSetObject, WritesAChangedRecordBackWithNewPoints) {
    Drawing drawing;
    drawing.addActiveLayer();
    std::vector<VectorPoint> points = {at(0, 0), at(1, 0)};
    auto record = polyline(OBJECT_POLYLINE, points);
    const ObjectHandle handle = drawing.add(&record);
    auto other = line(at(5, 5), at(6, 6));
    const ObjectHandle after = drawing.add(&other);

    std::vector<VectorPoint> more = {at(7, 0), at(8, 0), at(9, 0), at(10, 0)};
    auto longer = polyline(OBJECT_POLYLINE, more);
    longer.pen.colour = 0x123456;
    ASSERT_EQ(vecSetObject(drawing.get(), &handle, OBJECT_POLYLINE, &longer), 1);
    {
        ReadBack<PolylineRecord> back(drawing.get(), handle, OBJECT_POLYLINE);
        ASSERT_EQ(back.result, 1);
        ASSERT_EQ(back.record.count, 4);
        EXPECT_EQ(packed(back.record.points[3].x), 10);
        EXPECT_EQ(back.record.pen.colour, 0x123456u);
    }
    std::vector<VectorPoint> fewer = {at(-1, -1)};
    auto shorter = polyline(OBJECT_POLYLINE, fewer);
    ASSERT_EQ(vecSetObject(drawing.get(), &handle, OBJECT_POLYLINE, &shorter), 1);
    ReadBack<PolylineRecord> back(drawing.get(), handle, OBJECT_POLYLINE);
    ASSERT_EQ(back.record.count, 1);
    EXPECT_EQ(packed(back.record.points[0].x), -1);
    // The line still ends at x = 6, so the two writes stayed within their own object.
    ReadBack<LineRecord> neighbour(drawing.get(), after, OBJECT_LINE);
    EXPECT_EQ(packed(neighbour.record.end.x), 6);
}

// Each copy of the line has one wrong header field. A refused write must leave the stored object
// as it was, which the read at the end checks through the header's size.
TEST(VecSetObject, RefusesARecordOfAnotherTypeOrSize) {
    Drawing drawing;
    drawing.addActiveLayer();
    auto l = line(at(0, 0), at(1, 0));
    const ObjectHandle handle = drawing.add(&l);
    auto wrongSize = l;
    wrongSize.header.size = 100;
    EXPECT_EQ(vecSetObject(drawing.get(), &handle, OBJECT_LINE, &wrongSize), -9);
    auto wrongType = l;
    wrongType.header.type = OBJECT_POINT;
    EXPECT_EQ(vecSetObject(drawing.get(), &handle, OBJECT_LINE, &wrongType), -9);
    ReadBack<LineRecord> back(drawing.get(), handle, OBJECT_LINE);
    EXPECT_EQ(back.record.header.size, sizeof(LineRecord));
}

// One step of a walk, as the callback saw it. The layer here counts from zero, unlike the layer in
// a LayerHandle, which counts from one.
struct Visit {
    int32_t layer;
    int32_t type;
    int32_t index;
    // Comparing two vectors of visits with EXPECT_EQ needs this operator.
    bool operator==(const Visit&) const = default;
};

// Lets GoogleTest print a readable visit when a comparison fails. It has to be in the same
// namespace as Visit to be found by argument-dependent lookup.
std::ostream& operator<<(std::ostream& out, const Visit& v) {
    return out << "{" << v.layer << ", " << v.type << ", " << v.index << "}";
}

// Appends each visited handle to the vector passed as user data, which must be a
// std::vector<Visit>. The kernel passes null as the first argument, and returning 1 keeps the walk
// going.
int32_t NV_CALL recordVisit(void* unused, ObjectHandle* handle, void* user) {
    EXPECT_EQ(unused, nullptr);
    static_cast<std::vector<Visit>*>(user)->push_back({handle->layer, handle->type, handle->index});
    return 1;
}

// Objects are added to the two layers in turn, so the order of adding differs from the order of
// visiting: the layer decides first, then the place within it. The layer without objects gives no
// visits.
TEST(VecEnumObjects, VisitsLayersInCreationOrderAndObjectsInInsertionOrder) {
    Drawing drawing;
    const LayerHandle first = drawing.addActiveLayer("a");
    auto l = line(at(0, 0), at(1, 0));
    auto c = circle(at(0, 0), 1);
    auto r = rectangle(at(0, 0), at(1, 1));
    drawing.add(&l);
    drawing.add(&c);
    const LayerHandle second = drawing.addActiveLayer("b");
    drawing.add(&r);
    drawing.addLayer("empty");
    ASSERT_EQ(vecSetActiveLayer(drawing.get(), &first), 1);
    drawing.add(&r);
    ASSERT_EQ(vecSetActiveLayer(drawing.get(), &second), 1);
    drawing.add(&l);

    std::vector<Visit> visits;
    ASSERT_EQ(vecEnumObjects(drawing.get(), recordVisit, &visits, 0), 1);
    // The index counts all objects of a layer together, not per type: in layer 0 the line is 0,
    // the circle 1 and the rectangle 2, though that rectangle was added after the one in layer 1.
    // Each layer starts again at 0.
    const std::vector<Visit> expected = {
        {0, OBJECT_LINE, 0}, {0, OBJECT_CIRCLE, 1}, {0, OBJECT_RECTANGLE, 2},
        {1, OBJECT_RECTANGLE, 0}, {1, OBJECT_LINE, 1},
    };
    EXPECT_EQ(visits, expected);
}

// Only 1 means "go on". Zero, a negative number and even another positive number end the walk, and
// the caller gets that very value back.
TEST(VecEnumObjects, AResultOtherThanOneStopsTheWalkAndIsReturned) {
    Drawing drawing;
    drawing.addActiveLayer();
    auto l = line(at(0, 0), at(1, 0));
    for (int i = 0; i < 5; ++i) drawing.add(&l);
    for (int32_t stopWith : {0, 2, -5}) {
        SCOPED_TRACE(stopWith);
        struct Walk {
            int32_t calls;
            int32_t stopWith;
        } walk{0, stopWith};
        // The lambda captures nothing, as it must to turn into a plain function pointer, so its
        // counter and stop value travel in the user pointer.
        const auto stopAtThird = [](void*, ObjectHandle*, void* user) NV_CALL -> int32_t {
            auto* w = static_cast<Walk*>(user);
            return ++w->calls == 3 ? w->stopWith : 1;
        };
        EXPECT_EQ(vecEnumObjects(drawing.get(), stopAtThird, &walk, 0), stopWith);
        // The third call asked for the stop, so the last two of the five objects are not visited.
        EXPECT_EQ(walk.calls, 3);
    }
}

// What the writer does during its second pass: read every object, change a
// star's flags and write it back, then ask for its path.
TEST(VecEnumObjects, TheCallbackMayReadChangeAndAskForPathsOfTheDrawing) {
    Drawing drawing;
    drawing.addActiveLayer();
    std::vector<VectorPoint> points = {at(0, 0), at(1, 0), at(1, 1)};
    auto s = star(at(0, 0), 4, -2, 1);
    auto p = polygon(points);
    for (int i = 0; i < 50; ++i) {
        drawing.add(&s);
        drawing.add(&p);
    }
    struct Walk {
        DrawingRecord* drawing;
        int32_t closedPaths;
    } walk{drawing.get(), 0};
    const auto callback = [](void*, ObjectHandle* handle, void* user) NV_CALL -> int32_t {
        auto* w = static_cast<Walk*>(user);
        // The buffer is used through record pointers below, hence the alignment. It must hold the
        // largest record that the walk can meet.
        alignas(8) unsigned char buffer[384];
        const int32_t result = vecGetObject(w->drawing, handle, handle->type, buffer);
        // A failed read ends the walk with its own code, which vecEnumObjects returns, so the
        // assertion after the walk shows it. The codes -100 and -101 below tell in the same way
        // which write failed.
        if (result != 1) return result;
        if (handle->type == OBJECT_STAR) {
            reinterpret_cast<StarRecord*>(buffer)->flags |= starClosed;
            if (vecSetObject(w->drawing, handle, OBJECT_STAR, buffer) != 1) return -100;
            const PathDescription* path = vecGetObjectPath(w->drawing, handle);
            // The star was made with 4, giving 8 corners, outer and inner; the test takes one
            // point more than that, 9, as the mark of a closed outline.
            if (path && path->count == 9) ++w->closedPaths;
        } else {
            auto* polygonRecord = reinterpret_cast<PolygonRecord*>(buffer);
            // This changes only the array that came with the read. The drawing sees the new point
            // once vecSetObject has taken it over.
            polygonRecord->points[0].x = 5;
            if (vecSetObject(w->drawing, handle, OBJECT_POLYGON, buffer) != 1) return -101;
        }
        // This has to follow vecSetObject, which still reads the arrays that the buffer points to.
        vecFreeObject(handle->type, buffer);
        return 1;
    };
    ASSERT_EQ(vecEnumObjects(drawing.get(), callback, &walk, 0), 1);
    EXPECT_EQ(walk.closedPaths, 50);
    // The 50 stars and 50 polygons alternate, so stars have the even indices and polygons the odd
    // ones up to 99. The handle is written by hand to reach the last object.
    ObjectHandle last{0, OBJECT_POLYGON, 99, {}};
    ReadBack<PolygonRecord> back(drawing.get(), last, OBJECT_POLYGON);
    ASSERT_EQ(back.result, 1);
    EXPECT_EQ(packed(back.record.points[0].x), 5);
}

// The callback adds a line on every call, so a walk that followed the growing layer would not come
// to an end. Only the two objects present at the start are visited.
TEST(VecEnumObjects, ObjectsAddedDuringTheWalkAreNotVisited) {
    Drawing drawing;
    drawing.addActiveLayer();
    auto l = line(at(0, 0), at(1, 0));
    drawing.add(&l);
    drawing.add(&l);
    struct Walk {
        DrawingRecord* drawing;
        int32_t calls;
    } walk{drawing.get(), 0};
    const auto addOne = [](void*, ObjectHandle*, void* user) NV_CALL -> int32_t {
        auto* w = static_cast<Walk*>(user);
        ++w->calls;
        auto more = line(at(2, 2), at(3, 3));
        // The result of the add is also the callback's answer: 1 carries on, while a refused add
        // would stop the walk and fail the assertion below.
        return vecAddObject(w->drawing, 0, OBJECT_LINE, &more, nullptr);
    };
    ASSERT_EQ(vecEnumObjects(drawing.get(), addOne, &walk, 0), 1);
    EXPECT_EQ(walk.calls, 2);
}

// The description is the pen record without its leading size: 16 bytes starting at byte 4. The two
// widths differ so that the 7 shows which of them is reported as the width.
TEST(VecGetObjectPen, DescribesBytesFourToNineteen) {
    PenRecord pen{};
    pen.size = 64;
    pen.style = 3;
    pen.widthA = 7;
    pen.widthB = -2;
    pen.colour = 0x00C8C8C8;
    PenDescription description;
    // The pattern makes sure that the bytes compared below were written by the call and were not
    // left over from before.
    std::memset(&description, 0xEE, sizeof description);
    ASSERT_EQ(vecGetObjectPen(&pen, &description), 1);
    EXPECT_EQ(std::memcmp(&description, reinterpret_cast<const unsigned char*>(&pen) + 4, 16), 0);
    EXPECT_EQ(description.width, 7);
    EXPECT_EQ(description.colour, 0x00C8C8C8u);
}

// The brush description leaves out the size and the field after it, so it starts at byte 8 and
// takes 12 bytes: the style, the colour and kernelField16, which comes out as 5.
TEST(VecGetObjectBrush, DescribesBytesEightToNineteen) {
    BrushRecord brush{};
    brush.size = 172;
    brush.kernelField4 = 99;
    brush.fillStyle = 1;
    brush.colour = 0x00FFFFFF;
    brush.kernelField16 = 5;
    BrushDescription description;
    std::memset(&description, 0xEE, sizeof description);
    ASSERT_EQ(vecGetObjectBrush(&brush, &description), 1);
    EXPECT_EQ(std::memcmp(&description, reinterpret_cast<const unsigned char*>(&brush) + 8, 12), 0);
    EXPECT_EQ(description.style, 1);
    EXPECT_EQ(description.kernelField, 5);
}

// Records are kept taken apart (geometry apart from the rest) and put back
// together on read, and objects of more distinct looks than the kernel shares
// are kept whole: every byte a caller sets must come back either way, after
// changes and in copies.
class EveryByteBack : public ::testing::Test {
protected:
    static constexpr size_t pointerBytes = sizeof(void*);
    // One row for each type: the number passed to the kernel, the size its header must state, and
    // which arrays hang off the record. Only paths have node types.
    struct Kind {
        int32_t type;
        uint32_t size;
        bool hasPoints;
        bool hasNodeTypes;
    };
    // The order of this table matters. Handles are collected in the same order, so object number n
    // has the kind n modulo the table's length, and the test relies on that to find the kind
    // again.
    static constexpr Kind kinds[] = {
        {OBJECT_POINT, sizeof(PointRecord), false, false},
        {OBJECT_LINE, sizeof(LineRecord), false, false},
        {OBJECT_RECTANGLE, sizeof(RectangleRecord), false, false},
        {OBJECT_POLYLINE, sizeof(PolylineRecord), true, false},
        {OBJECT_BEZIER, sizeof(PolylineRecord), true, false},
        {OBJECT_POLYGON, sizeof(PolygonRecord), true, false},
        {OBJECT_ELLIPSE, sizeof(EllipseRecord), false, false},
        {OBJECT_CIRCLE, sizeof(CircleRecord), false, false},
        {OBJECT_ARC, sizeof(ArcRecord), false, false},
        {OBJECT_ROUNDED_RECTANGLE, sizeof(RoundedRectangleRecord), false, false},
        {OBJECT_PIE, sizeof(ChordRecord), false, false},
        {OBJECT_CHORD, sizeof(ChordRecord), false, false},
        {OBJECT_PATH, sizeof(PathRecord), true, true},
        {OBJECT_STAR, sizeof(StarRecord), false, false},
        {OBJECT_POLYBEZIER, sizeof(PointListRecord), true, false},
        {OBJECT_CLOSED_POLYLINE, sizeof(PointListRecord), true, false},
    };

    // A record of noise from `seed` with a valid header and, for point
    // arrays, `count` points of noise.
    struct Noisy {
        unsigned char bytes[384];
        // For kinds with points, bytes holds raw pointers into these vectors. They must not be
        // resized, nor the Noisy copied or destroyed, between fill and the kernel call that reads
        // the record.
        std::vector<VectorPoint> points;
        std::vector<uint8_t> nodeTypes;
    };
    // The same kind, seed and count always give the same record. The test uses this to build the
    // expected data again at the end instead of keeping tens of thousands of records.
    static void fill(Noisy& noisy, const Kind& kind, uint32_t seed, int32_t count = 3) {
        // The + 1 keeps seed 0 from giving the state 0, which the shifts and xors below could
        // never leave.
        uint32_t state = seed * 2654435761u + 1;
        const auto next = [&] {
            state ^= state << 13;
            state ^= state >> 17;
            state ^= state << 5;
            return static_cast<unsigned char>(state);
        };
        for (unsigned char& b : noisy.bytes) b = next();
        // Only the size and type are made valid. The rest of the header stays noise, so it too has
        // to survive being stored.
        ObjectHeader header;
        std::memcpy(&header, noisy.bytes, sizeof header);
        header.size = kind.size;
        header.type = kind.type;
        std::memcpy(noisy.bytes, &header, sizeof header);
        // For kinds without points the vectors keep what an earlier call left in them, so they
        // mean nothing unless hasPoints is set.
        if (!kind.hasPoints) return;
        noisy.points.resize(static_cast<size_t>(count));
        for (VectorPoint& p : noisy.points) {
            // Noise can form bit patterns such as NaN, which do not compare equal to themselves as
            // numbers. That is why points are filled as raw bytes here and compared with memcmp
            // later.
            unsigned char raw[sizeof p];
            for (unsigned char& b : raw) b = next();
            std::memcpy(&p, raw, sizeof p);
        }
        noisy.nodeTypes.resize(static_cast<size_t>(count));
        for (uint8_t& t : noisy.nodeTypes) t = next();
        const VectorPoint* points = noisy.points.data();
        const uint8_t* nodeTypes = noisy.nodeTypes.data();
        // The offsets of PathRecord are used for every kind with points, so all of those records
        // must keep points and count in the same place. The types pointer is written for paths
        // only, since other records have no such field to overwrite.
        std::memcpy(noisy.bytes + offsetof(PathRecord, points), &points, sizeof points);
        std::memcpy(noisy.bytes + offsetof(PathRecord, count), &count, sizeof count);
        if (kind.hasNodeTypes) std::memcpy(noisy.bytes + offsetof(PathRecord, types), &nodeTypes, sizeof nodeTypes);
    }

    // The object reads back as `noisy`: its bytes, pointer fields aside, and its arrays.
    static void expectBack(DrawingRecord* drawing, const ObjectHandle& handle, const Kind& kind, const Noisy& noisy) {
        unsigned char out[384];
        // A failed assertion leaves only this helper, so the calling test has to ask for failures
        // itself.
        ASSERT_EQ(vecGetObject(drawing, &handle, kind.type, out), 1);
        // Starts as the noise that was stored and then takes over the pointers the kernel
        // returned. After that, a single comparison covers every remaining byte of the record.
        unsigned char expected[384];
        std::memcpy(expected, noisy.bytes, kind.size);
        if (kind.hasPoints) {
            VectorPoint* points = nullptr;
            std::memcpy(&points, out + offsetof(PathRecord, points), sizeof points);
            const size_t count = noisy.points.size();
            EXPECT_EQ(std::memcmp(points, noisy.points.data(), count * sizeof(VectorPoint)), 0);
            std::memcpy(expected + offsetof(PathRecord, points), out + offsetof(PathRecord, points), sizeof points);
            if (kind.hasNodeTypes) {
                uint8_t* nodeTypes = nullptr;
                std::memcpy(&nodeTypes, out + offsetof(PathRecord, types), sizeof nodeTypes);
                EXPECT_EQ(std::memcmp(nodeTypes, noisy.nodeTypes.data(), count), 0);
                std::memcpy(expected + offsetof(PathRecord, types), out + offsetof(PathRecord, types),
                            pointerBytes);
            }
        }
        EXPECT_EQ(std::memcmp(out, expected, kind.size), 0);
        // Freeing comes last because it clears pointers in out, which would spoil the comparison
        // above.
        vecFreeObject(kind.type, out);
    }
};

// Stores 5000 rounds of 16 kinds with noise all over, then a pair of equal records of each kind,
// changes a few objects and copies the drawing. The source is emptied before anything is read, so
// the copy must stand on its own.
TEST_F(EveryByteBack, OfEveryTypeSharedOrWholeChangedAndCopied) {
    Drawing drawing;
    drawing.addActiveLayer();
    // More looks than the kernel shares: the later objects are kept whole.
    constexpr uint32_t rounds = 5000;
    // Holds 80000 handles from the rounds followed by 16 from the shared looks. Both seedOf and
    // the lookup of the kind depend on this order.
    std::vector<ObjectHandle> handles;
    Noisy noisy;
    for (uint32_t round = 0; round < rounds; ++round)
        for (const Kind& kind : kinds) {
            // Steps of 64 keep the seeds of one round apart from those of the next as long as type
            // numbers stay below 64. seedOf repeats this formula.
            fill(noisy, kind, round * 64 + static_cast<uint32_t>(kind.type));
            ObjectHandle handle;
            ASSERT_EQ(vecAddObject(drawing.get(), 0, kind.type, noisy.bytes, &handle), 1);
            handles.push_back(handle);
        }
    // Objects of one look share it: only the geometry differs.
    for (const Kind& kind : kinds) {
        fill(noisy, kind, 7);
        ObjectHandle handle;
        ASSERT_EQ(vecAddObject(drawing.get(), 0, kind.type, noisy.bytes, &handle), 1);
        // Adds the same record a second time, so that the look is in use already. Only this second
        // handle is kept, which gives one handle per kind.
        ASSERT_EQ(vecAddObject(drawing.get(), 0, kind.type, noisy.bytes, &handle), 1);
        handles.push_back(handle);
    }
    // Changes, with arrays shorter and longer, of objects early and late.
    const auto change = [&](size_t at, uint32_t seed, int32_t count) {
        // Handles were collected in table order, so the remainder gives the kind: object 12 is the
        // path of round 0.
        const Kind& kind = kinds[at % std::size(kinds)];
        fill(noisy, kind, seed, count);
        ASSERT_EQ(vecSetObject(drawing.get(), &handles[at], kind.type, noisy.bytes), 1);
    };
    // With 80016 handles these are the point, polygon and path of the first round, the path of the
    // last round (79996) and the path among the shared looks (80012). seedOf lists the same five
    // places and must be kept in step.
    for (size_t at : {size_t{0}, size_t{5}, size_t{12}, handles.size() - 20, handles.size() - 4}) {
        SCOPED_TRACE(at);
        // The arrays go from 3 points to 2 and then to 6. The second change is the one that lasts,
        // so seedOf has to answer with its seed and count.
        change(at, 900001 + static_cast<uint32_t>(at), 2);
        change(at, 900002 + static_cast<uint32_t>(at), 6);
    }
    Drawing copy;
    ASSERT_EQ(vecCopy(copy.get(), drawing.get(), 0), 1);
    // Anything the copy still shared with the source would be lost or changed here and show up in
    // the reads below.
    vecEmpty(drawing.get());

    // Works out which seed and count last wrote an object. Object 37, for example, lies in round 2
    // (37 / 16) and is the polygon (37 % 16 = 5), so its seed is 128 plus that type number and its
    // count is 3.
    const auto seedOf = [&](size_t at) -> std::pair<uint32_t, int32_t> {
        for (size_t changed : {size_t{0}, size_t{5}, size_t{12}, handles.size() - 20, handles.size() - 4})
            if (at == changed) return {900002 + static_cast<uint32_t>(at), 6};
        // From 80000 on come the handles of the shared looks, all made with seed 7. The changed
        // objects have to be tested first, because 80012 is among both.
        if (at >= rounds * std::size(kinds)) return {7, 3};
        const Kind& kind = kinds[at % std::size(kinds)];
        return {static_cast<uint32_t>(at / std::size(kinds)) * 64 + static_cast<uint32_t>(kind.type), 3};
    };
    for (size_t at = 0; at < handles.size(); ++at) {
        const Kind& kind = kinds[at % std::size(kinds)];
        const auto [seed, count] = seedOf(at);
        fill(noisy, kind, seed, count);
        SCOPED_TRACE(testing::Message() << "object " << at << " type " << kind.type);
        expectBack(copy.get(), handles[at], kind, noisy);
        // Stops at the first object that differs; otherwise one fault in the store could print a
        // failure for each of the 80016 objects.
        if (HasFatalFailure() || HasNonfatalFailure()) return;
    }
}

// The target's own layer and circles are replaced, not added to. The layer name, background and
// active layer come along, and a handle from the source names the same object in the copy.
TEST(VecCopy, GivesAnIndependentDeepCopy) {
    Drawing source;
    vecSetBackgroundColor(source.get(), 0x00FFFFFF);
    source.addActiveLayer("first");
    std::vector<VectorPoint> points = {at(0, 0), at(1, 0), at(1, 1)};
    auto p = polygon(points);
    const ObjectHandle handle = source.add(&p);

    Drawing copy;
    copy.addActiveLayer("to be replaced");
    auto c = circle(at(9, 9), 1);
    copy.add(&c);
    copy.add(&c);
    ASSERT_EQ(vecCopy(copy.get(), source.get(), 0), 1);

    // Changes to either side stay on that side.
    std::vector<VectorPoint> moved = {at(5, 5), at(6, 5), at(6, 6)};
    auto changed = polygon(moved);
    ASSERT_EQ(vecSetObject(source.get(), &handle, OBJECT_POLYGON, &changed), 1);
    source.add(&c);
    VectorPoint quarter = at(0, 0);
    // The angle travels in z and is in degrees, so 90 is a quarter turn.
    quarter.z = 90;
    ASSERT_EQ(vecRotateObject(copy.get(), &quarter, &handle, nullptr, 1), 1);

    std::vector<Visit> copyVisits;
    vecEnumObjects(copy.get(), recordVisit, &copyVisits, 0);
    // One polygon and nothing else: the two circles that the copy held before are gone, and the
    // circle added to the source after copying did not reach it.
    EXPECT_EQ(copyVisits, (std::vector<Visit>{{0, OBJECT_POLYGON, 0}}));
    EXPECT_EQ(vecGetLayerCount(copy.get()), 1);
    EXPECT_STREQ(vecGetLayerName(copy.get(), 0), "first");
    EXPECT_EQ(vecGetBackgroundColor(copy.get()), 0x00FFFFFFu);
    LayerHandle active{};
    EXPECT_EQ(vecGetActiveLayer(copy.get(), &active), 1);
    EXPECT_EQ(active.layer, 1);

    ReadBack<PolygonRecord> inSource(source.get(), handle, OBJECT_POLYGON);
    EXPECT_EQ(packed(inSource.record.points[0].x), 5);
    ReadBack<PolygonRecord> inCopy(copy.get(), handle, OBJECT_POLYGON);
    ASSERT_EQ(inCopy.result, 1);
    // Turned a quarter about the centroid (2/3, 1/3).
    EXPECT_NEAR(inCopy.record.points[0].x, 1.0, 1e-12);
    // The corner (0, 0) lies at (-2/3, -1/3) from the centroid. A quarter turn takes that to (1/3,
    // -2/3), and adding the centroid gives (1, -1/3). A turn about the origin would have left the
    // corner in place.
    EXPECT_NEAR(inCopy.record.points[0].y, -1.0 / 3, 1e-12);
}

// A record that is all zeros works as a target without vecInit. It is a bare record and not a
// Drawing, so the test has to call vecFree itself.
TEST(VecCopy, IntoARecordThatWasNeverInitialised) {
    Drawing source;
    source.addActiveLayer();
    auto l = line(at(0, 0), at(1, 0));
    source.add(&l);
    DrawingRecord target;
    std::memset(&target, 0, sizeof target);
    ASSERT_EQ(vecCopy(&target, source.get(), 0), 1);
    std::vector<Visit> visits;
    vecEnumObjects(&target, recordVisit, &visits, 0);
    EXPECT_EQ(visits.size(), 1u);
    vecFree(&target);
}

}  // namespace
}  // namespace kernel_test

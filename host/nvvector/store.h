// The drawing store of the stand-in vector kernel: what a DrawingRecord's
// `state` points at. Shared by the kernel's own files and the painter.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

#include "host/nvvector/nvvector_host.h"
#include "kernels/nvvector.h"
#include "kernels/result_codes.h"
#include "kernels/stroke_outline.h"

namespace nvvector {

// The kernel's results are the shared codes: resultNone from
// vecGetActiveLayer when the drawing has no active layer, resultUnusable for a
// bad handle, an unknown type, or a size or type word that does not match,
// resultNoLayer from vecAddObject without an active layer.
using ::resultNone;
using ::resultNoLayer;
using ::resultOk;
using ::resultOutOfMemory;
using ::resultUnusable;

// Runs an operation of the C interface, turning a failed allocation (or a
// length no vector can hold) into the out-of-memory result.
template <typename Operation>
int32_t guarded(Operation&& operation) {
    try {
        return operation();
    } catch (const std::bad_alloc&) {
        return resultOutOfMemory;
    } catch (const std::length_error&) {
        return resultOutOfMemory;
    }
}

// Where a record type keeps its fields: its entry in the object type table,
// or one of size 0 for a type the kernel does not store. Pointer fields are
// those of the point-array types only.
using RecordLayout = ObjectTypeInfo;
inline constexpr RecordLayout notStored{};
inline const RecordLayout& layoutOf(int32_t type) {
    const ObjectTypeInfo* info = objectTypeInfo(type);
    return info ? *info : notStored;
}

// Offsets of the point-array fields, common to every point-array record.
inline constexpr size_t pointsOffset = recordPointsOffset;
inline constexpr size_t countOffset = recordCountOffset;
inline constexpr size_t nodeTypesOffset = recordNodeTypesOffset;

// Reads a packed record at any byte address.
template <typename Record>
Record loadRecord(const unsigned char* bytes) {
    Record record;
    std::memcpy(&record, bytes, sizeof record);
    return record;
}

inline int32_t recordCount(const unsigned char* record) {
    int32_t count;
    std::memcpy(&count, record + countOffset, sizeof count);
    return count;
}

// Bytes handed out in pieces that stay where they are: chunks are filled one
// after another and never moved or grown, so a drawing's memory grows with
// its objects without the copy and the slack of a doubling array. A
// reference is a chunk's index (high 32 bits) and an offset into it.
class ByteArena {
public:
    // Room for `size` bytes, zeroed; throws std::bad_alloc when memory runs out.
    uint64_t allocate(size_t size);
    unsigned char* at(uint64_t reference) {
        return chunks_[static_cast<size_t>(reference >> 32)].data() + static_cast<uint32_t>(reference);
    }
    const unsigned char* at(uint64_t reference) const {
        return chunks_[static_cast<size_t>(reference >> 32)].data() + static_cast<uint32_t>(reference);
    }

private:
    std::vector<std::vector<unsigned char>> chunks_;
    size_t current_ = SIZE_MAX;  // the chunk being filled
    size_t used_ = 0;            // bytes of it handed out
};

// The bytes of records that are not their geometry (header, pen, brush and
// whatever else the caller set), each kept once: objects of one look share
// them, so a stored line is its four coordinates and a style number.
struct StyleTable {
    std::vector<std::vector<unsigned char>> styles;
    std::unordered_multimap<uint64_t, uint32_t> byHash;
    std::vector<uint32_t> lastOfType;   // the style a type last took, by type code
};

// The style number of an object stored whole, with no style of its own.
inline constexpr uint32_t wholeRecord = UINT32_MAX;

// How an object's entry holds it.
enum class StoredForm : uint8_t {
    // Its geometry (with its look in the style table) or, when the style
    // table is full, its whole record; point-array types follow it with the
    // references of their points and node types in the array arena.
    record,
    // A polygon whose points are a straight stroke's outline
    // (kernels/stroke_outline.h): the outline's three anchors; the point
    // count, which tells the pieces per round end, is in its look.
    segmentOutline,
    // A polygon whose points are a circular stroke's outline: its three
    // anchors, the point count and the pieces per round end with the
    // full-turn flag.
    arcOutline,
    // A straight stroke's outline that its stroke makes again to the last
    // bit (nine in ten of them): the stroke's two ends; its look keeps the
    // point count and, after the record's bytes, its half width but for the
    // low 8 bits of the double, which are the object's `detail`.
    segmentStroke,
};

// One object: its entry in the drawing's record arena, in its form. Pointer
// fields of stored records are kept null.
struct StoredObject {
    uint64_t entry;
    uint32_t style;
    int16_t type;
    StoredForm form;
    uint8_t detail;     // segmentStroke: the low bits of the half width
};
static_assert(sizeof(StoredObject) == 16, "an object costs 16 bytes beside its entry");

// The objects of a layer are indexes into the drawing's arenas, so that
// handles (indexes) stay valid.
struct Layer {
    std::string name;
    int32_t flag = 0;
    std::vector<StoredObject> objects;
};

// A box in drawing units; empty until something is added.
struct Extents {
    double minX, minY, maxX, maxY;
    bool empty = true;
    void add(double x, double y);
    void add(const Extents& other);
    void grow(double margin);
};

// The outline the kernel computes for a type 10 or 14 object.
struct CachedPath {
    std::vector<VectorPoint> points;
    std::vector<uint8_t> types;
    PathDescription description{};
};

struct DrawingStore {
    std::vector<Layer> layers;
    ByteArena records;
    ByteArena arrays;           // points and node types
    StyleTable styles;
    int32_t activeLayer = -1;   // index into layers
    uint32_t background = 0;    // 0x00BBGGRR
    // The part of the drawing a paint fits into its target in place of the
    // drawing's extents (vecSetViewWindow); empty: the extents.
    Extents viewWindow;
    // Keyed by layer and index; map nodes keep their address, so the
    // descriptions handed out stay put while other paths are added.
    std::unordered_map<uint64_t, CachedPath> paths;

    // Replaces the content with a copy of other's; cached paths are not copied.
    void assign(const DrawingStore& other);
    void clear();
};

// Room for the largest record of any type, for a record read back.
inline constexpr size_t largestRecord = std::max({sizeof(PointRecord), sizeof(LineRecord), sizeof(RectangleRecord),
                                                   sizeof(PolylineRecord), sizeof(PolygonRecord), sizeof(EllipseRecord),
                                                   sizeof(CircleRecord), sizeof(ArcRecord), sizeof(ChordRecord),
                                                   sizeof(PathRecord), sizeof(RoundedRectangleRecord),
                                                   sizeof(StarRecord), sizeof(PointListRecord)});
struct alignas(8) RecordBuffer {
    unsigned char bytes[largestRecord];
};

// A read-only view of one stored object, with its arrays where it has them.
// A polygon kept as a stroke outline has no point array: its outline says
// what its points are (viewPoints).
struct ObjectView {
    int32_t type;
    const unsigned char* record;
    const VectorPoint* points;  // null for types without points or with none, and for stroke outlines
    int32_t count;
    const uint8_t* nodeTypes;   // OBJECT_PATH only
    stroke_outline::StrokeOutline outline;  // kind none unless the polygon is kept as a stroke outline
};

// The view's points: its array, or its stroke outline's points written into
// `scratch`; null when it has none. Throws std::bad_alloc when memory runs out.
const VectorPoint* viewPoints(const ObjectView& view, std::vector<VectorPoint>& scratch);

inline DrawingStore* storeOf(const DrawingRecord* drawing) {
    return drawing ? static_cast<DrawingStore*>(drawing->state) : nullptr;
}

// The object's record as it was last written (pointer fields null) in
// `buffer`, which the view's record points into, and its arrays in the store.
ObjectView viewOf(const DrawingStore& store, const StoredObject& object, RecordBuffer& buffer);

// Stores a new object of `type` whose record (pointer fields aside) is
// `record`, with `count` points and node types (nodeTypes only for
// OBJECT_PATH) copied in. Throws std::bad_alloc, leaving the objects as they
// were, when memory runs out.
StoredObject storeObject(DrawingStore& store, int32_t type, const unsigned char* record, const VectorPoint* points,
                         const uint8_t* nodeTypes, int32_t count);

// Writes the object's record and arrays again: arrays no longer than the
// stored ones take their place, longer ones new room. Throws std::bad_alloc,
// leaving the object as it was, when memory runs out.
void restoreObject(DrawingStore& store, StoredObject& object, const unsigned char* record, const VectorPoint* points,
                   const uint8_t* nodeTypes, int32_t count);

// The layer and object a handle names, or null when it names none or its
// type word differs from the object's.
const StoredObject* findObject(const DrawingStore& store, const ObjectHandle* handle);

inline uint64_t pathKey(int32_t layer, int32_t index) {
    return (static_cast<uint64_t>(static_cast<uint32_t>(layer)) << 32) | static_cast<uint32_t>(index);
}

// Calls visit(view) for every object in enumeration order.
template <typename Visit>
void forEachObject(const DrawingStore& store, Visit&& visit) {
    RecordBuffer buffer;
    for (const Layer& layer : store.layers)
        for (const StoredObject& object : layer.objects) visit(viewOf(store, object, buffer));
}

// Calls visit(view) for the objects, numbered in enumeration order, for
// whose number wanted(number) is true; the others are not read.
template <typename Wanted, typename Visit>
void forEachObjectWhere(const DrawingStore& store, Wanted&& wanted, Visit&& visit) {
    RecordBuffer buffer;
    size_t number = 0;
    for (const Layer& layer : store.layers)
        for (const StoredObject& object : layer.objects)
            if (wanted(number++)) visit(viewOf(store, object, buffer));
}

// The object's geometry (rectangles, ellipses, rounded rectangles and stars
// with their carried rotation), enlarged by half its pen's width A.
Extents objectExtents(const ObjectView& object);
Extents drawingExtents(const DrawingStore& store);

// The outline of a type 10 or 14 record, with the record's carried rotation;
// false for a star without tips or when memory runs out.
bool roundedRectanglePath(const RoundedRectangleRecord& record, CachedPath& path);
bool starPath(const StarRecord& record, CachedPath& path);

}  // namespace nvvector

// The drawing store of the stand-in vector kernel: what a DrawingRecord's
// `state` points at. Shared by the kernel's own files and the painter.
#pragma once

#include <cstdint>
#include <cstring>
#include <new>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

#include "kernels/nvvector.h"

namespace nvvector {

enum Result : int32_t {
    resultOk = 1,
    resultNone = 0,             // vecGetActiveLayer: the drawing has no active layer
    resultOutOfMemory = -1,
    resultUnusable = -9,        // bad handle, unknown type, size or type word that does not match
    resultNoLayer = -13,        // vecAddObject without an active layer
};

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

// Where a record type keeps its fields; pointer fields are those of the
// point-array types only.
struct RecordLayout {
    uint32_t size = 0;          // 0: not a type the kernel stores
    uint32_t pen = 0;           // offset of the PenRecord
    uint32_t brush = 0;         // offset of the BrushRecord; 0 for none
    bool hasPoints = false;
    bool hasNodeTypes = false;  // OBJECT_PATH
};

RecordLayout layoutOf(int32_t type);

// Offsets of the point-array fields, common to every point-array record.
inline constexpr size_t pointsOffset = offsetof(PolylineRecord, points);
inline constexpr size_t countOffset = offsetof(PolylineRecord, count);
inline constexpr size_t nodeTypesOffset = offsetof(PathRecord, types);
static_assert(offsetof(PolygonRecord, points) == pointsOffset && offsetof(PathRecord, points) == pointsOffset &&
              offsetof(PointListRecord, points) == pointsOffset);
static_assert(offsetof(PolygonRecord, count) == countOffset && offsetof(PathRecord, count) == countOffset &&
              offsetof(PointListRecord, count) == countOffset);

// Reads or writes a packed record at any byte address.
template <typename Record>
Record loadRecord(const unsigned char* bytes) {
    Record record;
    std::memcpy(&record, bytes, sizeof record);
    return record;
}
template <typename Record>
void storeRecord(unsigned char* bytes, const Record& record) {
    std::memcpy(bytes, &record, sizeof record);
}

inline int32_t recordCount(const unsigned char* record) {
    int32_t count;
    std::memcpy(&count, record + countOffset, sizeof count);
    return count;
}

// One object: its record in the layer's record arena (pointer fields kept
// null there) and, for point-array types, its points and node types in the
// layer's point and type arenas.
struct StoredObject {
    size_t record;
    size_t points;
    size_t nodeTypes;
    int32_t type;
};

// Objects are appended to arenas rather than allocated one by one, so that a
// drawing's memory grows with its objects and handles (indexes) stay valid.
struct Layer {
    std::string name;
    int32_t flag = 0;
    std::vector<StoredObject> objects;
    std::vector<unsigned char> records;
    std::vector<VectorPoint> points;
    std::vector<uint8_t> nodeTypes;
};

// The outline the kernel computes for a type 10 or 14 object.
struct CachedPath {
    std::vector<VectorPoint> points;
    std::vector<uint8_t> types;
    PathDescription description{};
};

struct DrawingStore {
    std::vector<Layer> layers;
    int32_t activeLayer = -1;   // index into layers
    uint32_t background = 0;    // 0x00BBGGRR
    // Keyed by layer and index; map nodes keep their address, so the
    // descriptions handed out stay put while other paths are added.
    std::unordered_map<uint64_t, CachedPath> paths;

    // Replaces the content with a copy of other's; cached paths are not copied.
    void assign(const DrawingStore& other);
    void clear();
};

// A read-only view of one stored object, with its arrays where it has them.
struct ObjectView {
    int32_t type;
    const unsigned char* record;
    const VectorPoint* points;  // null for types without points or with none
    int32_t count;
    const uint8_t* nodeTypes;   // OBJECT_PATH only
};

inline DrawingStore* storeOf(const DrawingRecord* drawing) {
    return drawing ? static_cast<DrawingStore*>(drawing->state) : nullptr;
}

ObjectView viewOf(const Layer& layer, const StoredObject& object);

// The layer and object a handle names, or null when it names none or its
// type word differs from the object's.
const StoredObject* findObject(const DrawingStore& store, const ObjectHandle* handle);

inline uint64_t pathKey(int32_t layer, int32_t index) {
    return (static_cast<uint64_t>(static_cast<uint32_t>(layer)) << 32) | static_cast<uint32_t>(index);
}

// Calls visit(view) for every object in enumeration order.
template <typename Visit>
void forEachObject(const DrawingStore& store, Visit&& visit) {
    for (const Layer& layer : store.layers)
        for (const StoredObject& object : layer.objects) visit(viewOf(layer, object));
}

struct Extents {
    double minX, minY, maxX, maxY;
    bool empty = true;
    void add(double x, double y);
    void add(const Extents& other);
    void grow(double margin);
};

// The object's geometry (rectangles, ellipses, rounded rectangles and stars
// with their carried rotation), enlarged by half its pen's width A.
Extents objectExtents(const ObjectView& object);
Extents drawingExtents(const DrawingStore& store);

// The rotation a rectangle, ellipse, rounded rectangle or star carries.
inline double carriedRotation(const unsigned char* record) {
    return loadRecord<ObjectHeader>(record).rotation;
}

// The outline of a type 10 or 14 record, with the record's carried rotation;
// false for a star without tips or when memory runs out.
bool roundedRectanglePath(const RoundedRectangleRecord& record, CachedPath& path);
bool starPath(const StarRecord& record, CachedPath& path);

}  // namespace nvvector

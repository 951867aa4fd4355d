// Objects: adding records to the active layer, reading them back and writing
// them again, the walk over all objects, pens and brushes.
#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>

#include "host/nvvector/store.h"
#include "host/nvvector/stored_outlines.h"

namespace nvvector {
namespace {

template <typename Pointer>
Pointer loadPointer(const unsigned char* record, size_t offset) {
    Pointer pointer;
    std::memcpy(&pointer, record + offset, sizeof pointer);
    return pointer;
}

template <typename Pointer>
void storePointer(unsigned char* record, size_t offset, Pointer pointer) {
    std::memcpy(record + offset, &pointer, sizeof pointer);
}

// Counts down to the add that a test makes fail; 0: none.
std::atomic<int32_t> failAddCountdown{0};

bool shouldFailAdd() {
    int32_t left = failAddCountdown.load();
    while (left > 0 && !failAddCountdown.compare_exchange_weak(left, left - 1)) {
    }
    return left == 1;
}

bool isPieOrChord(int32_t type) { return type == OBJECT_PIE || type == OBJECT_CHORD; }

// Pies and chords share a layout, so either code reads either.
bool readsAs(int32_t requested, int32_t stored) {
    return requested == stored || (isPieOrChord(requested) && isPieOrChord(stored));
}

// A record as the caller hands it over: its header matches the type, and a
// point array is there for every point it counts.
struct IncomingRecord {
    const unsigned char* bytes = nullptr;
    const RecordLayout* layout = &notStored;
    int32_t count = 0;
    const VectorPoint* points = nullptr;
    const uint8_t* nodeTypes = nullptr;
};

bool readIncoming(int32_t type, const void* record, IncomingRecord& in) {
    in.layout = &layoutOf(type);
    if (in.layout->size == 0 || !record) return false;
    in.bytes = static_cast<const unsigned char*>(record);
    const auto header = loadRecord<ObjectHeader>(in.bytes);
    if (header.size != in.layout->size || header.type != type) return false;
    if (!in.layout->hasPoints) return true;
    in.count = recordCount(in.bytes);
    if (in.count < 0) return false;
    if (in.count == 0) return true;
    in.points = loadPointer<const VectorPoint*>(in.bytes, pointsOffset);
    if (in.layout->hasNodeTypes) in.nodeTypes = loadPointer<const uint8_t*>(in.bytes, nodeTypesOffset);
    return in.points && (!in.layout->hasNodeTypes || in.nodeTypes);
}

// Grows a vector geometrically so that `extra` more elements fit without a
// further allocation; appending after this cannot fail.
template <typename Element>
void ensureRoom(std::vector<Element>& arena, size_t extra) {
    if (extra > arena.max_size() - arena.size()) throw std::length_error("arena");
    const size_t needed = arena.size() + extra;
    if (needed > arena.capacity()) arena.reserve(std::max(needed, arena.capacity() * 2));
}

}  // namespace
}  // namespace nvvector

using namespace nvvector;

extern "C" {

NV_EXPORT int32_t NV_CALL vecInitObject(void* record) {
    if (!record) return resultUnusable;
    std::memset(static_cast<unsigned char*>(record) + offsetof(ObjectHeader, rotation), 0,
                sizeof(ObjectHeader) - offsetof(ObjectHeader, rotation));
    return resultOk;
}

// The mode is not looked at.
NV_EXPORT int32_t NV_CALL vecAddObject(DrawingRecord* drawing, int32_t, int32_t type, const void* record,
                                       ObjectHandle* handle) {
    DrawingStore* store = storeOf(drawing);
    if (!store) return resultUnusable;
    if (store->activeLayer < 0) return resultNoLayer;
    IncomingRecord in;
    if (!readIncoming(type, record, in)) return resultUnusable;
    Layer& layer = store->layers[static_cast<size_t>(store->activeLayer)];
    if (layer.objects.size() >= static_cast<size_t>(INT32_MAX) || shouldFailAdd()) return resultOutOfMemory;
    return guarded([&] {
        // Room first, so that a failed allocation leaves the layer as it was.
        ensureRoom(layer.objects, 1);
        layer.objects.push_back(storeObject(*store, type, in.bytes, in.points, in.nodeTypes, in.count));
        if (handle) {
            std::memset(handle, 0, sizeof *handle);
            handle->layer = store->activeLayer;
            handle->type = type;
            handle->index = static_cast<int32_t>(layer.objects.size() - 1);
        }
        return resultOk;
    });
}

NV_EXPORT void NV_CALL vecTestFailAdd(int32_t n) { failAddCountdown = n > 0 ? n : 0; }

// Layers in creation order, objects in insertion order; the callback may
// read and change objects of this drawing. Objects and layers added during
// the walk are not visited.
NV_EXPORT int32_t NV_CALL vecEnumObjects(DrawingRecord* drawing, VecEnumCallback callback, void* user, int32_t) {
    if (!storeOf(drawing) || !callback) return resultUnusable;
    const size_t layerCount = storeOf(drawing)->layers.size();
    for (size_t l = 0; l < layerCount; ++l) {
        const DrawingStore* store = storeOf(drawing);
        if (!store || l >= store->layers.size()) break;
        const size_t objectCount = store->layers[l].objects.size();
        for (size_t i = 0; i < objectCount; ++i) {
            store = storeOf(drawing);
            if (!store || l >= store->layers.size() || i >= store->layers[l].objects.size()) break;
            ObjectHandle handle;
            std::memset(&handle, 0, sizeof handle);
            handle.layer = static_cast<int32_t>(l);
            handle.type = store->layers[l].objects[i].type;
            handle.index = static_cast<int32_t>(i);
            const int32_t result = callback(nullptr, &handle, user);
            if (result != resultOk) return result;
        }
    }
    return resultOk;
}

// The record buffer must hold the stored type's record; point arrays are
// fresh copies that vecFreeObject releases.
NV_EXPORT int32_t NV_CALL vecGetObject(DrawingRecord* drawing, const ObjectHandle* handle, int32_t type,
                                       void* record) {
    const DrawingStore* store = storeOf(drawing);
    const StoredObject* object = store ? findObject(*store, handle) : nullptr;
    if (!object || !record || !readsAs(type, object->type)) return resultUnusable;
    RecordBuffer buffer;
    const ObjectView view = viewOf(*store, *object, buffer);
    const RecordLayout& layout = layoutOf(object->type);
    VectorPoint* points = nullptr;
    uint8_t* nodeTypes = nullptr;
    if (view.count > 0) {
        const auto count = static_cast<size_t>(view.count);
        points = static_cast<VectorPoint*>(std::malloc(count * sizeof(VectorPoint)));
        if (layout.hasNodeTypes) nodeTypes = static_cast<uint8_t*>(std::malloc(count));
        if (!points || (layout.hasNodeTypes && !nodeTypes)) {
            std::free(points);
            std::free(nodeTypes);
            return resultOutOfMemory;
        }
        writeViewPoints(view, points);
        if (nodeTypes) std::memcpy(nodeTypes, view.nodeTypes, count);
    }
    auto* out = static_cast<unsigned char*>(record);
    std::memcpy(out, view.record, layout.size);
    if (layout.hasPoints) storePointer(out, pointsOffset, points);
    if (layout.hasNodeTypes) storePointer(out, nodeTypesOffset, nodeTypes);
    return resultOk;
}

// The record's header must still be the object's; its arrays are copied
// again and stay the caller's.
NV_EXPORT int32_t NV_CALL vecSetObject(DrawingRecord* drawing, const ObjectHandle* handle, int32_t type,
                                       const void* record) {
    DrawingStore* store = storeOf(drawing);
    const StoredObject* found = store ? findObject(*store, handle) : nullptr;
    if (!found || !readsAs(type, found->type)) return resultUnusable;
    IncomingRecord in;
    if (!readIncoming(found->type, record, in)) return resultUnusable;
    Layer& layer = store->layers[static_cast<size_t>(handle->layer)];
    StoredObject& object = layer.objects[static_cast<size_t>(handle->index)];
    return guarded([&] {
        restoreObject(*store, object, in.bytes, in.points, in.nodeTypes, in.count);
        store->paths.erase(pathKey(handle->layer, handle->index));
        return resultOk;
    });
}

NV_EXPORT void NV_CALL vecFreeObject(int32_t type, void* record) {
    const RecordLayout& layout = layoutOf(type);
    if (!record || !layout.hasPoints) return;
    auto* bytes = static_cast<unsigned char*>(record);
    std::free(loadPointer<void*>(bytes, pointsOffset));
    storePointer<void*>(bytes, pointsOffset, nullptr);
    if (layout.hasNodeTypes) {
        std::free(loadPointer<void*>(bytes, nodeTypesOffset));
        storePointer<void*>(bytes, nodeTypesOffset, nullptr);
    }
}

NV_EXPORT int32_t NV_CALL vecGetObjectPen(const PenRecord* pen, PenDescription* description) {
    if (!pen || !description) return resultUnusable;
    description->style = pen->style;
    description->width = pen->widthA;
    description->widthB = pen->widthB;
    description->colour = pen->colour;
    return resultOk;
}

NV_EXPORT int32_t NV_CALL vecGetObjectBrush(const BrushRecord* brush, BrushDescription* description) {
    if (!brush || !description) return resultUnusable;
    description->style = brush->fillStyle;
    description->colour = brush->colour;
    description->kernelField = brush->kernelField16;
    return resultOk;
}

}  // extern "C"

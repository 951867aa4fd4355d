// How the kernel keeps objects: each record split into its geometry, stored
// in the record arena, and the rest of its bytes, kept once per look in the
// style table; point arrays in the array arena.
#include <algorithm>
#include <cstring>

#include "host/nvvector/store.h"
#include "host/nvvector/stored_outlines.h"

namespace nvvector {
namespace {

// Chunks start small, so that a small drawing stays small, and double up to
// a size whose unused end costs little; larger pieces get a chunk of their own.
constexpr size_t firstChunk = 4096;
constexpr size_t largestChunk = size_t{1} << 20;
constexpr size_t pieceAlignment = 8;
// Looks kept at most; objects of further looks are stored whole.
constexpr size_t styleLimit = size_t{1} << 16;
constexpr size_t typeCodes = 32;

// A run of bytes of a record that belongs to its geometry.
struct Field {
    uint16_t offset;
    uint16_t size;
};

struct Geometry {
    Field fields[3];
    int count;
    size_t size() const {
        size_t total = 0;
        for (int i = 0; i < count; ++i) total += fields[i].size;
        return total;
    }
};

constexpr Field field(size_t offset, size_t size) {
    return {static_cast<uint16_t>(offset), static_cast<uint16_t>(size)};
}

// A point's x and y, side by side.
constexpr size_t pointXY = 2 * sizeof(double);
constexpr Field rotationField = field(offsetof(ObjectHeader, rotation), sizeof(double));
constexpr Field countField = field(countOffset, sizeof(int32_t));

// The fields that differ from object to object of one look: coordinates,
// sizes, angles and counts. Everything else (header, pen, brush, the points'
// z, reserved bytes) is the object's look.
Geometry geometryOf(int32_t type) {
    switch (type) {
        case OBJECT_POINT: return {{field(offsetof(PointRecord, point), pointXY)}, 1};
        case OBJECT_LINE:
            return {{field(offsetof(LineRecord, start), pointXY), field(offsetof(LineRecord, end), pointXY)}, 2};
        case OBJECT_RECTANGLE:
            return {{rotationField, field(offsetof(RectangleRecord, corner1), pointXY),
                     field(offsetof(RectangleRecord, corner2), pointXY)},
                    3};
        case OBJECT_ELLIPSE:
            return {{rotationField, field(offsetof(EllipseRecord, centre), pointXY),
                     field(offsetof(EllipseRecord, radiusX), 2 * sizeof(double))},
                    3};
        case OBJECT_CIRCLE:
            return {{field(offsetof(CircleRecord, centre), pointXY), field(offsetof(CircleRecord, radius), sizeof(double))},
                    2};
        case OBJECT_ARC:
            return {{field(offsetof(ArcRecord, centre), pointXY), field(offsetof(ArcRecord, radius), 3 * sizeof(double))},
                    2};
        case OBJECT_PIE:
        case OBJECT_CHORD:
            return {{field(offsetof(ChordRecord, centre), pointXY),
                     field(offsetof(ChordRecord, radius), 3 * sizeof(double))},
                    2};
        case OBJECT_ROUNDED_RECTANGLE:
            return {{rotationField, field(offsetof(RoundedRectangleRecord, centre), pointXY),
                     field(offsetof(RoundedRectangleRecord, halfWidth), 3 * sizeof(double))},
                    3};
        case OBJECT_STAR:
            return {{rotationField, field(offsetof(StarRecord, centre), pointXY),
                     field(offsetof(StarRecord, outerRadius), 2 * sizeof(double))},
                    3};
        case OBJECT_POLYLINE:
        case OBJECT_BEZIER:
        case OBJECT_POLYGON:
        case OBJECT_PATH:
        case OBJECT_POLYBEZIER:
        case OBJECT_CLOSED_POLYLINE: return {{countField}, 1};
        default: return {{}, 0};
    }
}

static_assert(offsetof(EllipseRecord, radiusY) == offsetof(EllipseRecord, radiusX) + sizeof(double));
static_assert(offsetof(ArcRecord, sweep) == offsetof(ArcRecord, radius) + 2 * sizeof(double));
static_assert(offsetof(ChordRecord, sweep) == offsetof(ChordRecord, radius) + 2 * sizeof(double));
static_assert(offsetof(RoundedRectangleRecord, cornerRadius) ==
              offsetof(RoundedRectangleRecord, halfWidth) + 2 * sizeof(double));
static_assert(offsetof(StarRecord, innerRadius) == offsetof(StarRecord, outerRadius) + sizeof(double));
static_assert(offsetof(VectorPoint, y) == sizeof(double));

uint64_t hashBytes(const unsigned char* bytes, size_t size) {
    uint64_t hash = 0x9E3779B97F4A7C15ull ^ size;
    size_t i = 0;
    for (; i + sizeof(uint64_t) <= size; i += sizeof(uint64_t)) {
        uint64_t word;
        std::memcpy(&word, bytes + i, sizeof word);
        hash = (hash ^ word) * 0xFF51AFD7ED558CCDull;
        hash ^= hash >> 32;
    }
    for (; i < size; ++i) hash = (hash ^ bytes[i]) * 0x100000001B3ull;
    return hash;
}

// The number of the look, added when new; wholeRecord when the table is full.
uint32_t internStyle(StyleTable& table, int32_t type, const unsigned char* look, size_t size) {
    if (table.lastOfType.empty()) table.lastOfType.assign(typeCodes, wholeRecord);
    const size_t slot = static_cast<size_t>(static_cast<uint32_t>(type)) % typeCodes;
    const auto same = [&](uint32_t index) {
        const std::vector<unsigned char>& kept = table.styles[index];
        return kept.size() == size && std::memcmp(kept.data(), look, size) == 0;
    };
    if (const uint32_t last = table.lastOfType[slot]; last != wholeRecord && same(last)) return last;
    const uint64_t hash = hashBytes(look, size);
    const auto [first, end] = table.byHash.equal_range(hash);
    for (auto it = first; it != end; ++it)
        if (same(it->second)) return table.lastOfType[slot] = it->second;
    if (table.styles.size() >= styleLimit) return wholeRecord;
    const auto index = static_cast<uint32_t>(table.styles.size());
    table.styles.emplace_back(look, look + size);
    try {
        table.byHash.emplace(hash, index);
    } catch (...) {
        table.styles.pop_back();
        throw;
    }
    return table.lastOfType[slot] = index;
}

// A record taken apart: the record with its pointer fields cleared (as an
// object stored whole keeps it), its look and its geometry.
struct Parts {
    const RecordLayout* layout = &notStored;
    Geometry geometry;
    RecordBuffer whole;
    RecordBuffer look;
    unsigned char fields[64];
    size_t fieldBytes;
};

void takeApart(int32_t type, const unsigned char* record, Parts& parts) {
    parts.layout = &layoutOf(type);
    parts.geometry = geometryOf(type);
    std::memcpy(parts.whole.bytes, record, parts.layout->size);
    if (parts.layout->hasPoints) std::memset(parts.whole.bytes + pointsOffset, 0, sizeof(void*));
    if (parts.layout->hasNodeTypes) std::memset(parts.whole.bytes + nodeTypesOffset, 0, sizeof(void*));
    std::memcpy(parts.look.bytes, parts.whole.bytes, parts.layout->size);
    size_t at = 0;
    for (int i = 0; i < parts.geometry.count; ++i) {
        const Field f = parts.geometry.fields[i];
        std::memcpy(parts.fields + at, parts.whole.bytes + f.offset, f.size);
        std::memset(parts.look.bytes + f.offset, 0, f.size);
        at += f.size;
    }
    parts.fieldBytes = at;
}

// The references that follow an entry's record part.
struct ArrayReferences {
    uint64_t points = 0;
    uint64_t nodeTypes = 0;
};

size_t recordPartSize(const RecordLayout& layout, int32_t type, uint32_t style) {
    return style == wholeRecord ? layout.size : geometryOf(type).size();
}

size_t entrySize(const RecordLayout& layout, size_t recordPart) {
    return recordPart + (layout.hasPoints ? sizeof(uint64_t) : 0) + (layout.hasNodeTypes ? sizeof(uint64_t) : 0);
}

ArrayReferences readReferences(const unsigned char* entry, const RecordLayout& layout, size_t recordPart) {
    ArrayReferences references;
    if (layout.hasPoints) std::memcpy(&references.points, entry + recordPart, sizeof(uint64_t));
    if (layout.hasNodeTypes)
        std::memcpy(&references.nodeTypes, entry + recordPart + sizeof(uint64_t), sizeof(uint64_t));
    return references;
}

void writeEntry(unsigned char* entry, const Parts& parts, uint32_t style, const ArrayReferences& references) {
    const size_t recordPart = style == wholeRecord ? parts.layout->size : parts.fieldBytes;
    std::memcpy(entry, style == wholeRecord ? parts.whole.bytes : parts.fields, recordPart);
    if (parts.layout->hasPoints) std::memcpy(entry + recordPart, &references.points, sizeof(uint64_t));
    if (parts.layout->hasNodeTypes)
        std::memcpy(entry + recordPart + sizeof(uint64_t), &references.nodeTypes, sizeof(uint64_t));
}

// Room for `count` points (and node types) in the array arena.
ArrayReferences allocateArrays(DrawingStore& store, const RecordLayout& layout, int32_t count) {
    ArrayReferences references;
    const auto n = static_cast<size_t>(count);
    if (n > SIZE_MAX / sizeof(VectorPoint)) throw std::bad_alloc();
    references.points = store.arrays.allocate(n * sizeof(VectorPoint));
    if (layout.hasNodeTypes) references.nodeTypes = store.arrays.allocate(n);
    return references;
}

void writeArrays(DrawingStore& store, const RecordLayout& layout, const ArrayReferences& references,
                 const VectorPoint* points, const uint8_t* nodeTypes, int32_t count) {
    const auto n = static_cast<size_t>(count);
    std::memcpy(store.arrays.at(references.points), points, n * sizeof(VectorPoint));
    if (layout.hasNodeTypes) std::memcpy(store.arrays.at(references.nodeTypes), nodeTypes, n);
}

}  // namespace

uint64_t ByteArena::allocate(size_t size) {
    size = std::max<size_t>(size, 1);
    const size_t start = (used_ + pieceAlignment - 1) / pieceAlignment * pieceAlignment;
    if (current_ != SIZE_MAX && start <= chunks_[current_].size() && size <= chunks_[current_].size() - start) {
        used_ = start + size;
        return (static_cast<uint64_t>(current_) << 32) | start;
    }
    if (chunks_.size() >= UINT32_MAX) throw std::bad_alloc();
    if (size > largestChunk / 4) {
        chunks_.emplace_back(size);
        return static_cast<uint64_t>(chunks_.size() - 1) << 32;
    }
    const size_t next = current_ == SIZE_MAX ? firstChunk : std::min(largestChunk, chunks_[current_].size() * 2);
    chunks_.emplace_back(std::max(next, size));
    current_ = chunks_.size() - 1;
    used_ = size;
    return static_cast<uint64_t>(current_) << 32;
}

ObjectView viewOf(const DrawingStore& store, const StoredObject& object, RecordBuffer& buffer) {
    const RecordLayout& layout = layoutOf(object.type);
    const unsigned char* entry = store.records.at(object.entry);
    if (object.form != StoredForm::record) {
        std::memcpy(buffer.bytes, store.styles.styles[object.style].data(), layout.size);
        int32_t count = recordCount(buffer.bytes);
        ObjectView view{object.type, buffer.bytes, nullptr, 0, nullptr,
                        readOutlineEntry(entry, object, store.styles.styles[object.style], layout.size, &count)};
        std::memcpy(buffer.bytes + countOffset, &count, sizeof count);
        view.count = count;
        return view;
    }
    size_t recordPart = layout.size;
    if (object.style == wholeRecord) {
        std::memcpy(buffer.bytes, entry, layout.size);
    } else {
        std::memcpy(buffer.bytes, store.styles.styles[object.style].data(), layout.size);
        const Geometry geometry = geometryOf(object.type);
        size_t at = 0;
        for (int i = 0; i < geometry.count; ++i) {
            const Field f = geometry.fields[i];
            std::memcpy(buffer.bytes + f.offset, entry + at, f.size);
            at += f.size;
        }
        recordPart = at;
    }
    ObjectView view{object.type, buffer.bytes, nullptr, 0, nullptr, {}};
    if (layout.hasPoints) {
        view.count = recordCount(buffer.bytes);
        if (view.count > 0) {
            const ArrayReferences references = readReferences(entry, layout, recordPart);
            view.points = reinterpret_cast<const VectorPoint*>(store.arrays.at(references.points));
            if (layout.hasNodeTypes) view.nodeTypes = store.arrays.at(references.nodeTypes);
        }
    }
    return view;
}

StoredObject storeObject(DrawingStore& store, int32_t type, const unsigned char* record, const VectorPoint* points,
                         const uint8_t* nodeTypes, int32_t count) {
    Parts parts;
    takeApart(type, record, parts);
    stroke_outline::StrokeOutline outline{};
    StoredForm form = outlineFormOf(type, points, count, &outline);
    // A straight stroke's look keeps its point count, which strokes of one
    // width share.
    if (form == StoredForm::segmentOutline) std::memcpy(parts.look.bytes + countOffset, &count, sizeof count);
    // One its stroke makes again is kept as its stroke, the half width's
    // high bits after its look's.
    CompactSegment compact{};
    if (form == StoredForm::segmentOutline && compactSegmentOf(outline, &compact)) {
        const size_t size = parts.layout->size;
        unsigned char look[largestRecord + sizeof compact.halfWidthHigh];
        std::memcpy(look, parts.look.bytes, size);
        std::memcpy(look + size, &compact.halfWidthHigh, sizeof compact.halfWidthHigh);
        const uint32_t style = internStyle(store.styles, type, look, size + sizeof compact.halfWidthHigh);
        if (style != wholeRecord) {
            const uint64_t entry = store.records.allocate(outlineEntrySize(StoredForm::segmentStroke));
            writeCompactEntry(store.records.at(entry), compact);
            return {entry, style, static_cast<int16_t>(type), StoredForm::segmentStroke, compact.halfWidthLow};
        }
    }
    uint32_t style = internStyle(store.styles, type, parts.look.bytes, parts.layout->size);
    if (form != StoredForm::record) {
        if (style != wholeRecord) {
            const uint64_t entry = store.records.allocate(outlineEntrySize(form));
            writeOutlineEntry(store.records.at(entry), form, outline, count);
            return {entry, style, static_cast<int16_t>(type), form};
        }
        // With the style table full, the polygon is kept as any other.
        std::memset(parts.look.bytes + countOffset, 0, sizeof count);
        style = internStyle(store.styles, type, parts.look.bytes, parts.layout->size);
    }
    const uint64_t entry =
        store.records.allocate(entrySize(*parts.layout, recordPartSize(*parts.layout, type, style)));
    ArrayReferences references;
    if (parts.layout->hasPoints && count > 0) {
        references = allocateArrays(store, *parts.layout, count);
        writeArrays(store, *parts.layout, references, points, nodeTypes, count);
    }
    writeEntry(store.records.at(entry), parts, style, references);
    return {entry, style, static_cast<int16_t>(type), StoredForm::record};
}

void restoreObject(DrawingStore& store, StoredObject& object, const unsigned char* record, const VectorPoint* points,
                   const uint8_t* nodeTypes, int32_t count) {
    // An object that is or becomes a stroke outline is stored afresh; its
    // old entry stays unused.
    stroke_outline::StrokeOutline outline{};
    if (object.form != StoredForm::record ||
        outlineFormOf(object.type, points, count, &outline) != StoredForm::record) {
        object = storeObject(store, object.type, record, points, nodeTypes, count);
        return;
    }
    Parts parts;
    takeApart(object.type, record, parts);
    const RecordLayout& layout = *parts.layout;
    RecordBuffer old;
    const int32_t oldCount = viewOf(store, object, old).count;
    const size_t oldPart = recordPartSize(layout, object.type, object.style);
    ArrayReferences references = readReferences(store.records.at(object.entry), layout, oldPart);
    // An object stored whole stays so; one that can no longer share a look
    // needs a larger entry.
    const uint32_t style = object.style == wholeRecord
                               ? wholeRecord
                               : internStyle(store.styles, object.type, parts.look.bytes, layout.size);
    uint64_t entry = object.entry;
    if (style == wholeRecord && object.style != wholeRecord)
        entry = store.records.allocate(entrySize(layout, layout.size));
    if (layout.hasPoints && count > 0) {
        if (count > oldCount) references = allocateArrays(store, layout, count);
        writeArrays(store, layout, references, points, nodeTypes, count);
    }
    writeEntry(store.records.at(entry), parts, style, references);
    object.entry = entry;
    object.style = style;
}

}  // namespace nvvector

// Objects as point paths: the outlines the kernel keeps for rounded
// rectangles and stars, and the paths it makes of polybeziers and closed
// polylines for the caller.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "host/nvvector/geometry.h"
#include "host/nvvector/store.h"

namespace nvvector {
namespace {

// The distance of a cubic Bezier's inner control points from the ends of a
// quarter circle of radius 1.
constexpr double kappa = 0.5522847498;

void addNode(CachedPath& path, double x, double y, uint8_t type) {
    VectorPoint point{};
    point.x = x;
    point.y = y;
    path.points.push_back(point);
    path.types.push_back(type);
}

// A quarter circle about (cx, cy) from the direction (fromX, fromY) to the
// direction (toX, toY), both unit axis vectors, as one Bezier-to triple.
void addCorner(CachedPath& path, double cx, double cy, double radius, double fromX, double fromY, double toX,
               double toY) {
    const double handle = kappa * radius;
    addNode(path, cx + fromX * radius + toX * handle, cy + fromY * radius + toY * handle, PATH_BEZIER_TO);
    addNode(path, cx + toX * radius + fromX * handle, cy + toY * radius + fromY * handle, PATH_BEZIER_TO);
    addNode(path, cx + toX * radius, cy + toY * radius, PATH_BEZIER_TO);
}

void finish(CachedPath& path) {
    path.description.count = static_cast<int32_t>(path.points.size());
    path.description.points = path.points.data();
    path.description.types = path.types.data();
}

void turnPath(CachedPath& path, const VectorPoint& centre, double degrees) {
    if (degrees == 0.0) return;
    const SinCos turn = sinCosDegrees(degrees);
    for (VectorPoint& point : path.points) rotateAbout(point, centre.x, centre.y, turn);
}

}  // namespace

// Counter-clockwise from the lower end of the right side: each straight side
// as a line-to (left out where the corners meet), each corner as a Bezier-to
// triple, ending on the start point. Without corners it is four line-tos.
bool roundedRectanglePath(const RoundedRectangleRecord& record, CachedPath& path) {
    const double cx = record.centre.x, cy = record.centre.y;
    const double w = std::fabs(record.halfWidth), h = std::fabs(record.halfHeight);
    const double r = cornerRadiusOf(record);
    try {
        path.points.clear();
        path.types.clear();
        addNode(path, cx + w, cy - h + r, PATH_MOVE_TO);
        if (h > r) addNode(path, cx + w, cy + h - r, PATH_LINE_TO);
        if (r > 0.0) addCorner(path, cx + w - r, cy + h - r, r, 1, 0, 0, 1);
        if (w > r) addNode(path, cx - w + r, cy + h, PATH_LINE_TO);
        if (r > 0.0) addCorner(path, cx - w + r, cy + h - r, r, 0, 1, -1, 0);
        if (h > r) addNode(path, cx - w, cy - h + r, PATH_LINE_TO);
        if (r > 0.0) addCorner(path, cx - w + r, cy - h + r, r, -1, 0, 0, -1);
        if (w > r) addNode(path, cx + w - r, cy - h, PATH_LINE_TO);
        if (r > 0.0) addCorner(path, cx + w - r, cy - h + r, r, 0, -1, 1, 0);
    } catch (const std::bad_alloc&) {
        return false;
    }
    turnPath(path, record.centre, record.header.rotation);
    finish(path);
    return true;
}

bool starPath(const StarRecord& record, CachedPath& path) {
    // A star without tips has an empty outline rather than none, so that a
    // writer walking it draws nothing for it and goes on to the next object.
    if (record.tips < 1) {
        path.points.clear();
        path.types.clear();
        finish(path);
        return true;
    }
    const int64_t nodes = starCorners(record) + ((record.flags & starClosed) ? 1 : 0);
    try {
        path.points.clear();
        path.types.clear();
        path.points.reserve(static_cast<size_t>(nodes));
        path.types.reserve(static_cast<size_t>(nodes));
        forEachStarCorner(record, [&](int64_t k, double x, double y) {
            addNode(path, x, y, k == 0 ? PATH_MOVE_TO : PATH_LINE_TO);
        });
        if (record.flags & starClosed) addNode(path, path.points[0].x, path.points[0].y, PATH_LINE_TO);
    } catch (const std::bad_alloc&) {
        return false;
    } catch (const std::length_error&) {
        return false;
    }
    turnPath(path, record.centre, record.header.rotation);
    finish(path);
    return true;
}

}  // namespace nvvector

using namespace nvvector;

namespace {

// Builds the caller's copy of a path of count nodes whose types `typeOf` gives.
template <typename TypeOf>
int32_t fillPath(PathDescription* path, const VectorPoint* points, int32_t count, int32_t nodes, TypeOf typeOf,
                 bool backToStart) {
    // The caller's count is not bounded by anything the kernel holds.
    if (static_cast<uint64_t>(nodes) > SIZE_MAX / sizeof(VectorPoint)) return resultOutOfMemory;
    auto* outPoints = static_cast<VectorPoint*>(std::malloc(static_cast<size_t>(nodes) * sizeof(VectorPoint)));
    auto* outTypes = static_cast<uint8_t*>(std::malloc(static_cast<size_t>(nodes)));
    if (!outPoints || !outTypes) {
        std::free(outPoints);
        std::free(outTypes);
        return resultOutOfMemory;
    }
    std::memcpy(outPoints, points, static_cast<size_t>(count) * sizeof(VectorPoint));
    for (int32_t i = 0; i < count; ++i) outTypes[i] = typeOf(i);
    if (backToStart) {
        outPoints[count] = points[0];
        outTypes[count] = PATH_LINE_TO_CLOSE;
    }
    path->count = nodes;
    path->points = outPoints;
    path->types = outTypes;
    return resultOk;
}

}  // namespace

extern "C" {

// Computed on first use and kept until the object changes or the drawing
// goes; null for other types, a bad handle or a star without tips.
NV_EXPORT PathDescription* NV_CALL vecGetObjectPath(DrawingRecord* drawing, const ObjectHandle* handle) {
    DrawingStore* store = storeOf(drawing);
    const StoredObject* object = store ? findObject(*store, handle) : nullptr;
    if (!object || (object->type != OBJECT_ROUNDED_RECTANGLE && object->type != OBJECT_STAR)) return nullptr;
    const uint64_t key = pathKey(handle->layer, handle->index);
    if (auto cached = store->paths.find(key); cached != store->paths.end()) return &cached->second.description;
    try {
        RecordBuffer buffer;
        const unsigned char* bytes = viewOf(*store, *object, buffer).record;
        CachedPath path;
        const bool made = object->type == OBJECT_ROUNDED_RECTANGLE
                              ? roundedRectanglePath(loadRecord<RoundedRectangleRecord>(bytes), path)
                              : starPath(loadRecord<StarRecord>(bytes), path);
        if (!made) return nullptr;
        CachedPath& kept = store->paths.emplace(key, std::move(path)).first->second;
        finish(kept);
        return &kept.description;
    } catch (const std::bad_alloc&) {
        return nullptr;
    } catch (const std::length_error&) {
        return nullptr;
    }
}

// A polybezier is its first point as a move-to and then Bezier-to triples
// (points that do not make up a whole triple are left out); a closed
// polyline is a move-to, a line-to for each further point and a closing
// line-to back to the first. The path is the caller's, for vecFreePath.
NV_EXPORT int32_t NV_CALL vecObjectToPath(const void* record, PathDescription* path) {
    if (!record || !path) return resultUnusable;
    const auto header = loadRecord<ObjectHeader>(static_cast<const unsigned char*>(record));
    if ((header.type != OBJECT_POLYBEZIER && header.type != OBJECT_CLOSED_POLYLINE) ||
        header.size != sizeof(PointListRecord))
        return resultUnusable;
    const auto list = loadRecord<PointListRecord>(static_cast<const unsigned char*>(record));
    if (list.count < 0 || (list.count > 0 && !list.points)) return resultUnusable;
    std::memset(path, 0, sizeof *path);
    if (list.count == 0) return resultOk;
    if (header.type == OBJECT_POLYBEZIER) {
        const int32_t nodes = 1 + (list.count - 1) / 3 * 3;
        return fillPath(
            path, list.points, nodes, nodes, [](int32_t i) { return i == 0 ? PATH_MOVE_TO : PATH_BEZIER_TO; },
            false);
    }
    if (list.count == INT32_MAX) return resultOutOfMemory;
    return fillPath(
        path, list.points, list.count, list.count + 1,
        [](int32_t i) { return i == 0 ? PATH_MOVE_TO : PATH_LINE_TO; }, true);
}

NV_EXPORT void NV_CALL vecFreePath(PathDescription* path) {
    if (!path) return;
    std::free(path->points);
    std::free(path->types);
    std::memset(path, 0, sizeof *path);
}

NV_EXPORT void NV_CALL vecCopyPoint(VectorPoint* destination, const VectorPoint* source) {
    if (destination && source) std::memcpy(destination, source, sizeof *destination);
}

}  // extern "C"

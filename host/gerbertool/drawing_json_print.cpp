// Prints a drawing of the vector kernel as the drawing JSON.
#include "host/gerbertool/drawing_json_print.h"

#include <cstring>
#include <vector>

#include "host/gerbertool/drawing_json.h"
#include "host/nvvector/nvvector_host.h"

namespace {

using Json = nlohmann::ordered_json;

// Record fields are packed and may be misaligned: they are read by value,
// never bound to a reference.
template <typename T>
T val(T value) {
    return value;
}

Json point(const VectorPoint& p) { return Json::array({val(p.x), val(p.y)}); }

Json points(const VectorPoint* list, int32_t count) {
    Json out = Json::array();
    for (int32_t i = 0; i < count && list; ++i) out.push_back(point(list[i]));
    return out;
}

Json pen(const PenRecord& p) {
    return Json{{"style", val(p.style)}, {"width", Json::array({val(p.widthA), val(p.widthB)})}, {"colour", val(p.colour)}};
}

Json brush(const BrushRecord& b) { return Json{{"style", val(b.fillStyle)}, {"colour", val(b.colour)}}; }

// Reads one object back and describes it; an object the kernel cannot give
// back is described by its type alone.
Json describeObject(DrawingRecord* drawing, const ObjectHandle& handle) {
    const int32_t type = handle.type;
    const int32_t readAs = type == OBJECT_CHORD ? OBJECT_PIE : type;
    alignas(8) unsigned char buffer[512] = {};
    Json out;
    auto name = objectTypeName(type);
    out["type"] = name ? std::string(*name) : std::to_string(type);
    if (vecGetObject(drawing, &handle, readAs, buffer) != 1) return out;
    ObjectHeader header;
    std::memcpy(&header, buffer, sizeof header);
    switch (type) {
        case OBJECT_POINT: {
            const auto& r = *reinterpret_cast<const PointRecord*>(buffer);
            out["at"] = point(val(r.point));
            out["pen"] = pen(val(r.pen));
            break;
        }
        case OBJECT_LINE: {
            const auto& r = *reinterpret_cast<const LineRecord*>(buffer);
            out["from"] = point(val(r.start));
            out["to"] = point(val(r.end));
            out["pen"] = pen(val(r.pen));
            break;
        }
        case OBJECT_RECTANGLE: {
            const auto& r = *reinterpret_cast<const RectangleRecord*>(buffer);
            out["from"] = point(val(r.corner1));
            out["to"] = point(val(r.corner2));
            out["pen"] = pen(val(r.pen));
            out["brush"] = brush(val(r.brush));
            break;
        }
        case OBJECT_POLYLINE:
        case OBJECT_BEZIER: {
            const auto& r = *reinterpret_cast<const PolylineRecord*>(buffer);
            out["points"] = points(val(r.points), val(r.count));
            out["pen"] = pen(val(r.pen));
            break;
        }
        case OBJECT_POLYGON: {
            const auto& r = *reinterpret_cast<const PolygonRecord*>(buffer);
            out["points"] = points(val(r.points), val(r.count));
            out["pen"] = pen(val(r.pen));
            out["brush"] = brush(val(r.brush));
            break;
        }
        case OBJECT_ELLIPSE: {
            const auto& r = *reinterpret_cast<const EllipseRecord*>(buffer);
            out["centre"] = point(val(r.centre));
            out["radii"] = Json::array({val(r.radiusX), val(r.radiusY)});
            out["pen"] = pen(val(r.pen));
            out["brush"] = brush(val(r.brush));
            break;
        }
        case OBJECT_CIRCLE: {
            const auto& r = *reinterpret_cast<const CircleRecord*>(buffer);
            out["centre"] = point(val(r.centre));
            out["radius"] = val(r.radius);
            out["pen"] = pen(val(r.pen));
            out["brush"] = brush(val(r.brush));
            break;
        }
        case OBJECT_ARC: {
            const auto& r = *reinterpret_cast<const ArcRecord*>(buffer);
            out["centre"] = point(val(r.centre));
            out["radius"] = val(r.radius);
            out["start"] = val(r.start);
            out["sweep"] = val(r.sweep);
            out["pen"] = pen(val(r.pen));
            break;
        }
        case OBJECT_PIE:
        case OBJECT_CHORD: {
            const auto& r = *reinterpret_cast<const ChordRecord*>(buffer);
            out["centre"] = point(val(r.centre));
            out["radius"] = val(r.radius);
            out["start"] = val(r.start);
            out["sweep"] = val(r.sweep);
            out["pen"] = pen(val(r.pen));
            out["brush"] = brush(val(r.brush));
            break;
        }
        case OBJECT_PATH: {
            const auto& r = *reinterpret_cast<const PathRecord*>(buffer);
            out["points"] = points(val(r.points), val(r.count));
            Json types = Json::array();
            for (int32_t i = 0; i < val(r.count) && val(r.types); ++i) types.push_back(val(r.types)[i]);
            out["types"] = types;
            out["pen"] = pen(val(r.pen));
            break;
        }
        case OBJECT_ROUNDED_RECTANGLE: {
            const auto& r = *reinterpret_cast<const RoundedRectangleRecord*>(buffer);
            out["centre"] = point(val(r.centre));
            out["halfSize"] = Json::array({val(r.halfWidth), val(r.halfHeight)});
            out["cornerRadius"] = val(r.cornerRadius);
            out["pen"] = pen(val(r.pen));
            break;
        }
        case OBJECT_STAR: {
            const auto& r = *reinterpret_cast<const StarRecord*>(buffer);
            out["centre"] = point(val(r.centre));
            out["tips"] = val(r.tips);
            out["outerRadius"] = val(r.outerRadius);
            out["innerRadius"] = val(r.innerRadius);
            out["flags"] = val(r.flags);
            out["pen"] = pen(val(r.pen));
            break;
        }
        case OBJECT_POLYBEZIER:
        case OBJECT_CLOSED_POLYLINE: {
            const auto& r = *reinterpret_cast<const PointListRecord*>(buffer);
            out["points"] = points(val(r.points), val(r.count));
            out["pen"] = pen(val(r.pen));
            break;
        }
        default: break;
    }
    if (val(header.rotation) != 0.0) out["rotation"] = val(header.rotation);
    vecFreeObject(readAs, buffer);
    return out;
}

struct Collector {
    DrawingRecord* drawing;
    std::vector<Json>* layers;
};

int32_t NV_CALL collectObject(void*, ObjectHandle* handle, void* user) {
    auto* collector = static_cast<Collector*>(user);
    if (handle->layer >= 0 && static_cast<size_t>(handle->layer) < collector->layers->size())
        (*collector->layers)[static_cast<size_t>(handle->layer)]["objects"].push_back(
            describeObject(collector->drawing, *handle));
    return 1;
}

}  // namespace

nlohmann::ordered_json drawingToJson(DrawingRecord* drawing) {
    std::vector<Json> layers;
    const int32_t count = vecGetLayerCount(drawing);
    for (int32_t i = 0; i < count; ++i) {
        const char* name = vecGetLayerName(drawing, i);
        layers.push_back(Json{{"name", name ? name : ""}, {"objects", Json::array()}});
    }
    Collector collector{drawing, &layers};
    vecEnumObjects(drawing, collectObject, &collector, 0);
    Json out;
    out["background"] = vecGetBackgroundColor(drawing);
    out["layers"] = Json(layers);
    return out;
}

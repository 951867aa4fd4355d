// Prints a drawing of the vector kernel as the drawing JSON.
#include "host/gerbertool/drawing_json_print.h"

#include <string>
#include <vector>

#include "host/gerbertool/drawing_json.h"
#include "host/nvvector/nvvector_host.h"

namespace {

using Json = nlohmann::ordered_json;

// Record fields are packed and may be misaligned: each is copied out before
// it becomes a JSON value, never bound to a reference.
Json point(const VectorPoint& p) {
    const double x = p.x, y = p.y;
    return Json::array({x, y});
}

Json pen(const PenRecord& p) {
    const int32_t style = p.style, widthA = p.widthA, widthB = p.widthB;
    const uint32_t colour = p.colour;
    return Json{{"style", style}, {"width", Json::array({widthA, widthB})}, {"colour", colour}};
}

Json brush(const BrushRecord& b) {
    const int32_t style = b.fillStyle;
    const uint32_t colour = b.colour;
    return Json{{"style", style}, {"colour", colour}};
}

// Collects an object's fields into its JSON object.
struct ObjectJson {
    Json& out;

    void field(const GeometryField& field, const unsigned char* record) {
        Json& value = out[std::string(field.key)];
        switch (field.kind) {
            case FieldKind::point: value = point(recordField<VectorPoint>(record, field.offset)); break;
            case FieldKind::pair:
                value = Json::array({recordField<double>(record, field.offset),
                                     recordField<double>(record, field.offset + sizeof(double))});
                break;
            case FieldKind::number: value = recordField<double>(record, field.offset); break;
            case FieldKind::integer: value = recordField<int32_t>(record, field.offset); break;
            case FieldKind::unsignedInteger: value = recordField<uint32_t>(record, field.offset); break;
            case FieldKind::points: {
                const auto* list = recordField<const VectorPoint*>(record, field.offset);
                const auto count = recordField<int32_t>(record, recordCountOffset);
                value = Json::array();
                for (int32_t i = 0; i < count && list; ++i) value.push_back(point(list[i]));
                break;
            }
            case FieldKind::nodeTypes: {
                const auto* types = recordField<const uint8_t*>(record, field.offset);
                const auto count = recordField<int32_t>(record, recordCountOffset);
                value = Json::array();
                for (int32_t i = 0; i < count && types; ++i) value.push_back(types[i]);
                break;
            }
        }
    }
    void pen(const PenRecord& p) { out["pen"] = ::pen(p); }
    void brush(const BrushRecord& b) { out["brush"] = ::brush(b); }
    void rotation(double degrees) { out["rotation"] = degrees; }
};

// Reads one object back and describes it; an object the kernel cannot give
// back is described by its type alone.
Json describeObject(DrawingRecord* drawing, const ObjectHandle& handle) {
    Json out;
    const ObjectTypeInfo* info = objectTypeInfo(handle.type);
    out["type"] = info ? std::string(info->name) : std::to_string(handle.type);
    ObjectJson sink{out};
    readObjectFields(drawing, handle, sink);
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

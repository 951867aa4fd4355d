#include "support/object_text.h"

#include <cmath>
#include <cstdio>
#include <algorithm>
#include <cstring>

#include "host/nvvector/nvvector_host.h"

namespace test_support {
namespace {

std::string number(double value, Rounding rounding) {
    char text[40];
    if (rounding == Rounding::nineDigits) {
        std::snprintf(text, sizeof text, "%.9g", value);
        return text;
    }
    std::snprintf(text, sizeof text, "%.4f", std::fabs(value) < 5e-5 ? 0.0 : value);
    std::string s = text;
    while (s.back() == '0') s.pop_back();
    if (s.back() == '.') s.pop_back();
    return s;
}

std::string point(const VectorPoint& p, Rounding rounding) {
    const double x = p.x, y = p.y;
    return pointText(x, y, rounding);
}

std::string style(int32_t value) { return value != 0 ? " style " + std::to_string(value) : ""; }

std::string pen(const PenRecord& p) {
    const int32_t widthA = p.widthA, widthB = p.widthB;
    const uint32_t colour = p.colour;
    return " pen " + std::to_string(widthA) + "/" + std::to_string(widthB) + " " + std::to_string(colour) +
           style(p.style);
}

std::string brush(const BrushRecord& b) {
    const uint32_t colour = b.colour;
    return " brush " + std::to_string(colour) + style(b.fillStyle);
}

std::string value(const GeometryField& field, const unsigned char* record, std::span<const VectorPoint> points,
                  std::span<const uint8_t> nodeTypes, Rounding rounding) {
    switch (field.kind) {
        case FieldKind::point: return point(recordField<VectorPoint>(record, field.offset), rounding);
        case FieldKind::pair:
            return pointText(recordField<double>(record, field.offset),
                        recordField<double>(record, field.offset + sizeof(double)), rounding);
        case FieldKind::number: return number(recordField<double>(record, field.offset), rounding);
        case FieldKind::integer: return std::to_string(recordField<int32_t>(record, field.offset));
        case FieldKind::unsignedInteger: return std::to_string(recordField<uint32_t>(record, field.offset));
        case FieldKind::points: {
            std::string text;
            for (const VectorPoint& p : points) text += (text.empty() ? "" : " ") + point(p, rounding);
            return text;
        }
        case FieldKind::nodeTypes: {
            std::string text;
            for (uint8_t type : nodeTypes) text += (text.empty() ? "" : " ") + std::to_string(type);
            return text;
        }
    }
    return {};
}

int32_t NV_CALL collectHandle(void*, ObjectHandle* object, void* user) {
    static_cast<std::vector<ObjectHandle>*>(user)->push_back(*object);
    return 1;
}

}  // namespace

std::string pointText(double x, double y, Rounding rounding) {
    return "(" + number(x, rounding) + "," + number(y, rounding) + ")";
}

std::string objectText(int32_t layer, int32_t type, const unsigned char* record, std::span<const VectorPoint> points,
                       std::span<const uint8_t> nodeTypes, Rounding rounding) {
    std::string text = "layer" + std::to_string(layer) + " ";
    const ObjectTypeInfo* info = objectTypeInfo(type);
    if (!info) return text + "type " + std::to_string(type);
    text += info->name;
    for (const GeometryField& field : info->geometry()) {
        text += " " + std::string(field.key);
        const std::string shown = value(field, record, points, nodeTypes, rounding);
        if (!shown.empty()) text += " " + shown;
    }
    if (const auto rotation = recordField<double>(record, offsetof(ObjectHeader, rotation)); rotation != 0.0)
        text += " rotation " + number(rotation, rounding);
    text += pen(recordField<PenRecord>(record, info->pen));
    if (info->brush != 0) text += brush(recordField<BrushRecord>(record, info->brush));
    return text;
}

std::vector<std::string> drawingText(DrawingRecord* drawing, Rounding rounding) {
    std::vector<ObjectHandle> handles;
    vecEnumObjects(drawing, collectHandle, &handles, 0);
    std::vector<std::string> lines;
    for (const ObjectHandle& handle : handles) {
        alignas(8) unsigned char record[512] = {};
        if (vecGetObject(drawing, &handle, handle.type, record) != 1) {
            lines.push_back("layer" + std::to_string(handle.layer) + " unreadable " + std::to_string(handle.type));
            continue;
        }
        const ObjectTypeInfo* info = objectTypeInfo(handle.type);
        std::span<const VectorPoint> points;
        std::span<const uint8_t> nodeTypes;
        if (info && info->hasPoints) {
            const auto count = static_cast<size_t>(std::max(recordField<int32_t>(record, recordCountOffset), 0));
            if (const auto* list = recordField<const VectorPoint*>(record, recordPointsOffset)) points = {list, count};
            if (info->hasNodeTypes)
                if (const auto* types = recordField<const uint8_t*>(record, recordNodeTypesOffset))
                    nodeTypes = {types, count};
        }
        lines.push_back(objectText(handle.layer, handle.type, record, points, nodeTypes, rounding));
        vecFreeObject(handle.type, record);
    }
    return lines;
}

}  // namespace test_support

#include "support/object_text.h"

#include <cmath>
#include <cstdio>
#include <algorithm>
#include <cstring>

#include "host/nvvector/nvvector_host.h"
#include "kernels/stroke_outline.h"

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

namespace {

constexpr double degreesPerRadian = 180.0 / 3.14159265358979323846;

// A polygon whose points are a stroke outline (kernels/stroke_outline.h), as
// the stroke it stands for; empty for any other.
std::string strokeText(std::span<const VectorPoint> points, Rounding rounding) {
    const stroke_outline::StrokeOutline outline =
        stroke_outline::recogniseOutline(points.data(), static_cast<int32_t>(points.size()));
    if (outline.kind == stroke_outline::OutlineKind::segment) {
        const stroke_outline::SegmentStroke s = stroke_outline::segmentStroke(outline.segment);
        return " stroke from " + pointText(s.from.x, s.from.y, rounding) + " to " + pointText(s.to.x, s.to.y, rounding) +
               " width " + number(2 * s.halfWidth, rounding);
    }
    stroke_outline::ArcStroke s{};
    if (outline.kind != stroke_outline::OutlineKind::arc || !stroke_outline::arcStroke(outline.arc, &s)) return {};
    double start = std::atan2(s.startDirection.y, s.startDirection.x) * degreesPerRadian;
    if (start < 0) start += 360;
    return " arc stroke centre " + pointText(s.centre.x, s.centre.y, rounding) + " radius " +
           number(s.radius, rounding) + " start " + number(start, rounding) + " sweep " +
           number(s.sweep * degreesPerRadian, rounding) + " width " + number(2 * s.halfWidth, rounding);
}

}  // namespace

std::string objectText(int32_t layer, int32_t type, const unsigned char* record, std::span<const VectorPoint> points,
                       std::span<const uint8_t> nodeTypes, Rounding rounding) {
    std::string text = "layer" + std::to_string(layer) + " ";
    const ObjectTypeInfo* info = objectTypeInfo(type);
    if (!info) return text + "type " + std::to_string(type);
    text += info->name;
    const std::string stroke = type == OBJECT_POLYGON ? strokeText(points, rounding) : std::string();
    if (!stroke.empty()) {
        text += stroke;
        text += pen(recordField<PenRecord>(record, info->pen));
        return text + brush(recordField<BrushRecord>(record, info->brush));
    }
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

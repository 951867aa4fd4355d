// The drawing JSON that `dump` prints and `draw` reads: the names of the
// object types, shared by the printer and the reader.
#pragma once

#include <array>
#include <optional>
#include <string_view>

#include "kernels/object_types.h"

struct ObjectTypeName {
    ObjectType type;
    std::string_view name;
};

inline constexpr std::array<ObjectTypeName, 16> objectTypeNames{{
    {OBJECT_POINT, "point"},
    {OBJECT_LINE, "line"},
    {OBJECT_RECTANGLE, "rectangle"},
    {OBJECT_POLYLINE, "polyline"},
    {OBJECT_BEZIER, "bezier"},
    {OBJECT_POLYGON, "polygon"},
    {OBJECT_ELLIPSE, "ellipse"},
    {OBJECT_CIRCLE, "circle"},
    {OBJECT_ARC, "arc"},
    {OBJECT_ROUNDED_RECTANGLE, "roundedRectangle"},
    {OBJECT_PIE, "pie"},
    {OBJECT_CHORD, "chord"},
    {OBJECT_PATH, "path"},
    {OBJECT_STAR, "star"},
    {OBJECT_POLYBEZIER, "polybezier"},
    {OBJECT_CLOSED_POLYLINE, "closedPolyline"},
}};

inline std::optional<std::string_view> objectTypeName(int32_t type) {
    for (const auto& entry : objectTypeNames)
        if (entry.type == type) return entry.name;
    return std::nullopt;
}

inline std::optional<ObjectType> objectTypeFromName(std::string_view name) {
    for (const auto& entry : objectTypeNames)
        if (entry.name == name) return entry.type;
    return std::nullopt;
}

// Geometry fields of the kernel's own types:
//   roundedRectangle {"centre":[x,y],"halfSize":[w,h],"cornerRadius":r}
//   star {"centre":[x,y],"tips":n,"outerRadius":r,"innerRadius":r,"flags":f}
//   polybezier, closedPolyline {"points":[[x,y],...]}

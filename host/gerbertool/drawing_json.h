// The drawing JSON that `dump` prints and `draw` reads. An object is its
// "type" (the name in the vector kernel's object type table), the geometry
// fields that table lists under their keys, "pen", "brush" where the type has
// one, and "rotation" where it is not 0. For the kernel's own types:
//   roundedRectangle {"centre":[x,y],"halfSize":[w,h],"cornerRadius":r}
//   star {"centre":[x,y],"tips":n,"outerRadius":r,"innerRadius":r,"flags":f}
//   polybezier, closedPolyline {"points":[[x,y],...]}
#pragma once

#include <cstddef>
#include <cstdint>

#include "host/nvvector/nvvector_host.h"

// Reads one object back and hands what the drawing JSON prints of it, after
// its type, to `sink` in order: sink.field(field, record) for each geometry
// field, sink.pen(pen), sink.brush(brush) where the type has one, and
// sink.rotation(degrees) where it is not 0. An object the kernel cannot give
// back hands nothing.
template <typename Sink>
void readObjectFields(DrawingRecord* drawing, const ObjectHandle& handle, Sink& sink) {
    const int32_t type = handle.type;
    const int32_t readAs = type == OBJECT_CHORD ? OBJECT_PIE : type;
    alignas(8) unsigned char buffer[512] = {};
    if (vecGetObject(drawing, &handle, readAs, buffer) != 1) return;
    if (const ObjectTypeInfo* info = objectTypeInfo(type)) {
        for (const GeometryField& field : info->geometry()) sink.field(field, buffer);
        sink.pen(recordField<PenRecord>(buffer, info->pen));
        if (info->brush != 0) sink.brush(recordField<BrushRecord>(buffer, info->brush));
    }
    if (const auto rotation = recordField<double>(buffer, offsetof(ObjectHeader, rotation)); rotation != 0.0)
        sink.rotation(rotation);
    vecFreeObject(readAs, buffer);
}

// A shift of the whole drawing, object by object, through the vector
// kernel's enumeration, read-back and rewrite of objects.
#include "builder/drawing_shift.h"

#include "kernels/object_types.h"
#include "kernels/result_codes.h"
#include "kernels/stroke_outline.h"

namespace {

// The records the builder makes, as vecGetObject fills them.
union DrawnRecord {
    ObjectHeader header;
    LineRecord line;
    RectangleRecord rectangle;
    PolygonRecord polygon;
    CircleRecord circle;
    ArcRecord arc;
    ChordRecord chord;
    uint8_t bytes[384];
};

void shiftPoint(VectorPoint* point, double dx, double dy) {
    point->x += dx;
    point->y += dy;
}

struct Shift {
    DrawingRecord* drawing;
    double dx;
    double dy;
};

stroke_outline::Point shifted(stroke_outline::Point point, const Shift* shift) {
    return {point.x + shift->dx, point.y + shift->dy};
}

// A stroke's outline moves as its stroke: its anchors shifted and every
// other point made again from them, so that it stays exactly the outline
// the writer and the kernel recognise. False, with the points unchanged,
// where the polygon is no outline or the shifted anchors make none.
bool shiftStrokeOutline(VectorPoint* points, int32_t count, const Shift* shift) {
    stroke_outline::StrokeOutline outline = stroke_outline::recogniseOutline(points, count);
    const auto any = [](int32_t, stroke_outline::Point) { return true; };
    if (outline.kind == stroke_outline::OutlineKind::segment) {
        stroke_outline::SegmentOutline& o = outline.segment;
        o.endRight = shifted(o.endRight, shift);
        o.endLeft = shifted(o.endLeft, shift);
        o.startLeft = shifted(o.startLeft, shift);
        return stroke_outline::visitSegmentOutline(o, any) && stroke_outline::writeSegmentOutline(o, points);
    }
    if (outline.kind == stroke_outline::OutlineKind::arc) {
        stroke_outline::ArcOutline& o = outline.arc;
        o.outerStart = shifted(o.outerStart, shift);
        o.innerStart = shifted(o.innerStart, shift);
        o.third = shifted(o.third, shift);
        return stroke_outline::visitArcOutline(o, any) && stroke_outline::writeArcOutline(o, points);
    }
    return false;
}

int32_t NV_CALL shiftObject(void*, ObjectHandle* object, void* user) {
    const Shift* shift = static_cast<const Shift*>(user);
    const int32_t type = object->type;
    if (type != OBJECT_LINE && type != OBJECT_RECTANGLE && type != OBJECT_POLYGON && type != OBJECT_CIRCLE &&
        type != OBJECT_ARC && type != OBJECT_CHORD)
        return resultOk;
    DrawnRecord record = {};
    const int32_t read = vecGetObject(shift->drawing, object, type, &record);
    if (read != resultOk) return read;
    switch (type) {
    case OBJECT_LINE:
        shiftPoint(&record.line.start, shift->dx, shift->dy);
        shiftPoint(&record.line.end, shift->dx, shift->dy);
        break;
    case OBJECT_RECTANGLE:
        shiftPoint(&record.rectangle.corner1, shift->dx, shift->dy);
        shiftPoint(&record.rectangle.corner2, shift->dx, shift->dy);
        break;
    case OBJECT_POLYGON:
        if (record.polygon.points != nullptr && shiftStrokeOutline(record.polygon.points, record.polygon.count, shift))
            break;
        for (int32_t k = 0; k < record.polygon.count && record.polygon.points != nullptr; ++k)
            shiftPoint(&record.polygon.points[k], shift->dx, shift->dy);
        break;
    case OBJECT_CIRCLE:
        shiftPoint(&record.circle.centre, shift->dx, shift->dy);
        break;
    case OBJECT_ARC:
        shiftPoint(&record.arc.centre, shift->dx, shift->dy);
        break;
    default:
        shiftPoint(&record.chord.centre, shift->dx, shift->dy);
        break;
    }
    const int32_t written = vecSetObject(shift->drawing, object, type, &record);
    vecFreeObject(type, &record);
    return written;
}

}  // namespace

int32_t shiftDrawing(DrawingRecord* drawing, double dx, double dy) {
    Shift shift = {drawing, dx, dy};
    return vecEnumObjects(drawing, shiftObject, &shift, 0);
}

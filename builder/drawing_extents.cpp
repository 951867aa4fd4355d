// Extents of drawn objects and shifts of the whole drawing, through the
// vector kernel's enumeration and read-back of objects.
#include "builder/drawing_extents.h"

#include <cmath>
#include <utility>

#include "kernels/object_types.h"
#include "kernels/portable_math.h"
#include "kernels/stroke_outline.h"
#include "kernels/result_codes.h"

namespace {

constexpr double radiansPerDegree = 3.14159265358979323846 / 180.0;
constexpr double quarterTurn = 90.0;
constexpr double fullTurn = 360.0;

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

void include(Extents* extents, double x, double y, double margin) {
    if (!std::isfinite(x) || !std::isfinite(y)) return;
    if (extents->empty == 1) {
        *extents = Extents{x - margin, y - margin, x + margin, y + margin, 0};
        return;
    }
    if (x - margin < extents->left) extents->left = x - margin;
    if (y - margin < extents->bottom) extents->bottom = y - margin;
    if (x + margin > extents->right) extents->right = x + margin;
    if (y + margin > extents->top) extents->top = y + margin;
}

double halfPen(const PenRecord* pen) { return std::fabs(static_cast<double>(pen->widthA)) * 0.5; }

// A circular arc's ends and the ends of its axes that it passes through.
void includeArc(Extents* extents, const VectorPoint& centre, double radius, double start, double sweep,
                double margin) {
    const double r = std::fabs(radius);
    if (!(std::fabs(sweep) < fullTurn)) {
        include(extents, centre.x - r, centre.y - r, margin);
        include(extents, centre.x + r, centre.y + r, margin);
        return;
    }
    const double from = sweep < 0.0 ? start + sweep : start;
    const double to = from + std::fabs(sweep);
    for (const double angle : {from, to}) {
        const portable::SinCos turn = portable::sinCos(angle * radiansPerDegree);
        include(extents, centre.x + r * turn.cos, centre.y + r * turn.sin, margin);
    }
    const double offAxes[4][2] = {{1.0, 0.0}, {0.0, 1.0}, {-1.0, 0.0}, {0.0, -1.0}};
    double axis = std::ceil(from / quarterTurn) * quarterTurn;
    for (int32_t k = 0; k < 4 && axis <= to; ++k, axis += quarterTurn) {
        const int32_t quadrant = static_cast<int32_t>(std::fmod(std::fmod(axis / quarterTurn, 4.0) + 4.0, 4.0));
        include(extents, centre.x + r * offAxes[quadrant][0], centre.y + r * offAxes[quadrant][1], margin);
    }
}

void includeRectangle(Extents* extents, const RectangleRecord& r) {
    const double cx = (r.corner1.x + r.corner2.x) * 0.5;
    const double cy = (r.corner1.y + r.corner2.y) * 0.5;
    const double hx = (r.corner2.x - r.corner1.x) * 0.5;
    const double hy = (r.corner2.y - r.corner1.y) * 0.5;
    const portable::SinCos turn = portable::sinCos(r.header.rotation * radiansPerDegree);
    const double margin = halfPen(&r.pen);
    for (const double sx : {-1.0, 1.0}) {
        for (const double sy : {-1.0, 1.0}) {
            const double x = sx * hx;
            const double y = sy * hy;
            include(extents, cx + x * turn.cos - y * turn.sin, cy + x * turn.sin + y * turn.cos, margin);
        }
    }
}

int32_t NV_CALL measureObject(void*, ObjectHandle* object, void* user) {
    const auto* measure = static_cast<const std::pair<DrawingRecord*, Extents*>*>(user);
    return includeObject(measure->first, object, measure->second);
}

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

int32_t includeObject(DrawingRecord* drawing, const ObjectHandle* object, Extents* extents) {
    const int32_t type = object->type;
    if (type != OBJECT_LINE && type != OBJECT_RECTANGLE && type != OBJECT_POLYGON && type != OBJECT_CIRCLE &&
        type != OBJECT_ARC && type != OBJECT_CHORD)
        return resultOk;
    DrawnRecord record = {};
    const int32_t read = vecGetObject(drawing, object, type, &record);
    if (read != resultOk) return read;
    switch (type) {
    case OBJECT_LINE:
        include(extents, record.line.start.x, record.line.start.y, halfPen(&record.line.pen));
        include(extents, record.line.end.x, record.line.end.y, halfPen(&record.line.pen));
        break;
    case OBJECT_RECTANGLE:
        includeRectangle(extents, record.rectangle);
        break;
    case OBJECT_POLYGON:
        for (int32_t k = 0; k < record.polygon.count && record.polygon.points != nullptr; ++k)
            include(extents, record.polygon.points[k].x, record.polygon.points[k].y, halfPen(&record.polygon.pen));
        break;
    case OBJECT_CIRCLE: {
        const double r = std::fabs(record.circle.radius) + halfPen(&record.circle.pen);
        include(extents, record.circle.centre.x, record.circle.centre.y, r);
        break;
    }
    case OBJECT_ARC:
        includeArc(extents, record.arc.centre, record.arc.radius, record.arc.start, record.arc.sweep,
                   halfPen(&record.arc.pen));
        break;
    default:
        includeArc(extents, record.chord.centre, record.chord.radius, record.chord.start, record.chord.sweep,
                   halfPen(&record.chord.pen));
        break;
    }
    vecFreeObject(type, &record);
    return resultOk;
}

int32_t measureDrawing(DrawingRecord* drawing, Extents* extents) {
    *extents = Extents{0.0, 0.0, 0.0, 0.0, 1};
    std::pair<DrawingRecord*, Extents*> measure = {drawing, extents};
    return vecEnumObjects(drawing, measureObject, &measure, 0);
}

int32_t shiftDrawing(DrawingRecord* drawing, double dx, double dy) {
    Shift shift = {drawing, dx, dy};
    return vecEnumObjects(drawing, shiftObject, &shift, 0);
}

// Rotation of objects and the extents of objects and drawings.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <vector>

#include "host/nvvector/geometry.h"
#include "host/nvvector/nvvector_host.h"
#include "host/nvvector/store.h"
#include "kernels/portable_math.h"

namespace nvvector {

SinCos sinCosDegrees(double degrees) {
    // Quarter turns are exact, so that a rectangle turned by 90 degrees keeps
    // its corners on whole coordinates.
    const double turns = degrees / 90.0;
    if (std::isfinite(turns) && turns == std::floor(turns)) {
        switch (static_cast<int>(std::fmod(turns, 4.0) + 4.0) % 4) {
            case 0: return {0.0, 1.0};
            case 1: return {1.0, 0.0};
            case 2: return {0.0, -1.0};
            default: return {-1.0, 0.0};
        }
    }
    const double radians = degrees * (std::numbers::pi / 180.0);
    const portable::SinCos turn = portable::sinCos(radians);
    return {turn.sin, turn.cos};
}

void rotateAbout(VectorPoint& point, double cx, double cy, SinCos turn) {
    const double dx = point.x - cx;
    const double dy = point.y - cy;
    point.x = cx + dx * turn.cos - dy * turn.sin;
    point.y = cy + dx * turn.sin + dy * turn.cos;
}

void Extents::add(double x, double y) {
    if (!std::isfinite(x) || !std::isfinite(y)) return;
    if (empty) {
        minX = maxX = x;
        minY = maxY = y;
        empty = false;
        return;
    }
    minX = std::min(minX, x);
    maxX = std::max(maxX, x);
    minY = std::min(minY, y);
    maxY = std::max(maxY, y);
}

void Extents::add(const Extents& other) {
    if (other.empty) return;
    add(other.minX, other.minY);
    add(other.maxX, other.maxY);
}

void Extents::grow(double margin) {
    if (empty || !(margin > 0.0)) return;
    minX -= margin;
    minY -= margin;
    maxX += margin;
    maxY += margin;
}

namespace {

void addBox(Extents& extents, double cx, double cy, double halfX, double halfY) {
    extents.add(cx - halfX, cy - halfY);
    extents.add(cx + halfX, cy + halfY);
}

void addPoints(Extents& extents, const VectorPoint* points, int32_t count) {
    for (int32_t i = 0; i < count; ++i) extents.add(points[i].x, points[i].y);
}

void addPointAt(Extents& extents, double cx, double cy, double radius, double degrees) {
    const SinCos at = sinCosDegrees(degrees);
    extents.add(cx + radius * at.cos, cy + radius * at.sin);
}

// The swept part of a circle: its two ends and every axis point in between.
void addArc(Extents& extents, double cx, double cy, double radius, double start, double sweep) {
    if (!(std::fabs(sweep) < 360.0) || !std::isfinite(start)) {
        addBox(extents, cx, cy, std::fabs(radius), std::fabs(radius));
        return;
    }
    double from = std::fmod(sweep >= 0.0 ? start : start + sweep, 360.0);
    const double to = from + std::fabs(sweep);
    addPointAt(extents, cx, cy, radius, from);
    addPointAt(extents, cx, cy, radius, to);
    for (double quarter = std::ceil(from / 90.0) * 90.0; quarter <= to; quarter += 90.0)
        addPointAt(extents, cx, cy, radius, quarter);
}

void addRotatedBox(Extents& extents, double cx, double cy, double halfX, double halfY, double degrees) {
    const SinCos turn = sinCosDegrees(degrees);
    const double c = std::fabs(turn.cos), s = std::fabs(turn.sin);
    addBox(extents, cx, cy, halfX * c + halfY * s, halfX * s + halfY * c);
}

// The box of the round shape a stroke outline stands for: its centre line's
// box grown by half the pen.
Extents outlineExtents(const stroke_outline::StrokeOutline& outline) {
    Extents extents;
    if (outline.kind == stroke_outline::OutlineKind::segment) {
        const stroke_outline::SegmentStroke s = stroke_outline::segmentStroke(outline.segment);
        extents.add(s.from.x, s.from.y);
        extents.add(s.to.x, s.to.y);
        extents.grow(s.halfWidth);
        return extents;
    }
    stroke_outline::ArcStroke s{};
    if (!stroke_outline::arcStroke(outline.arc, &s)) return extents;
    const double start = portable::atan2(s.startDirection.y, s.startDirection.x) * (180.0 / std::numbers::pi);
    addArc(extents, s.centre.x, s.centre.y, s.radius, start, s.sweep * (180.0 / std::numbers::pi));
    extents.grow(s.halfWidth);
    return extents;
}

Extents geometryExtents(const ObjectView& object) {
    if (object.outline.kind != stroke_outline::OutlineKind::none) return outlineExtents(object.outline);
    Extents extents;
    const unsigned char* bytes = object.record;
    switch (object.type) {
        case OBJECT_POINT: {
            const auto r = loadRecord<PointRecord>(bytes);
            extents.add(r.point.x, r.point.y);
            break;
        }
        case OBJECT_LINE: {
            const auto r = loadRecord<LineRecord>(bytes);
            extents.add(r.start.x, r.start.y);
            extents.add(r.end.x, r.end.y);
            break;
        }
        case OBJECT_RECTANGLE: {
            const auto r = loadRecord<RectangleRecord>(bytes);
            addRotatedBox(extents, (r.corner1.x + r.corner2.x) / 2, (r.corner1.y + r.corner2.y) / 2,
                          std::fabs(r.corner2.x - r.corner1.x) / 2, std::fabs(r.corner2.y - r.corner1.y) / 2,
                          r.header.rotation);
            break;
        }
        case OBJECT_ELLIPSE: {
            const auto r = loadRecord<EllipseRecord>(bytes);
            const SinCos turn = sinCosDegrees(r.header.rotation);
            const double ax = r.radiusX * turn.cos, ay = r.radiusX * turn.sin;
            const double bx = r.radiusY * turn.sin, by = r.radiusY * turn.cos;
            addBox(extents, r.centre.x, r.centre.y, portable::hypot(ax, bx), portable::hypot(ay, by));
            break;
        }
        case OBJECT_CIRCLE: {
            const auto r = loadRecord<CircleRecord>(bytes);
            addBox(extents, r.centre.x, r.centre.y, std::fabs(r.radius), std::fabs(r.radius));
            break;
        }
        case OBJECT_ARC: {
            const auto r = loadRecord<ArcRecord>(bytes);
            addArc(extents, r.centre.x, r.centre.y, r.radius, r.start, r.sweep);
            break;
        }
        case OBJECT_PIE:
        case OBJECT_CHORD: {
            const auto r = loadRecord<ChordRecord>(bytes);
            addArc(extents, r.centre.x, r.centre.y, r.radius, r.start, r.sweep);
            if (object.type == OBJECT_PIE) extents.add(r.centre.x, r.centre.y);
            break;
        }
        case OBJECT_ROUNDED_RECTANGLE: {
            // The straight part of the box turned, plus the corner radius all round.
            const auto r = loadRecord<RoundedRectangleRecord>(bytes);
            const double corner = cornerRadiusOf(r);
            addRotatedBox(extents, r.centre.x, r.centre.y, std::fabs(r.halfWidth) - corner,
                          std::fabs(r.halfHeight) - corner, r.header.rotation);
            extents.grow(corner);
            break;
        }
        case OBJECT_STAR: {
            const auto r = loadRecord<StarRecord>(bytes);
            const SinCos turn = sinCosDegrees(r.header.rotation);
            forEachStarCorner(r, [&](int64_t, double x, double y) {
                VectorPoint corner{x, y, 0.0, 0};
                rotateAbout(corner, r.centre.x, r.centre.y, turn);
                extents.add(corner.x, corner.y);
            });
            break;
        }
        default:
            // Point arrays; Bezier curves lie inside their control points.
            addPoints(extents, object.points, object.count);
            break;
    }
    return extents;
}

}  // namespace

Extents objectExtents(const ObjectView& object) {
    Extents extents = geometryExtents(object);
    const RecordLayout& layout = layoutOf(object.type);
    const auto pen = loadRecord<PenRecord>(object.record + layout.pen);
    extents.grow(std::fabs(static_cast<double>(pen.widthA)) / 2.0);
    return extents;
}

Extents drawingExtents(const DrawingStore& store) {
    Extents extents;
    forEachObject(store, [&](const ObjectView& object) { extents.add(objectExtents(object)); });
    return extents;
}

}  // namespace nvvector

using namespace nvvector;

namespace {

template <typename Record>
void storeRecord(unsigned char* bytes, const Record& record) {
    std::memcpy(bytes, &record, sizeof record);
}

VectorPoint meanPoint(const VectorPoint* points, int32_t count) {
    VectorPoint mean{};
    if (count <= 0) return mean;
    for (int32_t i = 0; i < count; ++i) {
        mean.x += points[i].x;
        mean.y += points[i].y;
    }
    mean.x /= count;
    mean.y /= count;
    return mean;
}

// The centroid of the area the points enclose; their mean when they enclose none.
VectorPoint areaCentroid(const VectorPoint* points, int32_t count) {
    if (count < 3) return meanPoint(points, count);
    // Relative to the first point, which keeps the products small.
    const double ox = points[0].x;
    const double oy = points[0].y;
    double twiceArea = 0.0, sx = 0.0, sy = 0.0, span = 0.0;
    for (int32_t i = 0; i < count; ++i) {
        const double x0 = points[i].x - ox, y0 = points[i].y - oy;
        const double x1 = points[(i + 1) % count].x - ox, y1 = points[(i + 1) % count].y - oy;
        const double cross = x0 * y1 - x1 * y0;
        twiceArea += cross;
        sx += (x0 + x1) * cross;
        sy += (y0 + y1) * cross;
        span = std::max({span, std::fabs(x0), std::fabs(y0)});
    }
    // Collinear points leave only rounding noise as area.
    if (!(std::fabs(twiceArea) > 1e-12 * span * span)) return meanPoint(points, count);
    VectorPoint centroid{};
    centroid.x = ox + sx / (3.0 * twiceArea);
    centroid.y = oy + sy / (3.0 * twiceArea);
    return centroid;
}

void turnPoints(VectorPoint* points, int32_t count, const VectorPoint& about, SinCos turn) {
    for (int32_t i = 0; i < count; ++i) rotateAbout(points[i], about.x, about.y, turn);
}

// Moves a shape's centre about the caller's centre, when one is given.
void turnCentre(VectorPoint& shapeCentre, const VectorPoint* about, SinCos turn) {
    if (about) rotateAbout(shapeCentre, about->x, about->y, turn);
}

// A shape drawn about its centre keeps its outline and carries the angle; only
// its centre moves when another centre of rotation is given.
template <typename Record>
void turnCarriedShape(unsigned char* bytes, const VectorPoint* centre, SinCos turn, double angle) {
    auto r = loadRecord<Record>(bytes);
    turnCentre(r.centre, centre, turn);
    r.header.rotation += angle;
    storeRecord(bytes, r);
}

}  // namespace

extern "C" {

// Lines and point arrays turn their points; rectangles, ellipses, rounded
// rectangles and stars keep their geometry and add the angle to the rotation
// they carry; arcs, pies and chords add it to their start; a circle only
// moves. Without a centre an object turns about its own: a line's midpoint,
// the area centroid of a polygon or closed polyline, the mean of the points
// of other point arrays, the centre of every other shape. The mode is not
// looked at.
NV_EXPORT int32_t NV_CALL vecRotateObject(DrawingRecord* drawing, const VectorPoint* rotation,
                                          const ObjectHandle* handle, const VectorPoint* centre, int32_t) {
    DrawingStore* store = storeOf(drawing);
    const StoredObject* object = store ? findObject(*store, handle) : nullptr;
    if (!object || !rotation) return resultUnusable;
    const double angle = rotation->z;
    const SinCos turn = sinCosDegrees(angle);
    StoredObject& stored = store->layers[static_cast<size_t>(handle->layer)].objects[static_cast<size_t>(handle->index)];
    // Shapes turn a copy of their record, written back below; point arrays
    // turn in place.
    RecordBuffer buffer;
    const ObjectView view = viewOf(*store, stored, buffer);
    unsigned char* bytes = buffer.bytes;
    const int32_t count = view.count;
    // A stroke outline's points are turned as a copy, and kept as any
    // polygon's when they are no outline any more.
    const bool outline = view.outline.kind != stroke_outline::OutlineKind::none;
    std::vector<VectorPoint> turned;
    if (outline) {
        const int32_t copied = guarded([&] {
            viewPoints(view, turned);
            return resultOk;
        });
        if (copied != resultOk) return copied;
    }
    VectorPoint* points = outline ? turned.data() : count > 0 ? const_cast<VectorPoint*>(view.points) : nullptr;

    switch (object->type) {
        case OBJECT_POINT: {
            auto r = loadRecord<PointRecord>(bytes);
            turnCentre(r.point, centre, turn);
            storeRecord(bytes, r);
            break;
        }
        case OBJECT_LINE: {
            auto r = loadRecord<LineRecord>(bytes);
            VectorPoint about{};
            about.x = (r.start.x + r.end.x) / 2;
            about.y = (r.start.y + r.end.y) / 2;
            if (centre) about = *centre;
            rotateAbout(r.start, about.x, about.y, turn);
            rotateAbout(r.end, about.x, about.y, turn);
            storeRecord(bytes, r);
            break;
        }
        case OBJECT_RECTANGLE: {
            auto r = loadRecord<RectangleRecord>(bytes);
            VectorPoint middle{};
            middle.x = (r.corner1.x + r.corner2.x) / 2;
            middle.y = (r.corner1.y + r.corner2.y) / 2;
            VectorPoint moved = middle;
            turnCentre(moved, centre, turn);
            const double dx = moved.x - middle.x, dy = moved.y - middle.y;
            r.corner1.x += dx;
            r.corner1.y += dy;
            r.corner2.x += dx;
            r.corner2.y += dy;
            r.header.rotation += angle;
            storeRecord(bytes, r);
            break;
        }
        case OBJECT_ELLIPSE:
            turnCarriedShape<EllipseRecord>(bytes, centre, turn, angle);
            break;
        case OBJECT_ROUNDED_RECTANGLE:
            turnCarriedShape<RoundedRectangleRecord>(bytes, centre, turn, angle);
            break;
        case OBJECT_STAR:
            turnCarriedShape<StarRecord>(bytes, centre, turn, angle);
            break;
        case OBJECT_CIRCLE: {
            auto r = loadRecord<CircleRecord>(bytes);
            turnCentre(r.centre, centre, turn);
            storeRecord(bytes, r);
            break;
        }
        case OBJECT_ARC: {
            auto r = loadRecord<ArcRecord>(bytes);
            turnCentre(r.centre, centre, turn);
            r.start += angle;
            storeRecord(bytes, r);
            break;
        }
        case OBJECT_PIE:
        case OBJECT_CHORD: {
            auto r = loadRecord<ChordRecord>(bytes);
            turnCentre(r.centre, centre, turn);
            r.start += angle;
            storeRecord(bytes, r);
            break;
        }
        case OBJECT_POLYGON:
        case OBJECT_CLOSED_POLYLINE:
            turnPoints(points, count, centre ? *centre : areaCentroid(points, count), turn);
            break;
        default:
            turnPoints(points, count, centre ? *centre : meanPoint(points, count), turn);
            break;
    }
    store->paths.erase(pathKey(handle->layer, handle->index));
    if (outline) {
        return guarded([&] {
            restoreObject(*store, stored, bytes, points, nullptr, count);
            return resultOk;
        });
    }
    if (layoutOf(stored.type).hasPoints) return resultOk;
    return guarded([&] {
        restoreObject(*store, stored, bytes, nullptr, nullptr, 0);
        return resultOk;
    });
}

NV_EXPORT int32_t NV_CALL vecGetExtents(const DrawingRecord* drawing, double* minX, double* minY, double* maxX,
                                        double* maxY) {
    const DrawingStore* store = storeOf(drawing);
    if (!store) return 0;
    const Extents extents = drawingExtents(*store);
    if (extents.empty) return 0;
    if (minX) *minX = extents.minX;
    if (minY) *minY = extents.minY;
    if (maxX) *maxX = extents.maxX;
    if (maxY) *maxY = extents.maxY;
    return 1;
}

}  // extern "C"

// A negative image: a field of the dark colour over the image's area, the
// extents of everything the file draws, beneath every object, as gerbv draws
// it. The field's layer is the drawing's first, made when the file asks for
// the negative image before it draws anything; its rectangle is added at the
// end of the file, once the extents are known.
#include <cmath>
#include <cstring>

#include "builder/shapes.h"
#include "kernels/object_types.h"
#include "kernels/portable_math.h"
#include "kernels/result_codes.h"

namespace {

constexpr double degreesPerRadian = 180.0 / 3.14159265358979323846;
constexpr double quarterTurn = 90.0;
constexpr double fullTurn = 360.0;

struct Extents {
    double minX, minY, maxX, maxY;
    bool any;
};

void include(Extents* e, double x, double y) {
    if (!std::isfinite(x) || !std::isfinite(y)) return;
    if (!e->any) {
        *e = Extents{x, y, x, y, true};
        return;
    }
    if (x < e->minX) e->minX = x;
    if (y < e->minY) e->minY = y;
    if (x > e->maxX) e->maxX = x;
    if (y > e->maxY) e->maxY = y;
}

// The point at the angle (degrees) on the circle.
void includeAt(Extents* e, const VectorPoint& centre, double radius, double degrees) {
    const portable::SinCos t = portable::sinCos(degrees / degreesPerRadian);
    include(e, centre.x + radius * t.cos, centre.y + radius * t.sin);
}

// An arc's ends and the points where it crosses the axes through its centre,
// grown by the pen's half width.
void includeArc(Extents* e, const VectorPoint& centre, double radius, double start, double sweep, double reach) {
    Extents arc = {};
    includeAt(&arc, centre, radius, start);
    includeAt(&arc, centre, radius, start + sweep);
    if (std::fabs(sweep) >= fullTurn) {
        include(&arc, centre.x - radius, centre.y - radius);
        include(&arc, centre.x + radius, centre.y + radius);
    } else {
        const double from = sweep >= 0.0 ? start : start + sweep;
        const double span = std::fabs(sweep);
        double axis = std::ceil(from / quarterTurn) * quarterTurn;
        for (int32_t k = 0; k < 4 && axis <= from + span; ++k, axis += quarterTurn) includeAt(&arc, centre, radius, axis);
    }
    if (!arc.any) return;
    include(e, arc.minX - reach, arc.minY - reach);
    include(e, arc.maxX + reach, arc.maxY + reach);
}

void includePoints(Extents* e, const VectorPoint* points, int32_t count) {
    for (int32_t i = 0; points != nullptr && i < count; ++i) include(e, points[i].x, points[i].y);
}

// The buffer vecGetObject fills, large enough for every record read here.
union ReadRecord {
    ObjectHeader header;
    LineRecord line;
    RectangleRecord rectangle;
    PolygonRecord polygon;
    CircleRecord circle;
    ArcRecord arc;
    ChordRecord chord;
    uint8_t bytes[384];
};

struct Walk {
    DrawingRecord* drawing;
    Extents extents;
};

void includeObject(Extents* e, int32_t type, const ReadRecord& r) {
    switch (type) {
    case OBJECT_LINE: {
        const double reach = std::fabs(static_cast<double>(r.line.pen.widthA)) * 0.5;
        include(e, (r.line.start.x < r.line.end.x ? r.line.start.x : r.line.end.x) - reach,
                (r.line.start.y < r.line.end.y ? r.line.start.y : r.line.end.y) - reach);
        include(e, (r.line.start.x > r.line.end.x ? r.line.start.x : r.line.end.x) + reach,
                (r.line.start.y > r.line.end.y ? r.line.start.y : r.line.end.y) + reach);
        return;
    }
    case OBJECT_RECTANGLE: {
        // Its corners turned about its centre by the rotation it carries.
        const RectangleRecord& q = r.rectangle;
        const double cx = (q.corner1.x + q.corner2.x) * 0.5;
        const double cy = (q.corner1.y + q.corner2.y) * 0.5;
        const double hx = std::fabs(q.corner2.x - q.corner1.x) * 0.5;
        const double hy = std::fabs(q.corner2.y - q.corner1.y) * 0.5;
        const portable::SinCos t = portable::sinCos(q.header.rotation / degreesPerRadian);
        const double ex = std::fabs(hx * t.cos) + std::fabs(hy * t.sin);
        const double ey = std::fabs(hx * t.sin) + std::fabs(hy * t.cos);
        include(e, cx - ex, cy - ey);
        include(e, cx + ex, cy + ey);
        return;
    }
    case OBJECT_POLYGON: includePoints(e, r.polygon.points, r.polygon.count); return;
    case OBJECT_CIRCLE:
        include(e, r.circle.centre.x - r.circle.radius, r.circle.centre.y - r.circle.radius);
        include(e, r.circle.centre.x + r.circle.radius, r.circle.centre.y + r.circle.radius);
        return;
    case OBJECT_ARC:
        includeArc(e, r.arc.centre, r.arc.radius, r.arc.start, r.arc.sweep,
                   std::fabs(static_cast<double>(r.arc.pen.widthA)) * 0.5);
        return;
    case OBJECT_CHORD:
    case OBJECT_PIE: includeArc(e, r.chord.centre, r.chord.radius, r.chord.start, r.chord.sweep, 0.0); return;
    default: return;
    }
}

int32_t NV_CALL includeEach(void* /*unused*/, ObjectHandle* object, void* user) {
    auto* walk = static_cast<Walk*>(user);
    const int32_t type = object->type;
    const bool known = type == OBJECT_LINE || type == OBJECT_RECTANGLE || type == OBJECT_POLYGON ||
                       type == OBJECT_CIRCLE || type == OBJECT_ARC || type == OBJECT_CHORD || type == OBJECT_PIE;
    if (!known) return resultOk;
    ReadRecord record;
    std::memset(&record, 0, sizeof record);
    const int32_t read = vecGetObject(walk->drawing, object, type, &record);
    if (read != resultOk) return read;
    includeObject(&walk->extents, type, record);
    vecFreeObject(type, &record);
    return resultOk;
}

}  // namespace

int32_t prepareImageArea(BuildState* builder) {
    // Only a negative image asked for before anything is drawn gets a field
    // beneath everything; a later one changes the colours of what follows.
    if (builder->imagePolarity != imageNegative || builder->drawnSomething == 1 || builder->hasImageLayer == 1 ||
        builder->emitObjects != 1)
        return resultOk;
    const int32_t made = createActiveLayer(builder->drawing);
    if (made != resultOk) return made;
    vecGetActiveLayer(builder->drawing, &builder->imageLayer);
    builder->hasImageLayer = 1;
    // What the file draws goes to a layer above the field's.
    return createActiveLayer(builder->drawing);
}

int32_t finishImageArea(BuildState* builder) {
    if (builder->hasImageLayer != 1 || builder->imagePolarity != imageNegative || builder->drawnSomething != 1)
        return resultOk;
    Walk walk = {builder->drawing, {}};
    const int32_t walked = vecEnumObjects(builder->drawing, includeEach, &walk, 0);
    if (walked != resultOk) return walked;
    if (!walk.extents.any) return resultOk;
    LayerHandle active = {};
    const bool hadActive = vecGetActiveLayer(builder->drawing, &active) == resultOk;
    vecSetActiveLayer(builder->drawing, &builder->imageLayer);
    const Extents& e = walk.extents;
    const int32_t added = addRectangle(builder->drawing, e.minX, e.minY, e.maxX, e.maxY, 0.0, 1);
    if (hadActive) vecSetActiveLayer(builder->drawing, &active);
    return added;
}

// Region contours: the points that draws and arcs collect between G36 and
// G37, and the filled polygon they close into.
#include <cmath>
#include <cstring>

#include "builder/block_size.h"
#include "builder/budget.h"
#include "builder/extents.h"
#include "builder/flattening.h"
#include "builder/shapes.h"
#include "kernels/nvimage.h"
#include "kernels/portable_math.h"
#include "kernels/result_codes.h"

namespace {

constexpr int32_t contourGrowthPoints = 20;  // the first room of a contour; it doubles
constexpr int32_t contourGrowthBytes = contourGrowthPoints * pointBytes;  // 560

VectorPoint contourPoint(double x, double y) {
    VectorPoint point = {};
    point.x = x;
    point.y = y;
    return point;
}

// Opens a contour at the point: 1, or -1 when out of memory. A description
// takes no block and only counts the points.
int32_t openContour(RegionBuffer* region, int32_t emitObjects, PlanePoint start) {
    region->count = 1;
    region->contourOpen = 1;
    region->extents = BuildExtents{};
    extendBox(&region->extents, start.x, start.y);
    if (emitObjects != 1) {
        region->capacityBytes = 0;
        region->points = nullptr;
        return resultOk;
    }
    region->capacityBytes = contourGrowthBytes;
    region->points = static_cast<VectorPoint*>(krnAlloc(contourGrowthBytes));
    if (region->points == nullptr) {
        region->contourOpen = 0;
        region->count = 0;
        return resultOutOfMemory;
    }
    std::memset(region->points, 0, contourGrowthBytes);
    region->points[0] = contourPoint(start.x, start.y);
    return resultOk;
}

// Appends a point to the open contour, growing its block when full: 1, or -1
// when out of memory (the contour is then dropped and no longer open).
int32_t appendContourPoint(RegionBuffer* region, double x, double y) {
    // An open contour without points is a description's: it only counts.
    if (region->points == nullptr) {
        if (region->count < INT32_MAX) region->count += 1;
        return resultOk;
    }
    region->points[region->count] = contourPoint(x, y);
    region->count += 1;
    if (region->count < region->capacityBytes / static_cast<int32_t>(pointBytes)) return resultOk;
    // The capacity doubles, so that a long contour costs linear time in
    // copying; one that would pass INT32_MAX is refused like a failed growth.
    void* grown = nullptr;
    const int32_t oldBytes = region->capacityBytes;
    if (oldBytes <= INT32_MAX / 2) {
        region->capacityBytes = oldBytes * 2;
        grown = krnRealloc(region->points, static_cast<uint32_t>(region->capacityBytes));
    }
    if (grown == nullptr) {
        krnFree(region->points);
        region->points = nullptr;
        region->contourOpen = 0;
        return resultOutOfMemory;
    }
    region->points = static_cast<VectorPoint*>(grown);
    std::memset(reinterpret_cast<unsigned char*>(region->points) + oldBytes, 0,
                static_cast<size_t>(region->capacityBytes - oldBytes));
    return resultOk;
}

// Opens a contour at the operation's start when none is open: 1, -1, or the
// budget's code.
int32_t ensureContour(BuildState* builder, const Operation* operation) {
    if (builder->region.contourOpen == 1) return resultOk;
    if (const int32_t charged = chargeBudget(builder, 1); charged != resultOk) return charged;
    return openContour(&builder->region, builder->emitObjects, operation->from);
}

constexpr double pi = 3.14159265358979323846;
constexpr double twoPi = 2.0 * pi;

// A contour's arc as its pieces: from the start's angle over the sweep
// (radians) in the direction, its radius running from the start's to the
// end's.
struct PiecedArc {
    double centreX;
    double centreY;
    double startAngle;
    double startRadius;
    double endRadius;
    double direction;
    double sweep;
    int32_t pieces;
};

// The point where the k-th piece ends, 0 < k < pieces.
PlanePoint pieceEnd(const PiecedArc* arc, int32_t k) {
    const double t = static_cast<double>(k) / arc->pieces;
    const double angle = arc->startAngle + arc->direction * arc->sweep * t;
    const double r = arc->startRadius + (arc->endRadius - arc->startRadius) * t;
    const portable::SinCos turn = portable::sinCos(angle);
    return PlanePoint{arc->centreX + r * turn.cos, arc->centreY + r * turn.sin};
}

// The arc's pieces into the open contour's box, without making them. Where
// the radius hardly changes (by the coordinates' resolution at most) they lie
// within the box of the arcs of both radii: their ends, along the directions
// of the statement's start and end from the centre, and where they pass the
// axes. An arc from its centre outward is a spiral, whose pieces are measured
// one by one.
void measurePiecedArc(RegionBuffer* region, const PiecedArc* arc, PlanePoint start, PlanePoint end,
                      double resolution) {
    if (!(std::fabs(arc->endRadius - arc->startRadius) <= resolution)) {
        for (int32_t k = 1; k < arc->pieces; ++k) {
            const PlanePoint point = pieceEnd(arc, k);
            extendBox(&region->extents, point.x, point.y);
        }
        return;
    }
    const double sweep = arc->direction * arc->sweep;
    const double endDistance = portable::hypot(end.x - arc->centreX, end.y - arc->centreY);
    for (const double r : {arc->startRadius, arc->endRadius}) {
        extendBoxByArcAxes(&region->extents, arc->centreX, arc->centreY, r, r, arc->startAngle, sweep);
        if (arc->startRadius > 0.0) {
            const double scale = r / arc->startRadius;
            extendBox(&region->extents, arc->centreX + (start.x - arc->centreX) * scale,
                      arc->centreY + (start.y - arc->centreY) * scale);
        }
        if (endDistance > 0.0) {
            const double scale = r / endDistance;
            extendBox(&region->extents, arc->centreX + (end.x - arc->centreX) * scale,
                      arc->centreY + (end.y - arc->centreY) * scale);
        }
    }
}

}  // namespace

int32_t addContourEdge(BuildState* builder, const Operation* draw) {
    if (const int32_t charged = chargeBudget(builder, 1); charged != resultOk) return charged;
    const int32_t opened = ensureContour(builder, draw);
    if (opened != resultOk) return opened;
    if (measuresExtents(builder)) extendBox(&builder->region.extents, draw->to.x, draw->to.y);
    return appendContourPoint(&builder->region, draw->to.x, draw->to.y);
}

// The arc from the start to the end about the centre, in its direction and
// quadrant mode, as the contour's points after the start.
int32_t addContourArc(BuildState* builder, const Operation* arc) {
    const int32_t opened = ensureContour(builder, arc);
    if (opened != resultOk) return opened;
    const double centreX = arc->centre.x;
    const double centreY = arc->centre.y;
    const double startX = arc->from.x - centreX;
    const double startY = arc->from.y - centreY;
    const double endX = arc->to.x - centreX;
    const double endY = arc->to.y - centreY;
    const double startAngle = portable::atan2(startY, startX);
    const double startRadius = portable::hypot(startX, startY);
    // An end off the start's circle is left out: the contour follows that
    // circle to the end's angle and goes on from there, as gerbv draws it.
    // (A start on the centre has no circle: its spiral still meets the end.)
    const bool offCircle = startRadius > 0.0 && endOffCircle(builder, arc);
    const double endRadius = offCircle ? startRadius : portable::hypot(endX, endY);
    // The same turn as the arc object's: an end on the start is a full circle,
    // and single-quadrant mode folds a sweep beyond a half turn back.
    double direction = arc->clockwise == 1 ? -1.0 : 1.0;
    double sweep = direction * (portable::atan2(endY, endX) - startAngle);
    while (sweep <= 0.0) sweep += twoPi;
    while (sweep > twoPi) sweep -= twoPi;
    if (arc->singleQuadrant == 1 && sweep > pi) {
        sweep = twoPi - sweep;
        direction = -direction;
    }
    if (startRadius == 0.0 && endRadius == 0.0) sweep = 0.0;
    const double radius = startRadius > endRadius ? startRadius : endRadius;
    const int32_t pieces = arcPieces(radius, sweep, roundTolerance(builder->resolution, radius));
    if (const int32_t charged = chargeBudget(builder, pieces); charged != resultOk) return charged;
    RegionBuffer* region = &builder->region;
    const PiecedArc pieced = {centreX, centreY, startAngle, startRadius, endRadius, direction, sweep, pieces};
    // The contour's last point goes into the box as it is (an end off the
    // circle is the end of the start's arc).
    if (measuresExtents(builder)) {
        measurePiecedArc(region, &pieced, arc->from, arc->to, builder->resolution);
        if (!offCircle) extendBox(&region->extents, arc->to.x, arc->to.y);
    }
    // A description only counts the points it would hold.
    if (region->points == nullptr) {
        region->count = region->count > INT32_MAX - pieces ? INT32_MAX : region->count + pieces;
        return resultOk;
    }
    // The radius runs from the start's to the end's, so the contour meets both
    // points of the statement exactly (an end off the circle aside).
    for (int32_t k = 1; k < pieces; ++k) {
        const PlanePoint point = pieceEnd(&pieced, k);
        const int32_t added = appendContourPoint(region, point.x, point.y);
        if (added != resultOk) return added;
    }
    if (offCircle) {
        const portable::SinCos turn = portable::sinCos(startAngle + direction * sweep);
        return appendContourPoint(region, centreX + startRadius * turn.cos, centreY + startRadius * turn.sin);
    }
    return appendContourPoint(region, arc->to.x, arc->to.y);
}

int32_t closeContour(BuildState* builder) {
    RegionBuffer* region = &builder->region;
    if (region->contourOpen != 1) return resultOk;
    if (const int32_t charged = chargeBudget(builder, 1); charged != resultOk) return charged;
    builder->drawnSomething = 1;
    // A contour takes the colour of a draw, whatever closed it (a lone D02
    // before G37, say).
    const int32_t flag = shapeFlag(builder, exposedByDraw);
    extendByBox(builder, &region->extents, 0.0);
    int32_t result = resultOk;
    if (builder->emitObjects == 1) result = addPolygon(builder->drawing, region->points, region->count, flag);
    krnFree(region->points);
    region->points = nullptr;
    region->contourOpen = 0;
    return result;
}

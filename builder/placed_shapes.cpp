// Placed shapes: aperture-local geometry mapped through a placement into one
// kernel object each. A circle stays a circle (its radius scaled), a chord a
// chord (its angles turned), a rectangle a kernel rectangle carrying the
// placement's turn about its centre; polygons and lines map their points.
// Under a placement that only shifts, each object is the one the shape's own
// coordinates plus the shift give. Each adds its object to the build's
// extents; in a description (which only gets here when it measures) that is
// all it does.
#include <cmath>

#include "builder/extents.h"
#include "builder/placement.h"
#include "builder/shapes.h"
#include "kernels/result_codes.h"

int32_t placeCircle(BuildState* builder, const Placement* placement, double x, double y, double radius,
                    int32_t flag) {
    const PlanePoint centre = mapPoint(placement, x, y);
    const double placedRadius = mapDistance(placement, radius);
    extendByCircle(builder, centre.x, centre.y, placedRadius);
    if (builder->emitObjects != 1) return resultOk;
    return addCircle(builder->drawing, centre.x, centre.y, placedRadius, flag);
}

int32_t placeChord(BuildState* builder, const Placement* placement, double x, double y, double radius,
                   double start, double sweep, int32_t flag) {
    const PlanePoint centre = mapPoint(placement, x, y);
    const double placedRadius = mapDistance(placement, radius);
    const double placedStart = mapArcStart(placement, start, sweep);
    extendByArc(builder, centre.x, centre.y, placedRadius, placedStart, sweep, 0.0);
    if (builder->emitObjects != 1) return resultOk;
    return addChord(builder->drawing, centre.x, centre.y, placedRadius, placedStart, sweep, flag);
}

int32_t placeRectangle(BuildState* builder, const Placement* placement, PlanePoint anchor, PlanePoint low,
                       PlanePoint high, int32_t flag) {
    if (isTranslation(placement)) {
        const PlanePoint at = mapPoint(placement, anchor.x, anchor.y);
        extendByRectangle(builder, at.x + low.x, at.y + low.y, at.x + high.x, at.y + high.y, 0.0);
        if (builder->emitObjects != 1) return resultOk;
        return addRectangle(builder->drawing, at.x + low.x, at.y + low.y, at.x + high.x, at.y + high.y, 0.0, flag);
    }
    // The kernel's rectangle turns about its centre: the centre is placed, the
    // sides scaled, and the rectangle carries the placement's turn (a mirror
    // leaves a rectangle as it is).
    const PlanePoint centre =
        mapPoint(placement, anchor.x + (low.x + high.x) * 0.5, anchor.y + (low.y + high.y) * 0.5);
    const double halfWidth = mapDistance(placement, (high.x - low.x) * 0.5);
    const double halfHeight = mapDistance(placement, (high.y - low.y) * 0.5);
    // Whole turns are no turn.
    const double turn = std::fmod(placement->degrees, 360.0) == 0.0 ? 0.0 : placement->degrees;
    extendByRectangle(builder, centre.x - halfWidth, centre.y - halfHeight, centre.x + halfWidth,
                      centre.y + halfHeight, turn);
    if (builder->emitObjects != 1) return resultOk;
    return addRectangle(builder->drawing, centre.x - halfWidth, centre.y - halfHeight, centre.x + halfWidth,
                        centre.y + halfHeight, turn, flag);
}

int32_t placePolygon(BuildState* builder, const Placement* placement, VectorPoint* points, int32_t count,
                     int32_t flag) {
    for (int32_t k = 0; k < count; ++k) {
        const PlanePoint placed = mapPoint(placement, points[k].x, points[k].y);
        points[k].x = placed.x;
        points[k].y = placed.y;
    }
    extendByPoints(builder, points, count);
    if (builder->emitObjects != 1) return resultOk;
    return addPolygon(builder->drawing, points, count, flag);
}

int32_t placeLine(BuildState* builder, const Placement* placement, double x1, double y1, double x2, double y2,
                  double widthA, double widthB, int32_t flag) {
    const PlanePoint start = mapPoint(placement, x1, y1);
    const PlanePoint end = mapPoint(placement, x2, y2);
    const double placedWidthA = mapDistance(placement, widthA);
    extendByLine(builder, start.x, start.y, end.x, end.y, placedWidthA);
    if (builder->emitObjects != 1) return resultOk;
    return addLine(builder->drawing, start.x, start.y, end.x, end.y, placedWidthA, mapDistance(placement, widthB),
                   flag);
}

// The extents of what a build draws: the box around every object a load adds
// to the drawing, or a description would add, worked out from the shapes'
// geometry (a circle's centre and radius, a line's ends and pen, a polygon's
// vertices, an arc's extremes) without making their points, by the rules the
// vector kernel measures its objects with (vecGetExtents, and the fit of
// vecFitSize): a box of each object's geometry grown by half its pen's width
// A, whole inches as makePen cuts it; coordinates that are not finite are left
// out. Where a load hands the kernel an arc as straight pieces (region
// contours, thermals, arcs ending off their circle) the box is the true
// arc's, which holds the pieces. Every shape path passes through these calls
// in a load and in a measuring description alike, so the two boxes are the
// same.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "builder/builder.h"
#include "builder/truncate.h"
#include "kernels/nvvector.h"
#include "kernels/stroke_outline.h"

// Whether the build keeps its extents: in a load, and in a description asked
// to measure.
inline bool measuresExtents(const BuildState* builder) { return builder->measureExtents == 1; }
// Whether the build works out where its shapes go: in a load, and in a
// measuring description, which goes as far as the placed shapes but adds no
// object and makes no points. A description that does not measure places
// nothing and costs what it always did.
inline bool placesShapes(const BuildState* builder) { return builder->emitObjects == 1 || measuresExtents(builder); }

// The point, grown by the margin on every side, into the box, unless a
// coordinate of the point is not finite: so the vector kernel grows the box
// of an object's points by half its pen.
inline void extendBoxAround(BuildExtents* box, double x, double y, double margin) {
    // A finite sum has finite terms; one that is not may still (its terms near
    // the largest double).
    if (!std::isfinite(x + y) && !(std::isfinite(x) && std::isfinite(y))) return;
    const double left = x - margin;
    const double right = x + margin;
    const double bottom = y - margin;
    const double top = y + margin;
    if (box->found != 1) {
        *box = BuildExtents{left, bottom, right, top, 1};
        return;
    }
    box->minX = std::min(box->minX, left);
    box->maxX = std::max(box->maxX, right);
    box->minY = std::min(box->minY, bottom);
    box->maxY = std::max(box->maxY, top);
}
// The point into the box, unless a coordinate is not finite.
inline void extendBox(BuildExtents* box, double x, double y) { extendBoxAround(box, x, y, 0.0); }
// The other box into the box.
inline void mergeBox(BuildExtents* box, const BuildExtents* other) {
    if (other->found != 1) return;
    extendBox(box, other->minX, other->minY);
    extendBox(box, other->maxX, other->maxY);
}
// The points of an elliptical arc about (cx, cy), of the semi-axes along X
// and Y, from the angle `from` over `sweep` (radians, either sign, a full turn
// at most counted) that lie on its axes, into the box: with its two ends, the
// box of the arc. A circle's arc has equal semi-axes.
void extendBoxByArcAxes(BuildExtents* box, double cx, double cy, double semiX, double semiY, double from,
                        double sweep);

// What each kernel object the builder makes adds to the build's extents (when
// it measures), as the kernel measures that object: pen widths are in inches,
// angles in degrees.
inline void extendByPoint(BuildState* builder, double x, double y) {
    if (measuresExtents(builder)) extendBox(&builder->extents, x, y);
}
void extendByPoints(BuildState* builder, const VectorPoint* points, int32_t count);
// Half a pen's width A as the kernel's pen holds it, whole inches. Growing a
// box of points by it is growing each point by it, to the last bit: rounding
// keeps the order of the coordinates.
inline double penMargin(double widthA) {
    // Most pens are hairlines (a whole inch is a wide pen).
    if (std::fabs(widthA) < 1.0) return 0.0;
    return std::fabs(static_cast<double>(truncToInt32(widthA))) / 2.0;
}
// The box of the segment's ends grown by the margin on every side.
inline void extendBySegment(BuildState* builder, double x1, double y1, double x2, double y2, double margin) {
    if (!measuresExtents(builder)) return;
    BuildExtents* box = &builder->extents;
    // Both ends finite: the box of the two, grown, in one step.
    if (box->found == 1 && std::isfinite(x1 + y1 + x2 + y2)) {
        box->minX = std::min(box->minX, std::min(x1, x2) - margin);
        box->maxX = std::max(box->maxX, std::max(x1, x2) + margin);
        box->minY = std::min(box->minY, std::min(y1, y2) - margin);
        box->maxY = std::max(box->maxY, std::max(y1, y2) + margin);
        return;
    }
    extendBoxAround(box, x1, y1, margin);
    extendBoxAround(box, x2, y2, margin);
}
// A line of the pen width A, as the kernel measures it: the segment grown by
// half the width its pen holds.
inline void extendByLine(BuildState* builder, double x1, double y1, double x2, double y2, double widthA) {
    extendBySegment(builder, x1, y1, x2, y2, penMargin(widthA));
}
void extendByRectangle(BuildState* builder, double x1, double y1, double x2, double y2, double rotation);
void extendByCircle(BuildState* builder, double cx, double cy, double radius);
// An arc object of the pen (a chord's pen has width 0).
void extendByArc(BuildState* builder, double cx, double cy, double radius, double start, double sweep,
                 double widthA);
// The points of the axes through the centre that an arc of the radius passes
// from the start angle over the sweep (degrees), its ends left out: the
// extremes of an arc whose ends are measured as points.
void extendByArcAxes(BuildState* builder, double cx, double cy, double radius, double start, double sweep);
// A box of geometry (already in the drawing) grown by half the pen width A.
void extendByBox(BuildState* builder, const BuildExtents* box, double widthA);
// A box grown by the margin on every side.
void extendByBoxAround(BuildState* builder, const BuildExtents* box, double margin);
// An arc stroke's outline (kernels/stroke_outline.h), as the kernel measures
// it: the stroke it recognises from the outline's anchors (arcStroke's), its
// centre line's swept part of its circle grown by half its width.
void extendByArcOutline(BuildState* builder, const stroke_outline::ArcStroke* stroke);

// The build's extents as the whole drawing moves: turned about the origin by
// a whole number of quarter turns (counter-clockwise), or shifted.
void turnExtents(BuildState* builder, int32_t quarterTurns);
void shiftExtents(BuildState* builder, double dx, double dy);

// Adds one hairline from the lower left to the upper right corner of the
// build's extents to its drawing, so that the vector kernel, which measures
// only objects, measures a description's drawing as the load's: 1 (also when
// the extents are empty, adding nothing), -1 when out of memory, or the
// kernel's code.
int32_t addExtentsSpan(BuildState* builder);

// The builder's shapes, shared among its files: the emitters of single
// objects, strokes, arcs, flashes of standard and macro apertures, and region
// contours.
#pragma once

#include <cstdint>

#include "builder/builder.h"
#include "builder/operation.h"
#include "builder/placement.h"
#include "kernels/nvvector.h"

// Emitters: each adds one object to the drawing's active layer, creating a
// layer first when there is none. flag 1 is dark, 0 clear; pen widths are in
// inches, the kernel's pens hold whole ones; angles in degrees,
// counter-clockwise. Each returns 1, or the kernel's code. Only a rectangle
// carries a turn (about its centre); every other shape is placed point by point.

// A line from (x1, y1) to (x2, y2) drawn with a pen of the widths.
int32_t addLine(DrawingRecord* drawing, double x1, double y1, double x2, double y2, double widthA, double widthB,
                int32_t flag);
// A filled rectangle between two opposite corners, turned about its centre
// when rotation is not 0.
int32_t addRectangle(DrawingRecord* drawing, double x1, double y1, double x2, double y2, double rotation,
                     int32_t flag);
// A filled closed polygon of the points, which the kernel copies.
int32_t addPolygon(DrawingRecord* drawing, VectorPoint* points, int32_t count, int32_t flag);
// A filled circle; never rotated.
int32_t addCircle(DrawingRecord* drawing, double cx, double cy, double radius, int32_t flag);
// An arc from the start angle over the sweep, drawn with a pen of the widths; never rotated.
int32_t addArc(DrawingRecord* drawing, double cx, double cy, double radius, double start, double sweep,
               double widthA, double widthB, int32_t flag);
// A filled chord (the arc closed by its straight edge); never rotated.
int32_t addChord(DrawingRecord* drawing, double cx, double cy, double radius, double start, double sweep,
                 int32_t flag);
// Whether a pen holds the width (inches) exactly: a whole number of inches,
// or a hairline (pen width 0), which stands for every width up to the
// thinnest aperture the writer writes, a thousandth of an inch.
bool penHoldsWidth(double width);
// Adds a layer and makes it the active one: 1, or the kernel's code.
int32_t createActiveLayer(DrawingRecord* drawing);
// The flag of a shape: for a draw or flash (operation 1 or 3), dark (1) on a
// dark layer of a positive image and clear (0) otherwise; for any other
// operation (a macro primitive's exposure off) the opposite.
int32_t darkFlag(int32_t operation, int32_t layerPolarity, int32_t imagePolarity);
// darkFlag under the build's layer and image polarity.
int32_t shapeFlag(const BuildState* builder, int32_t operation);

// The D codes whose operation colours a shape as darkFlag reads it.
inline constexpr int32_t exposedByDraw = 1;
inline constexpr int32_t exposedByFlash = 3;

// An arc of an operation as the kernel's arc object describes it: the
// distance of its start point from the centre, and its start angle and
// counter-clockwise sweep in degrees (to the end point's angle).
struct ArcAngles {
    double radius;
    double start;
    double sweep;
};
// The angles of the operation's arc; false when its start lies on its centre
// (it has no direction to start in).
bool arcAngles(const Operation* arc, ArcAngles* angles);
// Whether the arc's end lies off the circle through its start by more than
// the build's resolution (off_circle_arcs.cpp).
bool endOffCircle(const BuildState* builder, const Operation* arc);
// The pen a stroke is drawn with: a round aperture's, whose width a line's
// pen holds or its outline draws, or any other pen (a macro's, none), which
// draws lines of its widths.
struct StrokePen {
    double widthA;      // inches, the drawing's unit
    double widthB;
    bool round;
};
// A straight stroke of the pen along the draw: for a round pen a line of its
// widths where the kernel's pen holds them, its filled outline where not,
// its dot for a draw of no length; a line of its widths for any other. 1, or
// the kernel's code.
int32_t strokeWithPen(BuildState* builder, const Operation* draw, const StrokePen* pen);
// The budget's units strokeWithPen charges for a draw of the pen that has a
// length.
int64_t strokeUnits(const StrokePen* pen);
// How far (inches) what strokeWithPen draws of a draw with a length reaches
// beyond its segment, as the vector kernel measures it: half the width of a
// round pen's outline, half the whole inches of a line's pen.
double strokeMargin(const StrokePen* pen);
// A single-quadrant arc whose end lies off its start's circle, stroked as
// gerbv draws it: straight strokes of the pen along a quarter ellipse about
// the centre over the arc's angles. 1, or the first failing stroke's result.
int32_t strokeEllipticalArc(BuildState* builder, const Operation* arc, const ArcAngles* angles,
                            const StrokePen* pen);

// Strokes of an operation outside a region, along its segment or its arc,
// with its aperture: 1 (also when the aperture strokes nothing), 2 when a
// shape was skipped, -1 when out of memory, or the kernel's code.
int32_t strokeSegment(BuildState* builder, const Operation* draw);
int32_t strokeArc(BuildState* builder, const Operation* arc);
// A line of the pen widths (inches) along the draw's segment in the colour of
// the exposure: 1, or the kernel's code.
int32_t strokeLine(BuildState* builder, const Operation* draw, double widthA, double widthB, int32_t exposure);

// Modifiers the aperture really holds; a missing array holds none.
inline int32_t heldModifiers(const ApertureShape* aperture) {
    return aperture->modifiers == nullptr ? 0 : aperture->modifierCount;
}

// Shape maxima. A photoplotter resolves no more than this many vertices of a
// regular polygon or rings of a moire; a file asking for more gets this many,
// so that a few bytes cannot make a shape of gigabytes.
inline constexpr int32_t maxPolygonVertices = 10000;
inline constexpr int32_t maxMoireRings = 10000;
// Rings of a moire that step inward by less than this part of its outer
// diameter cannot be told apart: the rings end after the first.
inline constexpr double minMoireRingStep = 1.0 / 10000.0;

// Placed shapes: one kernel object each, from aperture-local geometry mapped
// through the placement (placed_shapes.cpp), added to the build's extents; in
// a description only the extents. A circle of the radius about (x, y); a
// chord; a rectangle from anchor + low to anchor + high; a polygon of the
// points (mapped in place); a line of the pen widths (inches). 1, or the
// kernel's code.
int32_t placeCircle(BuildState* builder, const Placement* placement, double x, double y, double radius,
                    int32_t flag);
int32_t placeChord(BuildState* builder, const Placement* placement, double x, double y, double radius,
                   double start, double sweep, int32_t flag);
int32_t placeRectangle(BuildState* builder, const Placement* placement, PlanePoint anchor, PlanePoint low,
                       PlanePoint high, int32_t flag);
int32_t placePolygon(BuildState* builder, const Placement* placement, VectorPoint* points, int32_t count,
                     int32_t flag);
int32_t placeLine(BuildState* builder, const Placement* placement, double x1, double y1, double x2, double y2,
                  double widthA, double widthB, int32_t flag);

// Flashes a standard aperture C, R, O or P through the placement: 1 (also
// when the aperture lacks the sizes it needs and draws nothing), 2 for a
// polygon of no vertex, -1 when out of memory, or the kernel's code.
int32_t flashStandardAperture(BuildState* builder, const ApertureShape* aperture, const Placement* placement);
// A filled circle of the diameter about the aperture's origin, in the
// opposite colour when invert is 1: 1, or the kernel's code.
int32_t flashCircle(BuildState* builder, const Placement* placement, double diameter, int32_t invert);
// A regular polygon of up to maxPolygonVertices vertices (more are cut to it)
// about the offset, its first vertex on the offset's positive X axis: 1, 2
// when it has no vertex (nothing drawn), -1 when out of memory, or the
// kernel's code.
int32_t addRegularPolygon(BuildState* builder, const Placement* placement, double offsetX, double offsetY,
                          double diameter, int32_t vertices, int32_t exposure);

// A flash's outer shape and its hole, in the aperture's own sizes about the
// local centre (x, y): a circle ('C', width the diameter), a rectangle or
// obround ('R', 'O', width and height), a regular polygon ('P', width the
// diameter, its vertices and the angle of one in degrees); a round ('C',
// width the diameter) or rectangular ('R') hole.
struct FlashOuter {
    char shape;
    double width;
    double height;
    int32_t vertices;
    double degrees;
    double x;
    double y;
};
struct FlashHole {
    char shape;
    double width;
    double height;
};
// Whether the hole has no size (or one that is not a number): the flash is
// its outer shape alone (hole_flashes.cpp).
bool holeIsEmpty(const FlashHole* hole);
// Whether the hole lies strictly inside the outer shape, or covers all of it.
bool holeFits(const FlashOuter* outer, const FlashHole* hole);
// A flash of a shape with a hole that fits: one polygon of the outer shape's
// loop and the hole's (kernels/hole_outline.h) in the colour of the flag,
// placed; nothing when the hole covers it. 1, -1 when out of memory, or the
// kernel's code.
int32_t flashWithHole(BuildState* builder, const Placement* placement, const FlashOuter* outer,
                      const FlashHole* hole, int32_t flag);

// Flashes a macro aperture's evaluated primitives through the placement: 1, 2
// when the last primitive was skipped, -1 when out of memory, or the first
// failing kernel code. Each primitive's exposure colours that primitive only.
int32_t flashMacroAperture(BuildState* builder, const ApertureShape* aperture, const Placement* placement);
// A macro aperture's primitives flashed as they are, each an object of its
// own in its exposure's colour: results as flashMacroAperture's.
int32_t flashMacroPrimitives(BuildState* builder, const ApertureShape* aperture, const Placement* placement);
// Whether a primitive of the macro that draws has exposure off (toggles
// applied): 1 with *off set, or -1 when out of memory.
int32_t macroHasExposureOff(const ApertureShape* aperture, bool* off);
// A macro with exposure-off primitives flashed as the union and differences
// of its primitives in order (macro_clipping.cpp): its primitives are flashed
// into a scratch drawing, taken as polygons and folded by the polygon
// boolean, and the result added as polygons in the flash's colour. Where the
// boolean cannot be had (too many groups or edges, or nothing would remain)
// the primitives are flashed as they are. The polygons are worked out about
// the flash point and kept: the next flash of the same aperture under the
// same turn and scale shifts them, charged the same. Results as
// flashMacroAperture's.
int32_t flashMacroByBoolean(BuildState* builder, const ApertureShape* aperture, const Placement* placement);
// Frees the polygons kept of the last such macro. Safe to call twice.
void releaseMacroCache(BuildState* builder);
// Strokes the draw's segment once for every primitive of a macro aperture,
// with the primitive's width and in the colour of its exposure: results as
// for a flash.
int32_t strokeMacroAperture(BuildState* builder, const ApertureShape* aperture, const Operation* draw);
// The pen (inches) of a macro aperture on an arc: that of its last primitive
// that strokes, its walk charged to the build's budget. 1 with *found set to
// whether one does, -1 when out of memory, or the budget's code.
int32_t macroArcPen(BuildState* builder, const ApertureShape* aperture, double* widthA, double* widthB,
                    bool* found);

// A negative image's field (image_area.cpp): when the image turns negative
// before anything is drawn, the layer for it, the drawing's first, and a new
// active layer above it for what the file draws; at the end of the file the
// field, a dark rectangle over the extents of every object, on that layer.
// 1, or the kernel's code.
int32_t prepareImageArea(BuildState* builder);
int32_t finishImageArea(BuildState* builder);

// Region contours: a draw's edge (the contour opened at its start when none is
// open), an arc's edges within the build's resolution, and the close of the
// open contour into one filled polygon of a draw's colour. 1, -1 when out of
// memory (the contour is then dropped), or the kernel's code; closing without
// an open contour does nothing.
int32_t addContourEdge(BuildState* builder, const Operation* draw);
int32_t addContourArc(BuildState* builder, const Operation* arc);
int32_t closeContour(BuildState* builder);

// The builder's shapes, shared among its files: the emitters of single
// objects, strokes, flashes of standard and macro apertures, and contours.
#pragma once

#include <cstdint>

#include "builder/graphics_state.h"
#include "kernels/nvvector.h"

// Emitters: each adds one object to the drawing's active layer, creating a
// layer first when there is none, and rotates it when rotation is not 0.
// flag 1 is dark, 0 clear; widths are in points; angles in degrees,
// counter-clockwise. Each returns 1, or the kernel's code.

// A line from (x1, y1) to (x2, y2) drawn with a pen of the widths.
int32_t addLine(DrawingRecord* drawing, double x1, double y1, double x2, double y2, int32_t widthA, int32_t widthB,
                double rotation, int32_t flag);
// A filled rectangle between two opposite corners.
int32_t addRectangle(DrawingRecord* drawing, double x1, double y1, double x2, double y2, double rotation,
                     int32_t flag);
// A filled closed polygon of the points, which the kernel copies.
int32_t addPolygon(DrawingRecord* drawing, VectorPoint* points, int32_t count, double rotation, int32_t flag);
// A filled circle; never rotated.
int32_t addCircle(DrawingRecord* drawing, double cx, double cy, double radius, int32_t flag);
// An arc from the start angle over the sweep, drawn with a pen of the widths.
int32_t addArc(DrawingRecord* drawing, double cx, double cy, double radius, double start, double sweep,
               double rotation, int32_t widthA, int32_t widthB, int32_t flag);
// A filled chord (the arc closed by its straight edge); never rotated.
int32_t addChord(DrawingRecord* drawing, double cx, double cy, double radius, double start, double sweep,
                 int32_t flag);
// The flag of a shape: for a draw or flash, dark (1) on a dark layer of a
// positive image and clear (0) otherwise; for any other operation the opposite.
int32_t darkFlag(int32_t operation, int32_t layerPolarity, int32_t imagePolarity);

// Notes the widths of a stroke along the segment and draws it as a line of
// them, unless an arc is pending (the arc is then drawn with them): 1, or the
// kernel's code.
int32_t strokeSegment(DrawingRecord* drawing, GraphicsState* graphics, int32_t widthA, int32_t widthB);

// Shape maxima. A photoplotter resolves no more than this many vertices of a
// regular polygon or rings of a moire; a file asking for more gets this many,
// so that a few bytes cannot make a shape of gigabytes.
inline constexpr int32_t maxPolygonVertices = 10000;
inline constexpr int32_t maxMoireRings = 10000;
// Rings of a moire that step inward by less than this part of its outer
// diameter cannot be told apart: the rings end after the first.
inline constexpr double minMoireRingStep = 1.0 / 10000.0;

// Strokes (stroke 1) or flashes a standard aperture C, R, O or P at the pen:
// 1 (also when the aperture lacks the sizes it needs and draws nothing), 2
// for a polygon of no vertex, -1 when out of memory, or the kernel's code.
int32_t drawStandardAperture(DrawingRecord* drawing, const ApertureShape* aperture, GraphicsState* graphics,
                             int32_t stroke);
// A filled circle of the diameter at the current point, in the opposite
// colour when invert is 1: 1, or the kernel's code.
int32_t flashCircle(DrawingRecord* drawing, GraphicsState* graphics, double diameter, int32_t invert);
// A regular polygon of up to maxPolygonVertices vertices (more are cut to it)
// around the current point and offset: 1, 2 when it has no vertex (nothing
// drawn), -1 when out of memory, or the kernel's code.
int32_t addRegularPolygon(DrawingRecord* drawing, GraphicsState* graphics, double offsetX, double offsetY,
                          double diameter, int32_t vertices, double rotation);

// Strokes (stroke 1) or flashes a macro aperture's evaluated primitives at
// the pen, leaving the pen's operation and arc direction as they were: 1, 2
// when the last primitive was skipped, -1 when out of memory, or the first
// failing kernel code.
int32_t drawMacroAperture(DrawingRecord* drawing, const ApertureShape* aperture, GraphicsState* graphics,
                          int32_t stroke);

// Opens a region contour (at the segment of a draw): 1, or -1 when out of
// memory. Without emitObjects it takes no block and its points are only counted.
int32_t openContour(RegionBuffer* region, GraphicsState* graphics);
// Appends a point to an open contour, growing its block when full: 1, or -1
// when out of memory (the contour is then dropped and no longer open).
int32_t appendContourPoint(RegionBuffer* region, double x, double y);

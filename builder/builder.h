// The drawing builder: turns draws, arcs, flashes, contours and macro
// primitives into objects of the vector kernel.
#pragma once

#include <cstdint>

#include "kernels/nvvector.h"
#include "reader/read_state.h"

// Emitters: each adds one object to the drawing's active layer.
int32_t addLine(DrawingRecord* drawing, double x1, double y1, double x2, double y2, int32_t widthA, int32_t widthB,
                double rotation, int32_t flag);
int32_t addRectangle(DrawingRecord* drawing, double x1, double y1, double x2, double y2, double rotation,
                     int32_t flag);
int32_t addPolygon(DrawingRecord* drawing, VectorPoint* points, int32_t count, double rotation, int32_t flag);
int32_t addCircle(DrawingRecord* drawing, double cx, double cy, double radius, int32_t flag);
int32_t addArc(DrawingRecord* drawing, double cx, double cy, double radius, double start, double sweep,
               double rotation, int32_t widthA, int32_t widthB, int32_t flag);
int32_t addChord(DrawingRecord* drawing, double cx, double cy, double radius, double start, double sweep,
                 int32_t flag);
int32_t createActiveLayer(DrawingRecord* drawing);
int32_t darkFlag(int32_t operation, int32_t layerPolarity, int32_t imagePolarity);
void makePen(DrawingRecord* drawing, PenRecord* pen, int32_t widthA, int32_t widthB, int32_t flag);
void makeBrush(DrawingRecord* drawing, BrushRecord* brush, int32_t flag);

// Operations: draws, arcs and region contours.
int32_t performOperation(DrawingRecord* drawing, ApertureNode** aperture, GraphicsState* graphics,
                         RegionBuffer* region);
int32_t drawArc(DrawingRecord* drawing, GraphicsState* graphics, double startX, double endX, double startY,
                double endY, double centreX, double centreY, double rotation, int32_t widthA, int32_t widthB,
                int32_t inRegion);
int32_t drawSegment(DrawingRecord* drawing, GraphicsState* graphics, int32_t widthA, int32_t widthB);
int32_t strokeSegment(DrawingRecord* drawing, GraphicsState* graphics, int32_t widthA, int32_t widthB);
// Opens a region contour (at the segment of a draw): 1, or -1 when out of
// memory. Without emitObjects it takes no block and its points are only counted.
int32_t openContour(RegionBuffer* region, GraphicsState* graphics);
int32_t updateContour(DrawingRecord* drawing, RegionBuffer* region, GraphicsState* graphics);
// Appends a point to an open contour, growing its block when full: 1, or -1
// when out of memory (the contour is then dropped and no longer open).
int32_t appendContourPoint(RegionBuffer* region, double x, double y);
// Adds the arc from the previous to the current point about the centre to the
// region's contour (opened at the previous point when none is open), as
// points whose straight edges stay within tolerance of the true arc: 1, or -1
// when out of memory.
int32_t addArcToContour(RegionBuffer* region, GraphicsState* graphics, double centreX, double centreY,
                        double tolerance);

// Shape maxima. A photoplotter resolves no more than this many vertices of a
// regular polygon or rings of a moire; a file asking for more gets this many,
// so that a few bytes cannot make a shape of gigabytes.
inline constexpr int32_t maxPolygonVertices = 10000;
inline constexpr int32_t maxMoireRings = 10000;
// Rings of a moire that step inward by less than this part of its outer
// diameter cannot be told apart: the rings end after the first.
inline constexpr double minMoireRingStep = 1.0 / 10000.0;

// Standard apertures.
int32_t drawStandardAperture(DrawingRecord* drawing, ApertureNode** aperture, GraphicsState* graphics,
                             int32_t stroke);
int32_t flashCircle(DrawingRecord* drawing, GraphicsState* graphics, double diameter, int32_t invert);
int32_t flashRectangle(DrawingRecord* drawing, GraphicsState* graphics, double width, double height,
                       int32_t invert);
int32_t flashObround(DrawingRecord* drawing, GraphicsState* graphics, double width, double height);
int32_t flashPolygon(DrawingRecord* drawing, GraphicsState* graphics, double diameter, double vertices,
                     double rotation);
// A regular polygon of up to maxPolygonVertices vertices (more are cut to it)
// around the current point and offset: 1, 2 when it has no vertex (nothing
// drawn), -1 when out of memory, or the kernel's code.
int32_t addRegularPolygon(DrawingRecord* drawing, GraphicsState* graphics, double offsetX, double offsetY,
                          double diameter, int32_t vertices, double rotation);
int32_t rectangleStrokeOutline(GraphicsState* graphics, VectorPoint* points, ApertureNode** aperture);
void markStrokeDrawn(GraphicsState* graphics);

// Macro apertures.
int32_t drawMacroAperture(DrawingRecord* drawing, ApertureNode** aperture, GraphicsState* graphics,
                          int32_t stroke);

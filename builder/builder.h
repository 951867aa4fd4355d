// The drawing builder as the reader calls it: each operation of the file
// becomes objects of the vector kernel in the drawing's active layer.
#pragma once

#include <cstdint>

#include "builder/graphics_state.h"
#include "kernels/nvvector.h"

// Performs the pen's operation with the aperture (null when none is
// selected): a draw strokes from the previous to the current point (in a
// region it adds to the contour), a flash draws the aperture at the current
// point, a move closes an open region contour. 1, 2 when a shape was
// skipped, -1 when out of memory, or the kernel's code.
int32_t performOperation(DrawingRecord* drawing, const ApertureShape* aperture, GraphicsState* graphics,
                         RegionBuffer* region);
// Draws the arc from start to end about the centre in the pen's direction and
// quadrant mode, with the pen widths in points (inRegion: as a filled chord):
// 1, 2 when the start lies on the centre (nothing drawn), or the kernel's code.
int32_t drawArc(DrawingRecord* drawing, GraphicsState* graphics, double startX, double endX, double startY,
                double endY, double centreX, double centreY, double rotation, int32_t widthA, int32_t widthB,
                int32_t inRegion);
// Adds the arc from the previous to the current point about the centre to the
// region's contour (opened at the previous point when none is open), as
// points whose straight edges stay within tolerance of the true arc: 1, or -1
// when out of memory.
int32_t addArcToContour(RegionBuffer* region, GraphicsState* graphics, double centreX, double centreY,
                        double tolerance);

// What ends a region contour: a move (D02), or the end of the region (G37),
// which also leaves region mode.
enum ContourEnd : int32_t { closedByMove, closedByRegionEnd };
// Closes the open contour into one filled polygon of a draw's colour: 1 (also
// when no contour is open), or the kernel's code; the points are freed either way.
int32_t closeContour(DrawingRecord* drawing, RegionBuffer* region, GraphicsState* graphics, ContourEnd closedBy);

// Adds a layer and makes it the active one: 1, or the kernel's code.
int32_t createActiveLayer(DrawingRecord* drawing);

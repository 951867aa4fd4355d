// The outlines of the vector kernel's objects as paths in drawing units.
// Closed shapes run counter-clockwise, so that under the winding rule the
// overlaps of shapes sharing one fill add up instead of cancelling. The
// "stroked" outlines take in a round pen of half-width `reach`: filling them
// paints what filling the plain shape and stroking it would.
#pragma once

#include <cstdint>

#include "host/nvvector/painter_path.h"
#include "kernels/nvvector.h"
#include "kernels/stroke_outline.h"

namespace nvvector {

// Points joined in order; a single point is a dot for round caps.
void addPoints(PathData& path, const VectorPoint* points, int32_t count, bool close);
void addRectangle(PathData& path, const RectangleRecord& rectangle);
void addStrokedRectangle(PathData& path, const RectangleRecord& rectangle, double reach);
// A segment with round caps; a point when both ends meet.
void addStadium(PathData& path, const VectorPoint& from, const VectorPoint& to, double reach);
void addEllipse(PathData& path, const EllipseRecord& ellipse);
void addArc(PathData& path, const ArcRecord& arc);
// An arc with round caps, for a sweep of less than a full turn or a reach
// of at least the radius (a pen wider than the arc's diameter, which leaves
// no hole: the whole swept shape).
void addStrokedArc(PathData& path, const ArcRecord& arc, double reach);
void addChordOrPie(PathData& path, const ChordRecord& chord, bool pie);
// The round shape a stroke outline stands for (kernels/stroke_outline.h), its
// pen reaching `leastReach` at least, for the nonzero rule; false when its
// anchors make none.
bool addStrokeOutline(PathData& path, const stroke_outline::StrokeOutline& outline, double leastReach);
// A start point followed by three control points for each cubic segment.
void addBeziers(PathData& path, const VectorPoint* points, int32_t count);
// Move, line and Bezier nodes of the kernel's point paths.
void addNodes(PathData& path, const VectorPoint* points, const uint8_t* types, int32_t count);

}  // namespace nvvector

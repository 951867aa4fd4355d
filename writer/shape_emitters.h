// Emitters of the plain shapes. Coordinates in output units are drawing units
// (inches) times 1000: thousandths of an inch. Every emitter returns 1, the -5
// of a failed write, after which it writes nothing more, or the -9 of a
// coordinate no reader could take back.
#pragma once

#include <cstdint>

#include "kernels/stroke_outline.h"
#include "writer/write_state.h"

// A flash of the selected aperture at the point.
int32_t emitPoint(GerberWriteState* state, const VectorPoint* point);
// A flash of the selected aperture at (x, y), drawing units.
int32_t emitFlash(GerberWriteState* state, double x, double y);
// A move to `from` and a straight draw to `to`.
int32_t emitLine(GerberWriteState* state, const VectorPoint* from, const VectorPoint* to);
// A stroke of the selected aperture from `from` to `to`: emitLine's, or a
// flash when both are one point (a stroke of no length is its pen's dot).
int32_t emitStroke(GerberWriteState* state, const VectorPoint* from, const VectorPoint* to);
// A move to the first point and straight draws through the others in order.
int32_t emitPolyline(GerberWriteState* state, const VectorPoint* points, int32_t count);
// A rectangle by its two corners, turned about its centre by the rotation
// (degrees, counter-clockwise) it carries in the drawing: a region when
// filled, then its outline in dark when it is clear with a visible pen.
int32_t emitRectangle(GerberWriteState* state, const VectorPoint* corner1, const VectorPoint* corner2,
                      double rotation);
// The closed outline through the points and back to the first, filled and
// outlined as emitRectangle's; nothing for no points.
int32_t emitPolygon(GerberWriteState* state, const VectorPoint* points, int32_t count);
// An arc of `sweep` degrees from `start`, counter-clockwise when sweep is not
// negative; kind OBJECT_PIE closes it through the centre, OBJECT_CHORD with a
// straight line, any other kind leaves it open. An arc too short for its end
// points to be written apart is a straight draw.
int32_t emitArc(GerberWriteState* state, const VectorPoint* centre, double radius, double start, double sweep,
                int32_t kind);
// The stroke a stroke outline (kernels/stroke_outline.h) stands for, with the
// selected aperture: a straight draw (a flash when it has no length), or a
// counter-clockwise arc, a full turn ending where it starts.
int32_t emitStrokeOutline(GerberWriteState* state, const stroke_outline::StrokeOutline* outline);
// A pie or chord (by the record's own type word), filled and outlined as
// emitRectangle's.
int32_t emitPieChord(GerberWriteState* state, const ChordRecord* record);
// An ellipse as the obround of its width and height, filled and outlined as
// emitRectangle's.
int32_t emitEllipse(GerberWriteState* state, const EllipseRecord* record);

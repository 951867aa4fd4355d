// Emitters of the plain shapes and the two coordinate writers. Coordinates in
// output units are drawing units (inches) times 1000: thousandths of an inch.
// Every emitter returns 1, or the -5 of a failed write, after which it writes
// nothing more.
#pragma once

#include <cstdint>

#include "writer/write_state.h"

// A move (dCode 2) or draw (dCode 1) to (x, y) in output units, writing only
// the coordinates that changed, and nothing at all for the current position.
int32_t writeCoordinate(GerberWriteState* state, double x, double y, int32_t dCode);
// A flash at (x, y) in drawing units, both coordinates always written.
int32_t writeFlash(GerberWriteState* state, double x, double y);

int32_t emitPoint(GerberWriteState* state, const VectorPoint* point);
int32_t emitLine(GerberWriteState* state, const VectorPoint* from, const VectorPoint* to);
int32_t emitPolyline(GerberWriteState* state, const VectorPoint* points, int32_t count);
// A rectangle by its two corners, turned about its centre by the rotation
// (degrees, counter-clockwise) it carries in the drawing.
int32_t emitRectangle(GerberWriteState* state, const VectorPoint* corner1, const VectorPoint* corner2,
                      double rotation);
int32_t emitPolygon(GerberWriteState* state, const VectorPoint* points, int32_t count);
// An arc of `sweep` degrees from `start`, counter-clockwise when sweep is not
// negative; kind OBJECT_PIE closes it through the centre, OBJECT_CHORD with a
// straight line, any other kind leaves it open.
int32_t emitArc(GerberWriteState* state, const VectorPoint* centre, double radius, double start, double sweep,
                int32_t kind);
int32_t emitPieChord(GerberWriteState* state, const ChordRecord* record);
int32_t emitEllipse(GerberWriteState* state, const EllipseRecord* record);
// The outline of an obround from p to q (drawing units) whose half circles
// turn about (u, v) and (w, v) when horizontal is 1, about (u, v) and (u, w)
// when it is 0.
int32_t writeObround(GerberWriteState* state, const VectorPoint* p, const VectorPoint* q, double u, double v,
                     double w, int32_t horizontal);

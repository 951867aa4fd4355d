// Cubic Beziers flattened into straight draws, and the paths of the vector
// kernel written node by node. Results as for the shape emitters: 1, or -5
// after a failed write; the kernel's own result where a path cannot be had.
#pragma once

#include <cstdint>

#include "writer/write_state.h"

// Ten straight pieces through a cubic Bezier of the four control points.
int32_t emitBezier(GerberWriteState* state, const VectorPoint* controlPoints);
// The nodes of a kernel path: moves, lines and Beziers, the close bit ignored.
int32_t walkPath(GerberWriteState* state, const PathDescription* path);
// The nodes of a type 13 object, whose close bits close their figures.
int32_t emitPathRecord(GerberWriteState* state, const PathRecord* record);
// The path that the kernel computes for an object (types 10 and 14); 0 when
// the kernel has none.
int32_t emitObjectPath(GerberWriteState* state, const ObjectHandle* object);
// The path that the kernel makes of a record (types 18 and 19).
int32_t emitExplodedObject(GerberWriteState* state, const void* record);

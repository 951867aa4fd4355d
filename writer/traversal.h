// The per-object step of both walks: polarity, the aperture table, and the
// hand-over to the shape emitters.
#pragma once

#include <cstdint>

#include "writer/write_state.h"

// Writes one object of the writer's copy: in the first pass its aperture
// definition when the aperture is new, in the second its polarity, aperture
// selection and shape. Returns 1; -5 for a failed write; -9 for a coordinate
// no reader could take back; -1 when the aperture table cannot grow; or the
// kernel's result when the object cannot be read back.
int32_t writeObject(GerberWriteState* state, const ObjectHandle* object);

// Registers a new aperture of the key (10 on, in order), marking it changed:
// its number, or -1 when the table cannot grow.
int32_t appendApertureKey(GerberWriteState* state, double key);

// Frees the aperture table's kernel blocks: the keys stored beyond the fixed
// table and the apertures with a hole. Safe to call twice.
void releaseApertureTable(GerberWriteState* state);

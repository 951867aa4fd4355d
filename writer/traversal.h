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

// Frees the keys stored beyond the fixed table.
void releaseApertureTable(GerberWriteState* state);

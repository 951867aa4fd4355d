// The per-object step of both walks: polarity, the aperture table, and the
// hand-over to the shape emitters.
#pragma once

#include <cstdint>

#include "writer/write_state.h"

// Writes one object of the writer's copy: in the first pass its aperture
// definition when the aperture is new, in the second its polarity, aperture
// selection and shape. Returns 1, -5 for a failed write, or a kernel code.
int32_t writeObject(GerberWriteState* state, const ObjectHandle* object);

// Sets filled, fillIsBackground, penVisible and the polarity in force from an
// object's pen and brush (either may be null).
void decidePolarity(GerberWriteState* state, const PenRecord* pen, const BrushRecord* brush, int32_t forceOutline);

// The aperture number of `size` (10 on), registering its key when new.
// Returns a negative result code when a new key cannot be stored.
int32_t registerAperture(GerberWriteState* state, double size);
int32_t prepareAperture(GerberWriteState* state, int32_t number, int32_t penWidth, double diameter);
int32_t defineAperture(GerberWriteState* state, int32_t number, double width, double diameter);
int32_t writeApertureSelect(GerberWriteState* state, int32_t number);
int32_t writePolarity(GerberWriteState* state);

// Frees the keys stored beyond the fixed table.
void releaseApertureTable(GerberWriteState* state);

// The writer's entry: a host's vector drawing saved as an RS-274X file.
#pragma once

#include <cstdint>

#include "kernels/nvvector.h"

// Copies `drawing` and writes the copy to the file `fileName` (created or
// emptied); the host's drawing is left as it was. Returns 1; -14 when the file
// cannot be created; -5 when a write or the close fails; -9 when a coordinate
// is not a number a reader could take back; -1 when memory runs out; or the
// vector kernel's result when the drawing cannot be copied or walked.
int32_t saveGerber(DrawingRecord* drawing, const char* fileName);

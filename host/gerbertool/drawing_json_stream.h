// Printing a drawing as the drawing JSON one object at a time, so that a
// large drawing never has to be held as a JSON document.
#pragma once

#include <cstdint>
#include <cstdio>

#include "kernels/nvvector.h"

// Prints {"result":R,"background":B,"layers":[...]} and a newline to `out`:
// the same bytes as nlohmann's dump of drawingToJson with "result" first.
// Returns false when writing to `out` failed.
bool printDrawingJson(DrawingRecord* drawing, int32_t result, std::FILE* out);

// Raster delivery: hands a painted bitmap to the host's callback row by row.
#pragma once

#include <cstdint>

#include "filter/gerber_filter.h"

// Delivers the rows top row first; returns the last callback result, 1 when
// there are no rows, or -1 when the row buffer cannot be allocated.
int32_t deliverRows(void* context, BitmapRecord* hostBitmap, BitmapRecord* bitmap, RowCallback callback,
                    void* user);

// Saving a drawing of the host's through the module's fltSave.
#pragma once

#include <cstdint>
#include <string>

#include "kernels/nvvector.h"

struct FilterModule;

// Saves `drawing` as RS-274X to `file` in the module's vector mode.
int32_t saveDrawing(const FilterModule& module, DrawingRecord* drawing, const std::string& file);

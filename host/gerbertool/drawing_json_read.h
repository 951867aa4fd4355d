// Builds a drawing of the vector kernel from the drawing JSON that `dump`
// prints and `draw` reads.
#pragma once

#include <string>

#include "kernels/nvvector.h"

// Reads the whole text first and refuses it, naming the element, when any
// part is malformed or unknown; only then adds the layers and objects to
// `drawing` (a drawing of vecInit). Returns an empty string on success, else
// the message.
std::string readDrawingJson(const std::string& text, DrawingRecord* drawing);

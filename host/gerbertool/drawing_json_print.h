#pragma once

#include <nlohmann/json.hpp>

#include "kernels/nvvector.h"

// The drawing as the drawing JSON: background and layers with their objects.
nlohmann::ordered_json drawingToJson(DrawingRecord* drawing);

// Objects of the vector kernel as one line of text each, for tests to
// compare: the layer, the type's name and its geometry fields by their keys
// in the kernel's object type table, the rotation where it is not 0, the pen
// and the brush where the type has one. For example
//   layer0 line from (0,0) to (1,0.5) pen 1/1 200
//   layer1 rectangle from (0,0) to (2,1) rotation 30 pen 0/0 200 brush 200
//   layer0 path points (0,0) (1,0) types 6 2 pen 0/0 7 style 1
// A pen is its widths A/B and colour, a brush its colour; either adds
// "style S" where its style is not 0. A type outside the table is "type N". A
// polygon whose points are a stroke outline is the stroke it stands for:
//   layer0 polygon stroke from (0,0) to (1,0) width 0.1 pen 0/0 200 brush 200
//   layer0 polygon arc stroke centre (0,0) radius 1 start 0 sweep 90 width 0.1 pen 0/0 200 brush 200
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "kernels/nvvector.h"

namespace test_support {

// How numbers are written: nine significant digits ("%.9g"), or at most four
// decimals with trailing zeros dropped and anything under 0.00005 written 0,
// for values computed along a path that differs in the last digits.
enum class Rounding { nineDigits, fourDecimals };

// A point as the text writes one: "(x,y)".
std::string pointText(double x, double y, Rounding rounding);

// One object: `record` as vecGetObject gives it, with its points and node
// types (where the type has them) passed beside it.
std::string objectText(int32_t layer, int32_t type, const unsigned char* record, std::span<const VectorPoint> points,
                       std::span<const uint8_t> nodeTypes, Rounding rounding);

// Every object of the drawing in enumeration order, read back with
// vecGetObject, one line each.
std::vector<std::string> drawingText(DrawingRecord* drawing, Rounding rounding);

}  // namespace test_support

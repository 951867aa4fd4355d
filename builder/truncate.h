// Truncation of a double toward zero to a signed 32-bit integer, defined for
// every double: values out of range and NaN give INT32_MIN, as the 32-bit x86
// conversion instruction does.
#pragma once

#include <cstdint>

// The value truncated toward zero, or INT32_MIN when it has no 32-bit value.
inline int32_t truncToInt32(double value) {
    if (!(value > -2147483649.0 && value < 2147483648.0)) return INT32_MIN;
    return static_cast<int32_t>(value);
}

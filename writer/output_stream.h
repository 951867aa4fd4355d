// The single path by which the writer's text reaches the file.
#pragma once

#include <cstdint>
#include <initializer_list>

#include "writer/write_state.h"

// Formats one statement and hands it to the kernel in one krnFileWrite. The
// format may use only %d (int32_t), %f (double, six decimals), %.0f (double,
// no decimals) and %%, and writes numbers in the C locale whatever the host's.
// Returns 1 when written; -9 when a number is infinite or not a number, a
// %.0f coordinate has more than 19 digits or a %f size more than 22 before
// its point (the save then fails and nothing more is written); -5 when the write fails, the
// statement does not fit the 800-character buffer, or an earlier write of the
// save failed (then nothing is written).
int32_t writeStatement(GerberWriteState* state, const char* format, ...) __attribute__((format(printf, 2, 3)));

// Writes `value` with `decimals` decimals (0 to 6) as printf's "%.*f" does,
// except that a value exactly halfway goes away from zero. Returns the length
// written to `out` (terminator excluded), or -1 when `room` is too small.
int32_t formatFixed(char* out, int32_t room, double value, int32_t decimals);

// 1 when every value is a coordinate (in written thousandths) that reads back
// as written: finite and of at most 19 digits. Otherwise -9, and the save
// fails as for a statement with such a number: checked before the first part
// of a statement that the writer hands over in several pieces.
int32_t requireWritable(GerberWriteState* state, std::initializer_list<double> values);

// Scanning primitives and number readers shared by every statement parser.
#pragma once

#include <cstdint>
#include <limits>

#include "reader/input.h"
#include "reader/read_state.h"

// 1 once the current character is not whitespace; 0 when the input ran out on whitespace.
int32_t skipWhitespace(GerberReadState* state);
// Skips to the next "*" or "%" (then current): 1, or 0 when the input ran out.
int32_t skipParameter(GerberReadState* state);
// Skips a G04 comment up to its "*" or a "%", across line ends: 1, or 0 when the input ran out.
int32_t skipComment(GerberReadState* state);

// The most characters a number reader takes, whatever its caller allows.
inline constexpr int32_t numberTextLimit = 64;

// Failure values of readInteger.
inline constexpr int32_t integerUnreadable = -9;
inline constexpr int32_t integerOutOfMemory = -1;

// Reads up to maxDigits digits, whitespace between them skipped, and pushes
// back the character that stopped it. The value; integerUnreadable when no
// digit was taken or the input is exhausted (also after a push-back across a
// block boundary that found no memory: the parse then ends with -1).
int32_t readInteger(GerberReadState* state, int32_t maxDigits);

// Failure value of readCode beyond readInteger's.
inline constexpr int32_t codeOutOfRange = -2;

// Reads a D code's digits whole, however many there are (RS-274X sets no
// limit; leading zeros count for nothing), whitespace between them skipped,
// and pushes back the character that stopped it. The value; integerUnreadable
// as readInteger; codeOutOfRange when the value is beyond the 32-bit range.
int32_t readCode(GerberReadState* state);

// Which format a number is read under: that of X (X and I words), of Y (Y and
// J words), or none (parameter values, without zero restoration).
enum NumberAxis : int32_t { axisX = 0, axisY = 1, axisOther = 2 };

// Failure values of readNumber, which no number's text reads as (its at most
// numberTextLimit digits stay far below infinity).
inline constexpr double numberUnreadable = -std::numeric_limits<double>::infinity();
inline constexpr double numberOutOfMemory = std::numeric_limits<double>::infinity();

// Reads a decimal number of up to maxChars characters (digits, sign, point),
// restoring omitted trailing zeros of coordinate values, and pushes back the
// character that stopped it. The value; numberUnreadable when nothing was read
// or the input is exhausted; numberOutOfMemory when the push-back across a
// block boundary found no memory.
double readNumber(GerberReadState* state, int32_t maxChars, int32_t axis);

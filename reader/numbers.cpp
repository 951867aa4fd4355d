// The integer and real-number readers. Their digits gather in a buffer on the
// stack, so that reading a number costs no kernel call; the readers take at
// most numberTextLimit characters however many the caller allows.
#include <charconv>
#include <climits>

#include "reader/char_class.h"
#include "reader/scanning.h"

namespace {

// Zero-filled text of one number, with room for its terminator.
struct NumberText {
    char chars[numberTextLimit + 1];
};

int32_t takenLimit(int32_t maxChars) {
    if (maxChars < 0) return 0;
    return maxChars < numberTextLimit ? maxChars : numberTextLimit;
}

// Decimal value of a digit string; values beyond the 32-bit range saturate,
// as the host platform's atoi does, so that ten digits never overflow.
int32_t digitValue(const char* digits) {
    int64_t value = 0;
    for (const char* p = digits; *p; ++p) {
        value = value * 10 + (*p - '0');
        if (value > INT32_MAX) return INT32_MAX;
    }
    return static_cast<int32_t>(value);
}

// The value of the longest decimal number at the start of the text, in the C
// library's reading without its locale: a sign, digits with at most one
// point, and 0 when no digit comes.
double parsedValue(const char* text, int32_t length) {
    const char* p = text;
    // from_chars takes a minus but no plus; "+-" is no number.
    if (*p == '+' && p[1] != '-') ++p;
    double value = 0.0;
    std::from_chars(p, text + length, value);
    return value;
}

// The decimal value of a number's text. Plain integers of up to 15 digits
// (most coordinates) are exact in a double and come out as a full reading
// gives them, without its cost.
double decimalValue(const char* text, int32_t length) {
    const char* p = text;
    const bool negative = *p == '-';
    if (*p == '-' || *p == '+') ++p;
    int64_t value = 0;
    int32_t digits = 0;
    for (; isDigitChar(*p) && digits < 16; ++p, ++digits) value = value * 10 + (*p - '0');
    if (*p != '\0' || digits == 0 || digits > 15) return parsedValue(text, length);
    const double magnitude = static_cast<double>(value);
    return negative ? -magnitude : magnitude;
}

int32_t digitCount(const char* text, int32_t length) {
    int32_t count = 0;
    for (int32_t i = 0; i < length; ++i) count += isDigitChar(text[i]) ? 1 : 0;
    return count;
}

}  // namespace

int32_t readInteger(GerberReadState* state, int32_t maxDigits) {
    NumberText text = {};
    char* digits = text.chars;
    maxDigits = takenLimit(maxDigits);
    GerberInput* input = &state->input;
    int32_t taken = 0;
    for (;;) {
        const char c = readChar(input);
        if (!hasCharClass(c, classDigit | classWhitespace)) break;
        if (taken == maxDigits) break;
        // The last character of the file is never taken.
        if (input->remaining <= 0) break;
        if (isDigitChar(c)) digits[taken++] = c;
    }
    // A failed push-back leaves the input exhausted, so the test below gives -9
    // and the parse ends with -1 (pushBackFailed).
    unreadChar(input);
    int32_t value = integerUnreadable;
    if (taken > 0 && input->remaining >= 0) value = digitValue(digits);
    return value;
}

double readNumber(GerberReadState* state, int32_t maxChars, int32_t axis) {
    NumberText number = {};
    char* text = number.chars;
    maxChars = takenLimit(maxChars);
    GerberInput* input = &state->input;
    const GraphicsState* graphics = &state->graphics;
    int32_t taken = 0;
    for (;;) {
        const char c = readChar(input);
        if (!hasCharClass(c, classNumberPart)) break;
        if (taken == maxChars) break;
        if (input->remaining <= 0) break;
        if (!isWhitespaceChar(c)) text[taken++] = c;
    }
    // Trailing-zero omission: append the omitted zeros up to the format's digit count.
    if (graphics->padTrailingZeros == 1 && (axis == axisX || axis == axisY)) {
        const int32_t wanted = axis == axisX ? graphics->xIntegerDigits + graphics->xDecimalDigits
                                             : graphics->yIntegerDigits + graphics->yDecimalDigits;
        for (int32_t have = digitCount(text, taken); have < wanted && taken < maxChars; ++have) text[taken++] = '0';
    }
    if (unreadChar(input) < 0) return numberOutOfMemory;
    double value = numberUnreadable;
    if (taken > 0 && input->remaining >= 0) {
        value = decimalValue(text, taken);
        if (value == numberUnreadable || value == numberOutOfMemory) value -= numberShift;
    }
    return value;
}

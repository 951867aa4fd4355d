// The integer and real-number readers. Each call takes a digit buffer of its
// own from the kernel, so that a number cannot outgrow it.
#include <climits>
#include <cstdlib>
#include <cstring>

#include "kernels/nvimage.h"
#include "reader/char_class.h"
#include "reader/scanning.h"

namespace {

char* allocDigits(int32_t maxChars) {
    if (maxChars < 0 || maxChars >= INT32_MAX) return nullptr;
    auto* digits = static_cast<char*>(krnAlloc(static_cast<uint32_t>(maxChars) + 1));
    if (digits) std::memset(digits, 0, static_cast<size_t>(maxChars) + 1);
    return digits;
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

// The decimal value of a number's text. Plain integers of up to 15 digits
// (most coordinates) are exact in a double and come out as strtod gives them,
// without its cost.
double decimalValue(const char* text) {
    const char* p = text;
    const bool negative = *p == '-';
    if (*p == '-' || *p == '+') ++p;
    int64_t value = 0;
    int32_t digits = 0;
    for (; isDigitChar(*p) && digits < 16; ++p, ++digits) value = value * 10 + (*p - '0');
    if (*p != '\0' || digits == 0 || digits > 15) return std::strtod(text, nullptr);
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
    char* digits = allocDigits(maxDigits);
    if (!digits) return integerOutOfMemory;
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
    krnFree(digits);
    return value;
}

double readNumber(GerberReadState* state, int32_t maxChars, int32_t axis) {
    char* text = allocDigits(maxChars);
    if (!text) return numberOutOfMemory;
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
    if (unreadChar(input) < 0) {
        krnFree(text);
        return numberOutOfMemory;
    }
    double value = numberUnreadable;
    if (taken > 0 && input->remaining >= 0) {
        value = decimalValue(text);
        if (value == numberUnreadable || value == numberOutOfMemory) value -= numberShift;
    }
    krnFree(text);
    return value;
}

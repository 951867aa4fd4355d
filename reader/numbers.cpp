// The integer and real-number readers. Their digits gather in a buffer on the
// stack, so that reading a number costs no kernel call; the readers take at
// most numberTextLimit characters however many the caller allows.
#include <bit>
#include <charconv>
#include <climits>
#include <cstring>

#include "reader/char_class.h"
#include "reader/scanning.h"

namespace {

// The text of one number, with room for its terminator.
struct NumberText {
    char chars[numberTextLimit + 1];
};

int32_t takenLimit(int32_t maxChars) {
    if (maxChars < 0) return 0;
    return maxChars < numberTextLimit ? maxChars : numberTextLimit;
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

// The fast path for a plain run of digits: eight characters at a time, as
// words, when the run and the character after it lie within the block.

constexpr uint64_t eachByte(uint8_t byte) { return 0x0101010101010101ULL * byte; }

// Characters the word-wise scan looks at after the number's first one.
constexpr int32_t scannedChars = 16;

uint64_t loadWord(const char* chars) {
    uint64_t word;
    std::memcpy(&word, chars, sizeof word);
    return word;
}

// The top bit of every byte of the word that is no ASCII digit.
uint64_t nonDigitBytes(uint64_t word) {
    const uint64_t offset = word ^ eachByte('0');
    return (((offset & eachByte(0x7F)) + eachByte(0x76)) | offset) & eachByte(0x80);
}

// The value of the first `count` (1 to 8) digits of a word, the first in its lowest byte.
uint64_t wordDigitsValue(uint64_t word, int32_t count) {
    // Subtracting '0' borrows only upward from the bytes after the digits,
    // which the shift drops; the freed low bytes read as leading zeros.
    uint64_t value = (word - eachByte('0')) << (8 * (8 - count));
    value = (value * 10 + (value >> 8)) & 0x00FF00FF00FF00FFULL;
    value = (value * 100 + (value >> 16)) & 0x0000FFFF0000FFFFULL;
    return (value * 10000 + (value >> 32)) & 0xFFFFFFFFULL;
}

// How many digits (1 to 15) start at chars, with their value; 0 when none
// do or when sixteen or more do. Reads scannedChars characters.
[[gnu::always_inline]] inline int32_t digitRun(const char* chars, int64_t* value) {
    if constexpr (std::endian::native != std::endian::little) {
        return 0;
    } else {
        static constexpr int64_t powers[8] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000};
        const uint64_t first = loadWord(chars);
        const uint64_t firstStops = nonDigitBytes(first);
        if (firstStops != 0) {
            const int32_t count = std::countr_zero(firstStops) / 8;
            if (count == 0) return 0;
            *value = static_cast<int64_t>(wordDigitsValue(first, count));
            return count;
        }
        const uint64_t second = loadWord(chars + 8);
        const uint64_t secondStops = nonDigitBytes(second);
        if (secondStops == 0) return 0;
        const int32_t more = std::countr_zero(secondStops) / 8;
        int64_t whole = static_cast<int64_t>(wordDigitsValue(first, 8));
        if (more > 0) whole = whole * powers[more] + static_cast<int64_t>(wordDigitsValue(second, more));
        *value = whole;
        return 8 + more;
    }
}

// Whether the scan may look at the characters after the position: the whole
// window lies within the block.
bool windowInBlock(const InputPosition* at, int32_t extra) {
    return at->index + 1 + extra + scannedChars <= at->end;
}

// Ends a fast read of `length` characters as the character loop ends: on the
// last character taken, which is not the last of the file.
void takeChars(GerberInput* input, const InputPosition* at, int32_t length) {
    input->index = at->index + length;
    input->remaining = at->remaining - length;
}

// Any value beyond the 32-bit range comes back as this one.
constexpr int64_t beyondInt32 = int64_t{INT32_MAX} + 1;

// The digits character by character, at most maxDigits of them: their value,
// beyondInt32 for any greater one, or integerUnreadable.
[[gnu::noinline]] int64_t integerByChars(GerberReadState* state, int32_t maxDigits) {
    GerberInput* input = &state->input;
    InputPosition at = takePosition(input);
    // The value stops growing past the 32-bit range, so that no count of
    // digits overflows.
    int64_t value = 0;
    int32_t taken = 0;
    for (;;) {
        const char c = readCharAt(input, &at);
        if (!hasCharClass(c, classDigit | classWhitespace)) break;
        if (taken == maxDigits) break;
        // The last character of the file is never taken.
        if (at.remaining <= 0) break;
        if (isDigitChar(c)) {
            ++taken;
            if (value <= INT32_MAX) value = value * 10 + (c - '0');
        }
    }
    putPosition(input, &at);
    // A failed push-back leaves the input exhausted, so the test below gives -9
    // and the parse ends with -1 (pushBackFailed).
    unreadChar(input);
    if (taken == 0 || input->remaining < 0) return integerUnreadable;
    return value > INT32_MAX ? beyondInt32 : value;
}

// readNumber character by character, maxChars already limited.
[[gnu::noinline]] double numberByChars(GerberReadState* state, int32_t maxChars, int32_t axis) {
    // Only the characters taken and the terminator after them are ever read.
    NumberText number;
    char* text = number.chars;
    GerberInput* input = &state->input;
    const ParseModes* modes = &state->modes;
    InputPosition at = takePosition(input);
    int32_t taken = 0;
    for (;;) {
        const char c = readCharAt(input, &at);
        if (!hasCharClass(c, classNumberPart)) break;
        if (taken == maxChars) break;
        if (at.remaining <= 0) break;
        if (!isWhitespaceChar(c)) text[taken++] = c;
    }
    putPosition(input, &at);
    // Trailing-zero omission: append the omitted zeros up to the format's digit count.
    if (modes->padTrailingZeros == 1 && (axis == axisX || axis == axisY)) {
        const int32_t wanted = axis == axisX ? modes->xIntegerDigits + modes->xDecimalDigits
                                             : modes->yIntegerDigits + modes->yDecimalDigits;
        for (int32_t have = digitCount(text, taken); have < wanted && taken < maxChars; ++have) text[taken++] = '0';
    }
    text[taken] = '\0';
    if (unreadChar(input) < 0) return numberOutOfMemory;
    if (taken > 0 && input->remaining >= 0) return decimalValue(text, taken);
    return numberUnreadable;
}

// Up to maxDigits digits, word-wise where they allow it: their value,
// beyondInt32 for any greater one, or integerUnreadable.
int64_t integerValue(GerberReadState* state, int32_t maxDigits) {
    GerberInput* input = &state->input;
    const InputPosition at = takePosition(input);
    if (windowInBlock(&at, 0)) {
        // Digits that a character of no other kind follows, none of them the
        // file's last, are what the character loop would take.
        int64_t run = 0;
        const int32_t count = digitRun(at.buffer + at.index + 1, &run);
        const char after = at.buffer[at.index + 1 + count];
        if (count > 0 && count <= maxDigits && at.remaining > count &&
            !hasCharClass(after, classDigit | classWhitespace)) {
            takeChars(input, &at, count);
            return run > INT32_MAX ? beyondInt32 : run;
        }
    }
    return integerByChars(state, maxDigits);
}

}  // namespace

int32_t readInteger(GerberReadState* state, int32_t maxDigits) {
    // Values beyond the 32-bit range saturate, as the host platform's atoi does.
    const int64_t value = integerValue(state, takenLimit(maxDigits));
    return value > INT32_MAX ? INT32_MAX : static_cast<int32_t>(value);
}

int32_t readCode(GerberReadState* state) {
    const int64_t value = integerValue(state, INT32_MAX);
    return value > INT32_MAX ? codeOutOfRange : static_cast<int32_t>(value);
}

double readNumber(GerberReadState* state, int32_t maxChars, int32_t axis) {
    maxChars = takenLimit(maxChars);
    GerberInput* input = &state->input;
    const ParseModes* modes = &state->modes;
    const InputPosition at = takePosition(input);
    const bool padded = modes->padTrailingZeros == 1 && (axis == axisX || axis == axisY);
    if (!padded && windowInBlock(&at, 1)) {
        // A sign or none, then digits that a character of no number part
        // follows, none of them the file's last: the character loop would
        // take them, and decimalValue give their integer.
        const char* start = at.buffer + at.index + 1;
        const bool negative = *start == '-';
        const int32_t signChars = negative || *start == '+' ? 1 : 0;
        int64_t run = 0;
        const int32_t count = digitRun(start + signChars, &run);
        const int32_t length = signChars + count;
        if (count > 0 && length <= maxChars && at.remaining > length && !hasCharClass(start[length], classNumberPart)) {
            takeChars(input, &at, length);
            const double magnitude = static_cast<double>(run);
            return negative ? -magnitude : magnitude;
        }
    }
    return numberByChars(state, maxChars, axis);
}

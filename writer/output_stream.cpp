// Statement formatting and output. Numbers are the C locale's "%f" and
// "%.0f" whatever the host's locale, except at an exact tie, which goes away
// from zero (glibc rounds it to even).
#include "writer/output_stream.h"

#include <charconv>
#include <cmath>
#include <cstdarg>

#include "kernels/result_codes.h"
#include "kernels/nvimage.h"

namespace {

constexpr int32_t statementBufferSize = 800;
// Widest fixed-point text of a finite double with one decimal more than
// printed: sign, 309 integer digits, point, 7 decimals, terminator.
constexpr int32_t numberBufferSize = 328;
constexpr int32_t maxDecimals = 6;
constexpr double powersOfTen[maxDecimals + 1] = {1.0, 10.0, 100.0, 1000.0, 10000.0, 100000.0, 1000000.0};

// True when value × 10^decimals is exactly n + 0.5, that is when
// value × 2 × 10^decimals is an odd integer. The product and its rounding
// error (from fma) are both exact, so their sum is tested without rounding.
bool isExactTie(double value, int32_t decimals) {
    if (!std::isfinite(value)) return false;
    const double twiceScale = 2.0 * powersOfTen[decimals];
    const double product = value * twiceScale;
    const double error = std::fma(value, twiceScale, -product);
    if (std::trunc(product) != product || std::trunc(error) != error) return false;
    return std::fabs(std::fmod(product, 2.0)) != std::fabs(std::fmod(error, 2.0));
}

// Adds one unit in the last place to the digits of `text` (sign and decimal
// point left alone). Returns the new length, or -1 when `room` is too small.
int32_t incrementMagnitude(char* text, int32_t length, int32_t room) {
    const int32_t first = text[0] == '-' ? 1 : 0;
    for (int32_t i = length - 1; i >= first; --i) {
        if (text[i] == '.') continue;
        if (text[i] != '9') {
            ++text[i];
            return length;
        }
        text[i] = '0';
    }
    // Every digit carried: one more leading digit.
    if (length + 2 > room) return -1;
    for (int32_t i = length; i >= first; --i) text[i + 1] = text[i];
    text[first] = '1';
    return length + 1;
}

// The exact decimal text of value with decimals decimals, correctly rounded
// (ties to even) and with a point whatever the locale. Its length, or -1.
int32_t fixedText(char* text, int32_t room, double value, int32_t decimals) {
    const std::to_chars_result r = std::to_chars(text, text + room - 1, value, std::chars_format::fixed, decimals);
    if (r.ec != std::errc()) return -1;
    *r.ptr = '\0';
    return static_cast<int32_t>(r.ptr - text);
}

// A coordinate is written as a whole number of thousandths, and a reader takes
// at most 20 characters of it (sign included): 19 digits, so below 1e19. A
// longer one would read back as a different point.
constexpr double coordinateLimit = 1e19;

bool isReadableCoordinate(double value) { return std::isfinite(value) && std::fabs(value) < coordinateLimit; }

// A size is written with six decimals, and a reader takes at most 29 digits
// and point of an aperture modifier: 22 digits before the point, so below
// 1e22. A longer one would read back as no aperture at all.
constexpr double sizeLimit = 1e22;

bool isReadableSize(double value) { return std::isfinite(value) && std::fabs(value) < sizeLimit; }

// Marks the save failed on a number no reader could read; nothing more is written.
int32_t refuseNumber(GerberWriteState* state) {
    // After an earlier failure nothing is written, and that failure stays the save's.
    if (state->writeFailed) return state->unwritableNumber ? resultNotGerber : resultWriteFailed;
    state->writeFailed = 1;
    state->unwritableNumber = 1;
    return resultNotGerber;
}

}  // namespace

int32_t requireWritable(GerberWriteState* state, std::initializer_list<double> values) {
    for (const double value : values) {
        if (!isReadableCoordinate(value)) return refuseNumber(state);
    }
    return resultOk;
}

int32_t formatFixed(char* out, int32_t room, double value, int32_t decimals) {
    if (decimals < 0 || decimals > maxDecimals || room <= 0 || !std::isfinite(value)) return -1;
    char text[numberBufferSize];
    int32_t length;
    if (isExactTie(value, decimals)) {
        // One decimal more prints the tie exactly, ending in 5; drop that digit
        // (and a point left without decimals) and round the magnitude up.
        length = fixedText(text, numberBufferSize, value, decimals + 1);
        if (length <= 1) return -1;
        length -= decimals == 0 ? 2 : 1;
        text[length] = '\0';
        length = incrementMagnitude(text, length, numberBufferSize);
        if (length < 0) return -1;
    } else {
        length = fixedText(text, numberBufferSize, value, decimals);
        if (length < 0) return -1;
    }
    if (length >= room) return -1;
    for (int32_t i = 0; i <= length; ++i) out[i] = text[i];
    return length;
}

// A statement that does not fit the buffer (numbers long enough to make one
// are refused as unreadable first) fails the save with -5 rather than
// reaching the file cut short: a cut statement would be a different, wrong
// statement.
int32_t writeStatement(GerberWriteState* state, const char* format, ...) {
    char buffer[statementBufferSize];
    int32_t length = 0;
    bool fits = true;
    bool readable = true;
    va_list values;
    va_start(values, format);
    for (const char* f = format; *f && fits; ++f) {
        const int32_t room = statementBufferSize - length;
        if (*f != '%') {
            fits = room > 1;
            if (fits) buffer[length++] = *f;
            continue;
        }
        int32_t written = -1;
        if (f[1] == '%') {
            f += 1;
            if (room > 1) {
                buffer[length] = '%';
                written = 1;
            }
        } else if (f[1] == 'd') {
            f += 1;
            const std::to_chars_result r = std::to_chars(buffer + length, buffer + length + room - 1, va_arg(values, int));
            written = r.ec == std::errc() ? static_cast<int32_t>(r.ptr - (buffer + length)) : -1;
        } else if (f[1] == 'f' || (f[1] == '.' && f[2] == '0' && f[3] == 'f')) {
            const int32_t decimals = f[1] == 'f' ? 6 : 0;
            f += f[1] == 'f' ? 1 : 3;
            const double value = va_arg(values, double);
            readable = readable && (decimals == 6 ? isReadableSize(value) : isReadableCoordinate(value));
            written = formatFixed(buffer + length, room, value, decimals);
        }
        // Any other directive is not one of the statement formats: refused.
        fits = written >= 0;
        if (fits) length += written;
    }
    va_end(values);
    // An infinite or undefined number, or a coordinate too long to be read
    // back, would be text no reader reads as it was meant.
    if (!readable) return refuseNumber(state);
    if (!fits || state->writeFailed) {
        state->writeFailed = 1;
        return resultWriteFailed;
    }
    buffer[length] = '\0';
    if (krnFileWrite(state->file, buffer, length) >= 0) return resultOk;
    state->writeFailed = 1;
    return resultWriteFailed;
}

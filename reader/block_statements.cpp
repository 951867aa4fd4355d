// The block statements SR and AB: their parameters read, their blocks opened
// and closed in the builder, and block apertures defined.
#include "reader/block_statements.h"

#include <cmath>

#include "builder/blocks.h"
#include "kernels/result_codes.h"
#include "reader/apertures.h"
#include "reader/char_class.h"
#include "reader/input.h"
#include "reader/parameter_loop.h"
#include "reader/scanning.h"

namespace {

constexpr int32_t numberChars = 20;

int32_t readRepeatValue(GerberReadState* state, double* field) {
    const double value = readNumber(state, numberChars, axisOther);
    // A number at the very end of the file (whose last character the number
    // readers never take) cuts the statement off: it does nothing.
    if (value == numberUnreadable && state->input.remaining <= 1) return resultNone;
    if (value == numberUnreadable || value == numberOutOfMemory) return resultStopped;
    *field = value;
    return clauseNext;
}

int32_t repeatClause(GerberReadState* state, char letter) {
    RepeatParameters* repeat = &state->modes.repeat;
    switch (letter) {
    case 'X':
        return readRepeatValue(state, &repeat->xCount);
    case 'Y':
        return readRepeatValue(state, &repeat->yCount);
    case 'I':
        return readRepeatValue(state, &repeat->xStep);
    case 'J':
        return readRepeatValue(state, &repeat->yStep);
    default:
        return refuseClause(state);
    }
}

// A repeat count: at least 1, at most the 32-bit range.
int32_t repeatCount(double written) {
    if (!(written >= 1.0)) return 1;
    if (written >= 2147483647.0) return INT32_MAX;
    return static_cast<int32_t>(written);
}

// The block as the builder takes it: the file's X parameters along the
// drawing's X (its Y under axis exchange), each step in inches, mirrored and
// scaled as that axis's coordinates are.
StepAndRepeat placedRepeat(const ParseModes* m) {
    const int32_t xCount = repeatCount(m->repeat.xCount);
    const int32_t yCount = repeatCount(m->repeat.yCount);
    const double xStep = m->xMirror * m->xScale * m->repeat.xStep / m->unitsPerInch;
    const double yStep = m->yMirror * m->yScale * m->repeat.yStep / m->unitsPerInch;
    if (m->swapAxes == 1) return StepAndRepeat{yCount, xCount, yStep, xStep};
    return StepAndRepeat{xCount, yCount, xStep, yStep};
}

// The rest of an AB statement after its D code, up to its "*" or "%": 1, or
// 0 when the input ran out.
int32_t endStatement(GerberReadState* state) {
    const char c = currentChar(&state->input);
    if (c == '*' || c == '%') return resultOk;
    return skipParameter(state);
}

int32_t closeBlockAperture(GerberReadState* state) {
    const BlockAperture* block = nullptr;
    int32_t dCode = 0;
    const int32_t closed = endBlockAperture(&state->builder, &block, &dCode);
    if (closed != resultOk) return closed;
    if (block == nullptr) return resultOk;
    return defineBlockAperture(state, dCode, block);
}

}  // namespace

int32_t parseStepAndRepeat(GerberReadState* state) {
    // Each SR statement says all of its block; what it leaves out is one copy.
    state->modes.repeat = RepeatParameters{1.0, 1.0, 0.0, 0.0};
    const int32_t read = readParameterClauses(state, repeatClause, resultOk);
    if (read == resultNone) return read;
    const StepAndRepeat repeat = placedRepeat(&state->modes);
    const int32_t begun = beginStepAndRepeat(&state->builder, &repeat);
    return begun == resultOk ? read : begun;
}

int32_t parseBlockAperture(GerberReadState* state) {
    GerberInput* input = &state->input;
    if (readNextLetter(state) == resultNone) return resultNone;
    const char c = currentChar(input);
    if (c == '*' || c == '%') return closeBlockAperture(state);
    if (c != 'D' && c != 'd') return resultNone;
    const int32_t dCode = readCode(state);
    if (dCode == codeOutOfRange) return resultNotGerber;
    if (dCode < 1) return resultNone;
    const int32_t begun = beginBlockAperture(&state->builder, dCode);
    if (begun != resultOk) return begun;
    readChar(input);
    return endStatement(state);
}

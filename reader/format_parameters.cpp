// The format statement and the image parameters: FS, MO, MI, AS, OF, SF, IO,
// IP, IR, IJ and RO. Each stores values in the reader's modes (OF and IO
// offsets in inches); IP hands the builder the image polarity, RO the
// rotation of what follows, and FS, SF and MO tell it the coordinates'
// resolution.
#include <cmath>

#include "kernels/result_codes.h"
#include "kernels/portable_math.h"
#include "reader/char_class.h"
#include "reader/input.h"
#include "reader/parameter_loop.h"
#include "reader/parameters.h"
#include "reader/scanning.h"

namespace {

constexpr int32_t numberChars = 20;

// An FS digit pair: one digit each for the integer and the decimal count.
// The integer count stays stored when the decimal count cannot be read.
int32_t readDigitCounts(GerberReadState* state, int32_t* integerDigits, int32_t* decimalDigits,
                        double* multiplier) {
    ParseModes* modes = &state->modes;
    const int32_t integer = readInteger(state, 1);
    if (integer < 0) return resultStopped;
    *integerDigits = integer;
    const int32_t decimals = readInteger(state, 1);
    if (decimals < 0) return resultStopped;
    *decimalDigits = decimals;
    *multiplier = portable::tenToMinus(decimals);
    // The omission letter counts only as far as it came before this pair.
    modes->padTrailingZeros = modes->zeroOmission == 'L' ? 0 : 1;
    return clauseNext;
}

// The digit count of sequence numbers, G, D or M codes that older FS
// statements carry: one digit, read and not used.
int32_t readIgnoredDigitCount(GerberReadState* state) {
    return readInteger(state, 1) < 0 ? resultStopped : clauseNext;
}

int32_t formatClause(GerberReadState* state, char letter) {
    ParseModes* m = &state->modes;
    switch (letter) {
    case 'A':
    case 'I':
        m->coordinateMode = letter;
        return clauseNext;
    case 'L':
    case 'T':
        m->zeroOmission = letter;
        return clauseNext;
    case 'X':
        return readDigitCounts(state, &m->xIntegerDigits, &m->xDecimalDigits, &m->xMultiplier);
    case 'Y':
        return readDigitCounts(state, &m->yIntegerDigits, &m->yDecimalDigits, &m->yMultiplier);
    case 'N':
    case 'G':
    case 'D':
    case 'M':
        return readIgnoredDigitCount(state);
    default:
        return refuseClause(state);
    }
}

// The unit name letter by letter: IN and MM, with the N ignored.
int32_t unitClause(GerberReadState* state, char letter) {
    switch (letter) {
    case 'I':
        state->modes.unitsPerInch = inchUnits;
        return clauseNext;
    case 'M':
        state->modes.unitsPerInch = millimetreUnits;
        return clauseNext;
    case 'N':
        return clauseNext;
    default:
        return refuseClause(state);
    }
}

int32_t readMirror(GerberReadState* state, int32_t* mirror) {
    if (readNextLetter(state) == resultNone) return resultNone;
    switch (currentChar(&state->input)) {
    case '0':
        *mirror = 1;
        return clauseNext;
    case '1':
        *mirror = -1;
        return clauseNext;
    default:
        return refuseClause(state);
    }
}

int32_t mirrorClause(GerberReadState* state, char letter) {
    switch (letter) {
    case 'A':
        return readMirror(state, &state->modes.xMirror);
    case 'B':
        return readMirror(state, &state->modes.yMirror);
    default:
        return refuseClause(state);
    }
}

// The axis letter after A or B; the swap follows the last clause read.
int32_t readAxis(GerberReadState* state, int32_t swapWhenX) {
    if (readNextLetter(state) == resultNone) return resultNone;
    switch (upperLetter(currentChar(&state->input))) {
    case 'X':
        state->modes.swapAxes = swapWhenX;
        return clauseNext;
    case 'Y':
        state->modes.swapAxes = 1 - swapWhenX;
        return clauseNext;
    default:
        return refuseClause(state);
    }
}

int32_t axisClause(GerberReadState* state, char letter) {
    switch (letter) {
    case 'A':
        return readAxis(state, 0);
    case 'B':
        return readAxis(state, 1);
    default:
        return refuseClause(state);
    }
}

// A value of an A or B clause, divided by per (the file's units per inch for
// an offset, kept in inches; 1 for a plain number); an unreadable number ends
// the statement and leaves the field as it was.
int32_t readAxisValue(GerberReadState* state, double* field, double per) {
    const double value = readNumber(state, numberChars, axisOther);
    if (value == numberUnreadable || value == numberOutOfMemory) return resultStopped;
    *field = value / per;
    return clauseNext;
}

int32_t axisValueClause(GerberReadState* state, char letter, double* aField, double* bField, double per) {
    switch (letter) {
    case 'A':
        return readAxisValue(state, aField, per);
    case 'B':
        return readAxisValue(state, bField, per);
    default:
        return refuseClause(state);
    }
}

int32_t offsetClause(GerberReadState* state, char letter) {
    return axisValueClause(state, letter, &state->modes.xOffset, &state->modes.yOffset, state->modes.unitsPerInch);
}

int32_t scaleClause(GerberReadState* state, char letter) {
    return axisValueClause(state, letter, &state->modes.xScale, &state->modes.yScale, 1.0);
}

int32_t imageOffsetClause(GerberReadState* state, char letter) {
    return axisValueClause(state, letter, &state->modes.xImageOffset, &state->modes.yImageOffset,
                           state->modes.unitsPerInch);
}

// The rest of NEG or POS after its first letter; the polarity is already set.
int32_t expectLetters(GerberReadState* state, const char* letters) {
    for (const char* p = letters; *p; ++p) {
        if (readNextLetter(state) == resultNone) return resultNone;
        if (upperLetter(currentChar(&state->input)) != *p) return refuseClause(state);
    }
    return clauseNext;
}

// Hands the builder the image polarity for what follows.
void setImagePolarity(GerberReadState* state, int32_t polarity) {
    Operation change = {};
    change.kind = operationImagePolarity;
    change.polarity = polarity;
    performOperation(&state->builder, &change);
}

int32_t polarityClause(GerberReadState* state, char letter) {
    switch (letter) {
    case 'N':
        setImagePolarity(state, imageNegative);
        return expectLetters(state, "EG");
    case 'P':
        setImagePolarity(state, imagePositive);
        return expectLetters(state, "OS");
    default:
        return refuseClause(state);
    }
}

// IR has no clause letter: the current character is the angle's first.
int32_t rotationClause(GerberReadState* state, char) {
    unreadChar(&state->input);
    return readAxisValue(state, &state->modes.imageRotation, 1.0);
}

// An IJ clause's justification: L (the lower left at the origin), C (read
// as L, as gerbv reads it: the platen the image would be centred on is not
// known) or an offset of the lower left from the origin, kept in inches.
int32_t readJustification(GerberReadState* state, double* field) {
    if (readNextLetter(state) == resultNone) return resultNone;
    const char c = upperLetter(currentChar(&state->input));
    if (c == 'L' || c == 'C') {
        *field = 0.0;
        return clauseNext;
    }
    unreadChar(&state->input);
    return readAxisValue(state, field, state->modes.unitsPerInch);
}

int32_t justificationClause(GerberReadState* state, char letter) {
    Justification* justification = &state->modes.justification;
    switch (letter) {
    case 'A':
        return readJustification(state, &justification->left);
    case 'B':
        return readJustification(state, &justification->bottom);
    default:
        return refuseClause(state);
    }
}

// RO is read as IR is.
int32_t layerRotationClause(GerberReadState* state, char) {
    unreadChar(&state->input);
    return readAxisValue(state, &state->modes.layerRotation, 1.0);
}

}  // namespace

int32_t parseFormatStatement(GerberReadState* state) {
    const int32_t result = readParameterClauses(state, formatClause, resultOk);
    noteCoordinateFormat(state);
    return result;
}

int32_t parseUnitMode(GerberReadState* state) {
    const int32_t result = readParameterClauses(state, unitClause, resultStopped);
    noteCoordinateFormat(state);
    return result;
}

int32_t parseMirrorImage(GerberReadState* state) { return readParameterClauses(state, mirrorClause, resultOk); }

int32_t parseAxisSelect(GerberReadState* state) { return readParameterClauses(state, axisClause, resultStopped); }

int32_t parseOffset(GerberReadState* state) { return readParameterClauses(state, offsetClause, resultOk); }

int32_t parseScaleFactor(GerberReadState* state) {
    const int32_t result = readParameterClauses(state, scaleClause, resultOk);
    noteCoordinateFormat(state);
    return result;
}

int32_t parseImageOffset(GerberReadState* state) {
    return readParameterClauses(state, imageOffsetClause, resultStopped);
}

int32_t parseImagePolarity(GerberReadState* state) {
    return readParameterClauses(state, polarityClause, resultOk);
}

int32_t parseImageRotation(GerberReadState* state) {
    return readParameterClauses(state, rotationClause, resultStopped);
}

int32_t parseImageJustification(GerberReadState* state) {
    // An axis the statement leaves out is justified left (or low).
    state->modes.justification = Justification{1, 0.0, 0.0};
    return readParameterClauses(state, justificationClause, resultOk);
}

int32_t parseLayerRotation(GerberReadState* state) {
    const int32_t result = readParameterClauses(state, layerRotationClause, resultStopped);
    const ApertureTransform turn = {0, 0, state->modes.layerRotation, 1.0};
    Operation change = {};
    change.kind = operationLayerRotation;
    change.transform = &turn;
    const int32_t performed = performOperation(&state->builder, &change);
    return performed < resultNone ? performed : result;
}

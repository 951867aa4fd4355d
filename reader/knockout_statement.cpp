// The knock-out statement KO: its polarity and rectangle or border read, and
// the area handed to the builder.
#include "builder/knockout.h"
#include "kernels/result_codes.h"
#include "reader/parameter_loop.h"
#include "reader/parameters.h"
#include "reader/scanning.h"

namespace {

constexpr int32_t numberChars = 20;

int32_t readKnockoutValue(GerberReadState* state, double* field, int32_t* given) {
    const double value = readNumber(state, numberChars, axisOther);
    if (value == numberOutOfMemory) return resultOutOfMemory;
    // A number at the very end of the file (whose last character the number
    // readers never take) cuts the statement off: it does nothing.
    if (value == numberUnreadable && state->input.remaining <= 1) return resultNone;
    if (value == numberUnreadable) return resultStopped;
    *field = value;
    *given = 1;
    return clauseNext;
}

int32_t knockoutClause(GerberReadState* state, char letter) {
    KnockoutParameters* ko = &state->modes.knockout;
    switch (letter) {
    case 'C':
        ko->polarity = polarityClear;
        return clauseNext;
    case 'D':
        ko->polarity = polarityDark;
        return clauseNext;
    case 'X':
        return readKnockoutValue(state, &ko->x, &ko->cornerGiven);
    case 'Y':
        return readKnockoutValue(state, &ko->y, &ko->cornerGiven);
    case 'I':
        return readKnockoutValue(state, &ko->width, &ko->cornerGiven);
    case 'J':
        return readKnockoutValue(state, &ko->height, &ko->cornerGiven);
    case 'K':
        return readKnockoutValue(state, &ko->border, &ko->borderGiven);
    default:
        return refuseClause(state);
    }
}

}  // namespace

int32_t parseKnockout(GerberReadState* state) {
    KnockoutParameters* ko = &state->modes.knockout;
    *ko = KnockoutParameters{};
    ko->polarity = polarityClear;
    const int32_t read = readParameterClauses(state, knockoutClause, resultOk);
    if (read == resultNone || read < resultNone) return read;
    // In inches, the drawing's unit.
    const double per = state->modes.unitsPerInch;
    int32_t made = resultOk;
    if (ko->borderGiven == 1) {
        made = knockOutBorder(&state->builder, ko->polarity, ko->border / per);
    } else if (ko->cornerGiven == 1) {
        made = knockOutRectangle(&state->builder, ko->polarity, ko->x / per, ko->y / per, ko->width / per,
                                 ko->height / per);
    } else {
        made = knockOutNothing(&state->builder);
    }
    return made < resultNone ? made : read;
}

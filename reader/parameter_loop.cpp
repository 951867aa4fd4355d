// The clause loop of the parameter statements.
#include "reader/parameter_loop.h"

#include "kernels/result_codes.h"
#include "reader/char_class.h"
#include "reader/input.h"
#include "reader/scanning.h"

// Runs one statement clause by clause: each round reads a character, ends at "*" or "%", and
// otherwise hands the first non-blank one, in upper case, to the clause reader, where only
// clauseNext keeps the loop going.
int32_t readParameterClauses(GerberReadState* state, ClauseReader clause, int32_t normalResult) {
    GerberInput* input = &state->input;
    for (;;) {
        const char c = readChar(input);
        if (c == '*' || c == '%') return normalResult;
        if (skipWhitespace(state) == resultNone) return resultNone;
        const int32_t outcome = clause(state, upperLetter(currentChar(input)));
        if (outcome != clauseNext) return outcome;
    }
}

int32_t refuseClause(GerberReadState* state) {
    unreadChar(&state->input);
    return resultStopped;
}

int32_t readNextLetter(GerberReadState* state) {
    // Steps off the current letter first; skipWhitespace would otherwise find it and return at
    // once.
    readChar(&state->input);
    return skipWhitespace(state);
}

// Whitespace and statement skipping on the current character.
#include "reader/scanning.h"

#include "kernels/result_codes.h"
#include "reader/char_class.h"

int32_t skipWhitespace(GerberReadState* state) {
    GerberInput* input = &state->input;
    if (!isWhitespaceChar(currentChar(input))) return resultOk;
    for (;;) {
        if (input->remaining <= 0) return resultNone;
        if (!isWhitespaceChar(readChar(input))) return resultOk;
    }
}

int32_t skipParameter(GerberReadState* state) {
    GerberInput* input = &state->input;
    if (readChar(input) == '*') return resultOk;
    for (;;) {
        if (currentChar(input) == '%') return resultOk;
        if (input->remaining <= 0) return resultNone;
        if (readChar(input) == '*') return resultOk;
    }
}

int32_t skipComment(GerberReadState* state) {
    GerberInput* input = &state->input;
    char c = readChar(input);
    for (;;) {
        // Line ends belong to the comment: a comment may run over several lines.
        if (c == '*' || c == '%') return resultOk;
        if (input->remaining < 0) return resultNone;
        c = readChar(input);
    }
}

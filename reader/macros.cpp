// The aperture macro statement AM, the macro list, and the evaluation of a
// macro's text with an aperture's modifiers into its instance list.
#include "reader/macros.h"

#include <charconv>
#include <cmath>
#include <cstring>

#include "filter/result_codes.h"
#include "kernels/nvimage.h"
#include "reader/blocks.h"
#include "reader/char_class.h"
#include "reader/input.h"
#include "reader/node_index.h"

namespace {

constexpr char noOperator = '\0';
constexpr int32_t maxParameterDigits = 5;

// A number longer than this in a macro text makes its item an error.
constexpr int32_t numberChars = 29;

constexpr double markerShift = 0.0001;

bool isMacroNamed(const void* node, const void* name) {
    const char* own = static_cast<const MacroNode*>(node)->name;
    return own && std::strcmp(own, static_cast<const char*>(name)) == 0;
}

// Appends a character to a growing text, keeping it zero-terminated. False
// when it cannot grow; the text is then freed and null.
bool appendChar(char** text, int32_t* length, int32_t* capacity, char c) {
    (*text)[(*length)++] = c;
    if (*length < *capacity) return true;
    void* grown = growCleared(*text, capacity, 1);
    if (!grown) {
        krnFree(*text);
        *text = nullptr;
        return false;
    }
    *text = static_cast<char*>(grown);
    return true;
}

// Drops what the macro had from an earlier definition, and the instance of
// the aperture last made from it, so that it is evaluated again with the new text.
void clearDefinition(MacroNode* macro) {
    krnFree(macro->body);
    macro->body = nullptr;
    macro->bodyLength = 0;
    macro->readPosition = 0;
    ApertureNode* aperture = macro->lastAperture;
    if (aperture) {
        krnFree(aperture->instance);
        aperture->instance = nullptr;
        aperture->valueCount = 0;
        aperture->primitiveCount = 0;
    }
}

bool endsItem(char c) { return c == ',' || c == '%' || c == '*'; }

bool isOperator(char c) { return c == '-' || c == '+' || c == 'x' || c == '/'; }

}  // namespace

int32_t newMacroNode(GerberReadState* state) {
    auto* node = static_cast<MacroNode*>(allocCleared(1, sizeof(MacroNode)));
    if (!node) return resultOutOfMemory;
    if (state->macroFirst != state->macros) {
        state->macros = node;
        state->macroFirst = node;
        state->macroTail = node;
        return resultOk;
    }
    node->previous = state->macroTail;
    state->macroTail->next = node;
    state->macroTail = node;
    return resultOk;
}

int32_t parseMacroDefinition(GerberReadState* state) {
    MacroNode* fresh = state->macroTail;
    const int32_t named = readMacroName(state);
    if (named != resultOk) return named;
    MacroNode* earlier = findMacro(state, fresh->name);
    MacroNode* restoredTail = fresh;
    if (earlier) {
        // Redefinition in place: the list stays as it was before the statement.
        restoredTail = fresh->previous;
        restoredTail->next = nullptr;
        krnFree(fresh->name);
        krnFree(fresh);
        clearDefinition(earlier);
        state->macroTail = earlier;
    } else if (addIndexed(&state->macroIndex, hashName(fresh->name), fresh) != resultOk) {
        return resultOutOfMemory;
    }
    int32_t result = readMacroBody(state);
    if (result > resultNone) result = resultOk;
    state->macroTail = restoredTail;
    return result;
}

int32_t readMacroName(GerberReadState* state) {
    GerberInput* input = &state->input;
    MacroNode* macro = state->macroTail;
    krnFree(macro->name);
    int32_t capacity = arrayGrowth;
    macro->name = static_cast<char*>(allocCleared(capacity, 1));
    macro->nameLength = 0;
    if (!macro->name) return resultOutOfMemory;
    for (char c = readChar(input);; c = readChar(input)) {
        if (c == '*') return input->remaining >= 0 ? resultOk : resultNone;
        if (input->remaining <= 0) return input->remaining == 0 ? resultOk : resultNone;
        if (c == '%' || c == ',') return resultNone;
        if (!isWhitespaceChar(c) && !appendChar(&macro->name, &macro->nameLength, &capacity, c)) {
            macro->nameLength = 0;
            return resultOutOfMemory;
        }
    }
}

int32_t readMacroBody(GerberReadState* state) {
    GerberInput* input = &state->input;
    MacroNode* macro = state->macroTail;
    krnFree(macro->body);
    int32_t capacity = arrayGrowth;
    macro->body = static_cast<char*>(allocCleared(capacity, 1));
    macro->bodyLength = 0;
    if (!macro->body) return resultOutOfMemory;
    // The "%" that ends the body stays current for the dispatch loop.
    for (char c = readChar(input);; c = readChar(input)) {
        if (c == '%' || input->remaining <= 0) return input->remaining >= 0 ? resultOk : resultNone;
        if (!isWhitespaceChar(c) && !appendChar(&macro->body, &macro->bodyLength, &capacity, c)) {
            macro->bodyLength = 0;
            return resultOutOfMemory;
        }
    }
}

MacroNode* findMacro(const GerberReadState* state, const char* name) {
    if (!name) return nullptr;
    return static_cast<MacroNode*>(findIndexed(&state->macroIndex, hashName(name), isMacroNamed, name));
}

int32_t instantiateMacro(ApertureNode* aperture, MacroNode* macro) {
    macro->readPosition = 0;
    aperture->valueCount = 0;
    aperture->primitiveCount = 0;
    krnFree(aperture->instance);
    int32_t capacity = arrayGrowth;
    aperture->instance = static_cast<double*>(allocCleared(capacity, sizeof(double)));
    if (!aperture->instance) return resultOutOfMemory;
    for (;;) {
        const double value = evaluateMacroItem(aperture, macro);
        // The primitives completed before an error stay.
        if (value == macroItemError) return resultNone;
        if (value == macroTextEnd) return resultOk;
        aperture->instance[aperture->valueCount++] = value;
        if (aperture->valueCount == capacity) {
            void* grown = growCleared(aperture->instance, &capacity, sizeof(double));
            if (!grown) {
                krnFree(aperture->instance);
                aperture->instance = nullptr;
                aperture->valueCount = 0;
                aperture->primitiveCount = 0;
                return resultOutOfMemory;
            }
            aperture->instance = static_cast<double*>(grown);
        }
    }
}

double evaluateMacroItem(ApertureNode* aperture, MacroNode* macro) {
    const char* text = macro->body;
    const int32_t length = text ? macro->bodyLength : 0;
    int32_t at = macro->readPosition;
    // Primitive ends, and the commas before an item (empty items included).
    for (;; ++at) {
        if (at >= length) {
            macro->readPosition = at;
            return macroTextEnd;
        }
        if (text[at] == '*') {
            macro->readPosition = at + 1;
            aperture->primitiveCount += 1;
            return primitiveEnd;
        }
        if (text[at] != ',') break;
    }
    double sum = 0.0;
    double lastTerm = 1.0;
    for (;;) {
        char op = noOperator;
        bool termRead = false;
        if (isOperator(text[at])) op = text[at++];
        if (at + 1 < length && text[at] == '$' && text[at + 1] >= '1' && text[at + 1] <= '9') {
            int32_t number = 0;
            int32_t digits = 0;
            for (++at; at < length && isDigitChar(text[at]); ++at) {
                if (digits == maxParameterDigits) return macroItemError;
                number = number * 10 + (text[at] - '0');
                ++digits;
            }
            if (number > aperture->modifierCount || !aperture->modifiers) return macroItemError;
            sum = applyOperator(&lastTerm, sum, op, aperture->modifiers[number - 1]);
            op = noOperator;
            termRead = true;
        }
        char digitsText[numberChars + 1] = {};
        int32_t taken = 0;
        for (; at < length && (isDigitChar(text[at]) || text[at] == '.'); ++at) {
            if (taken == numberChars) return macroItemError;
            digitsText[taken++] = text[at];
        }
        if (taken > 0) {
            double number = 0.0;
            std::from_chars(digitsText, digitsText + taken, number);
            sum = applyOperator(&lastTerm, sum, op, number);
            termRead = true;
        }
        if (!termRead) return macroItemError;
        // The item also ends with the text, so that a last primitive without
        // its "*" still gives its values.
        if (at >= length || endsItem(text[at])) {
            macro->readPosition = at;
            // An item beyond the range of doubles is 0, like a division by zero.
            return std::isfinite(sum) ? sum : 0.0;
        }
    }
}

double applyOperator(double* lastTerm, double sum, char op, double operand) {
    double result;
    switch (op) {
    case 'x':
        result = sum - *lastTerm + *lastTerm * operand;
        *lastTerm *= operand;
        break;
    case '/':
        // A division by zero gives 0, as in other Gerber readers: no item is
        // ever infinite or not a number.
        if (operand == 0.0) {
            result = sum - *lastTerm;
            *lastTerm = 0.0;
        } else {
            result = sum - *lastTerm + *lastTerm / operand;
            *lastTerm /= operand;
        }
        break;
    case '-':
        result = sum - operand;
        *lastTerm = -operand;
        break;
    default:
        result = sum + operand;
        *lastTerm = operand;
        break;
    }
    if (result == macroTextEnd || result == macroItemError || result == primitiveEnd) result += markerShift;
    return result;
}

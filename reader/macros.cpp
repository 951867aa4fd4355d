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

// Multiplication is written "x" or "X" (EAGLE writes the latter).
bool isOperator(char c) { return c == '-' || c == '+' || c == 'x' || c == 'X' || c == '/'; }

// A primitive begins at the start of the text and after each "*".
bool beginsPrimitive(const char* text, int32_t at) { return at == 0 || text[at - 1] == '*'; }

// A primitive of code 0 is a comment, whatever text follows the 0 (its spaces
// are gone from the stored text, so "0 1 mm" reads "01mm"). Only digits with a
// value other than 0 that end at a comma, as in "01,", are a code.
bool isCommentPrimitive(const char* text, int32_t at, int32_t length) {
    if (text[at] != '0') return false;
    bool nonZero = false;
    for (; at < length && isDigitChar(text[at]); ++at) nonZero = nonZero || text[at] != '0';
    return !(nonZero && at < length && text[at] == ',');
}

// The position just past the "*" that ends the primitive at or after at, or
// the end of the text.
int32_t skipPrimitive(const char* text, int32_t at, int32_t length) {
    while (at < length && text[at] != '*') ++at;
    return at < length ? at + 1 : length;
}

// Reads "$n" at the position: the variable number n, with at moved past its
// digits; 0 when the text there is no "$" followed by 1 to 9; -1 when the
// number has more than five digits.
int32_t readVariableNumber(const char* text, int32_t* at, int32_t length) {
    int32_t p = *at;
    if (!(p + 1 < length && text[p] == '$' && text[p + 1] >= '1' && text[p + 1] <= '9')) return 0;
    int32_t number = 0;
    int32_t digits = 0;
    for (++p; p < length && isDigitChar(text[p]); ++p) {
        if (digits == maxParameterDigits) return -1;
        number = number * 10 + (text[p] - '0');
        ++digits;
    }
    *at = p;
    return number;
}

// The value of $n: its last assignment in this evaluation, else the
// aperture's modifier n. False when it has neither.
bool variableValue(const ApertureNode* aperture, const MacroVariables* variables, int32_t number, double* value) {
    if (variables && number <= variables->capacity && variables->assigned[number - 1]) {
        *value = variables->values[number - 1];
        return true;
    }
    if (number > aperture->modifierCount || !aperture->modifiers) return false;
    *value = aperture->modifiers[number - 1];
    return true;
}

// Gives $n the value, growing the table to hold it. False when out of memory.
bool assignVariable(MacroVariables* variables, int32_t number, double value) {
    if (number > variables->capacity) {
        int32_t capacity = variables->capacity < arrayGrowth ? arrayGrowth : variables->capacity;
        while (capacity < number) capacity *= 2;
        // One block: the values, then a byte per variable telling whether it was assigned.
        auto* values = static_cast<double*>(allocCleared(capacity, sizeof(double) + 1));
        if (!values) return false;
        auto* assigned = reinterpret_cast<uint8_t*>(values + capacity);
        if (variables->capacity > 0) {
            std::memcpy(values, variables->values, sizeof(double) * static_cast<size_t>(variables->capacity));
            std::memcpy(assigned, variables->assigned, static_cast<size_t>(variables->capacity));
        }
        krnFree(variables->values);
        variables->values = values;
        variables->assigned = assigned;
        variables->capacity = capacity;
    }
    variables->values[number - 1] = value;
    variables->assigned[number - 1] = 1;
    return true;
}

// One expression from *at: terms joined by operators, up to a ",", "*", "%"
// or the end of the text (where *at is left). Its value, or macroItemError.
double evaluateExpression(const ApertureNode* aperture, const MacroVariables* variables, const char* text,
                          int32_t* at, int32_t length) {
    double sum = 0.0;
    double lastTerm = 1.0;
    int32_t p = *at;
    for (;;) {
        char op = noOperator;
        bool termRead = false;
        if (p < length && isOperator(text[p])) op = text[p++];
        const int32_t number = readVariableNumber(text, &p, length);
        if (number < 0) return macroItemError;
        if (number > 0) {
            double value = 0.0;
            if (!variableValue(aperture, variables, number, &value)) return macroItemError;
            sum = applyOperator(&lastTerm, sum, op, value);
            op = noOperator;
            termRead = true;
        }
        char digitsText[numberChars + 1] = {};
        int32_t taken = 0;
        for (; p < length && (isDigitChar(text[p]) || text[p] == '.'); ++p) {
            if (taken == numberChars) return macroItemError;
            digitsText[taken++] = text[p];
        }
        if (taken > 0) {
            double value = 0.0;
            std::from_chars(digitsText, digitsText + taken, value);
            sum = applyOperator(&lastTerm, sum, op, value);
            termRead = true;
        }
        if (!termRead) return macroItemError;
        // The item also ends with the text, so that a last primitive without
        // its "*" still gives its values.
        if (p >= length || endsItem(text[p])) {
            *at = p;
            // An expression beyond the range of doubles is 0, like a division by zero.
            return std::isfinite(sum) ? sum : 0.0;
        }
    }
}

// Carries out an assignment "$n=expression*" at the position: 1 when done
// (at then past its "*"); 0 when the text there is no assignment; -1 when its
// expression cannot be evaluated or does not end at a "*", or when the table
// cannot grow (outOfMemory is then set).
int32_t readAssignment(const ApertureNode* aperture, MacroVariables* variables, const char* text, int32_t* at,
                       int32_t length) {
    int32_t p = *at;
    const int32_t number = readVariableNumber(text, &p, length);
    if (number <= 0 || p >= length || text[p] != '=') return 0;
    p += 1;
    const double value = evaluateExpression(aperture, variables, text, &p, length);
    // The expression must run to the "*" that ends the assignment.
    if (value == macroItemError || (p < length && text[p] != '*')) return -1;
    if (!assignVariable(variables, number, value)) {
        variables->outOfMemory = 1;
        return -1;
    }
    *at = p < length ? p + 1 : length;
    return 1;
}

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
    MacroVariables variables = {};
    // Where the primitive being evaluated begins in the list.
    int32_t primitiveStart = 0;
    int32_t result = resultOk;
    for (;;) {
        const double value = evaluateMacroItem(aperture, macro, &variables);
        if (variables.outOfMemory) {
            result = resultOutOfMemory;
            break;
        }
        // The primitives completed before an error stay; the one it broke
        // off is dropped, so that it is not drawn with zeros for its values.
        if (value == macroItemError) {
            aperture->valueCount = primitiveStart;
            result = resultNone;
            break;
        }
        if (value == macroTextEnd) break;
        aperture->instance[aperture->valueCount++] = value;
        if (value == primitiveEnd) primitiveStart = aperture->valueCount;
        if (aperture->valueCount == capacity) {
            void* grown = growCleared(aperture->instance, &capacity, sizeof(double));
            if (!grown) {
                result = resultOutOfMemory;
                break;
            }
            aperture->instance = static_cast<double*>(grown);
        }
    }
    krnFree(variables.values);
    if (result == resultOutOfMemory) {
        krnFree(aperture->instance);
        aperture->instance = nullptr;
        aperture->valueCount = 0;
        aperture->primitiveCount = 0;
    }
    return result;
}

double evaluateMacroItem(ApertureNode* aperture, MacroNode* macro, MacroVariables* variables) {
    const char* text = macro->body;
    const int32_t length = text ? macro->bodyLength : 0;
    int32_t at = macro->readPosition;
    // Primitive ends, comments, assignments and the commas before an item
    // (empty items included).
    for (;;) {
        if (at >= length) {
            macro->readPosition = at;
            return macroTextEnd;
        }
        if (beginsPrimitive(text, at)) {
            if (isCommentPrimitive(text, at, length)) {
                at = skipPrimitive(text, at, length);
                continue;
            }
            const int32_t assigned = readAssignment(aperture, variables, text, &at, length);
            if (assigned < 0) return macroItemError;
            if (assigned > 0) continue;
        }
        if (text[at] == '*') {
            macro->readPosition = at + 1;
            aperture->primitiveCount += 1;
            return primitiveEnd;
        }
        if (text[at] != ',') break;
        ++at;
    }
    const double value = evaluateExpression(aperture, variables, text, &at, length);
    if (value != macroItemError) macro->readPosition = at;
    return value;
}

double applyOperator(double* lastTerm, double sum, char op, double operand) {
    double result;
    switch (op) {
    case 'x':
    case 'X':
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

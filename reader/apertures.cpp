// The aperture definition statement AD, the aperture list and its lookups.
#include "reader/apertures.h"

#include <charconv>

#include "builder/blocks.h"
#include "kernels/result_codes.h"
#include "kernels/nvimage.h"
#include "reader/blocks.h"
#include "reader/char_class.h"
#include "reader/input.h"
#include "reader/node_index.h"
#include "reader/scanning.h"

namespace {

// A modifier term longer than this is refused: the modifier is unusable.
constexpr int32_t termChars = 29;

// Reserved results of readModifier; a modifier equal to either is moved off
// it by markerShift.
constexpr double modifierListEnd = 100000.0;
constexpr double modifierError = 100001.0;
constexpr double markerShift = 0.0001;

bool hasDCode(const void* node, const void* dCode) {
    return static_cast<const ApertureNode*>(node)->dCode == *static_cast<const int32_t*>(dCode);
}

bool isStandardShape(char c) {
    const char upper = upperLetter(c);
    return upper == 'C' || upper == 'R' || upper == 'O' || upper == 'P';
}

// Characters that end a modifier without starting another term.
bool endsModifier(char c) {
    return isWhitespaceChar(c) || c == 'X' || c == 'x' || c == ',' || c == '*' || c == '%';
}

// Gives the node everything it had from an earlier definition back.
void clearDefinition(ApertureNode* node) {
    krnFree(node->name);
    node->name = nullptr;
    node->nameLength = 0;
    node->view.shape = 0;
    krnFree(node->view.modifiers);
    node->view.modifiers = nullptr;
    node->view.modifierCount = 0;
    krnFree(node->view.instance);
    node->view.instance = nullptr;
    node->view.valueCount = 0;
    node->view.block = nullptr;
    node->primitiveCount = 0;
}

void skipWhitespaceInTerm(GerberInput* input) {
    readChar(input);
    while (isWhitespaceChar(currentChar(input)) && input->remaining > 0) readChar(input);
}

// One term of a modifier: an optional sign, then digits and points. Its value
// goes to *term; false when no digit or point follows the sign, or when the
// term runs past termChars.
bool readModifierTerm(GerberInput* input, double* term) {
    bool negative = false;
    if (currentChar(input) == '-') {
        negative = true;
        skipWhitespaceInTerm(input);
    }
    if (currentChar(input) == '+') skipWhitespaceInTerm(input);
    char text[termChars + 1] = {};
    int32_t length = 0;
    for (char c = currentChar(input); (isDigitChar(c) || c == '.') && input->remaining > 0; c = readChar(input)) {
        if (length == termChars) return false;
        text[length++] = c;
    }
    if (length == 0) return false;
    double value = 0.0;
    std::from_chars(text, text + length, value);
    *term = negative ? -value : value;
    return true;
}

// One modifier from the current character on: its value, modifierListEnd
// or modifierError; a value equal to either comes back 0.0001 higher.
double readModifier(GerberReadState* state) {
    GerberInput* input = &state->input;
    for (;;) {
        const char c = currentChar(input);
        if (c == '*' || c == '%' || input->remaining < 1) {
            return input->remaining >= 0 ? modifierListEnd : modifierError;
        }
        // Separators one by one, so that XX leaves no empty modifier.
        if (!isWhitespaceChar(c) && c != 'X' && c != 'x' && c != ',') break;
        readChar(input);
    }
    // Terms follow each other without a separator: 0.5-0.1 is one modifier.
    double value = 0.0;
    for (;;) {
        double term = 0.0;
        if (!readModifierTerm(input, &term)) return modifierError;
        value += term;
        if (endsModifier(currentChar(input)) || input->remaining <= 0) break;
    }
    if (value == modifierListEnd || value == modifierError) value += markerShift;
    return value;
}

// Reads the name up to its "," into the last node; a single letter C, R, O or
// P is a standard shape instead: 1; 0 when the input ran out; -1 when out of memory.
int32_t readApertureName(GerberReadState* state) {
    GerberInput* input = &state->input;
    ApertureNode* node = state->apertureTail;
    krnFree(node->name);
    int32_t capacity = arrayGrowth;
    node->name = static_cast<char*>(allocCleared(capacity, 1));
    node->nameLength = 0;
    if (!node->name) return resultOutOfMemory;
    for (char c = readChar(input); c != ',' && c != '*' && c != '%'; c = readChar(input)) {
        if (input->remaining < 1) break;
        if (isWhitespaceChar(c)) continue;
        if (!appendGrowing(&node->name, &node->nameLength, &capacity, c)) return resultOutOfMemory;
    }
    if (input->remaining < 0) return resultNone;
    // After a ",", the first character of the first modifier.
    readChar(input);
    if (node->nameLength == 1 && isStandardShape(node->name[0])) {
        node->view.shape = node->name[0];
        krnFree(node->name);
        node->name = nullptr;
    }
    return resultOk;
}

// A definition with an unusable modifier (%ADD20C,BBBB*%) leaves its aperture
// without a shape, so that it draws nothing, and the rest of the file is read
// after the statement: 1; 0 when the input ends first.
int32_t leaveUndefined(GerberReadState* state) {
    clearDefinition(state->apertureTail);
    const char c = currentChar(&state->input);
    if (c == '*' || c == '%') return resultOk;
    return skipParameter(state) == resultOk ? resultOk : resultNone;
}

// Reads the modifiers up to the "*" or "%" into the last node: 1; 0 when one
// is unreadable (or the input ended inside one); -1 when out of memory.
int32_t readApertureModifiers(GerberReadState* state) {
    ApertureNode* node = state->apertureTail;
    krnFree(node->view.modifiers);
    int32_t capacity = arrayGrowth;
    node->view.modifiers = static_cast<double*>(allocCleared(capacity, sizeof(double)));
    node->view.modifierCount = 0;
    if (!node->view.modifiers) return resultOutOfMemory;
    for (;;) {
        const double value = readModifier(state);
        if (value == modifierError) return resultNone;
        if (value == modifierListEnd) {
            if (node->view.modifierCount == 0) {
                krnFree(node->view.modifiers);
                node->view.modifiers = nullptr;
            }
            return resultOk;
        }
        if (!appendGrowing(&node->view.modifiers, &node->view.modifierCount, &capacity, value)) {
            return resultOutOfMemory;
        }
    }
}

}  // namespace

int32_t newApertureNode(GerberReadState* state) {
    auto* node = static_cast<ApertureNode*>(allocCleared(1, sizeof(ApertureNode)));
    if (!node) return resultOutOfMemory;
    if (state->apertures == nullptr) {
        state->apertures = node;
        state->apertureTail = node;
        return resultOk;
    }
    node->previous = state->apertureTail;
    state->apertureTail->next = node;
    state->apertureTail = node;
    return resultOk;
}

int32_t parseApertureDefinition(GerberReadState* state) {
    if (skipToDCode(state) != resultOk) return resultNone;
    // Every digit belongs to the D code: the name begins after them.
    const int32_t dCode = readCode(state);
    if (dCode == codeOutOfRange) return resultNotGerber;
    if (dCode < 1) return resultNone;
    ApertureNode* fresh = state->apertureTail;
    fresh->dCode = dCode;
    ApertureNode* earlier = findAperture(state, dCode);
    ApertureNode* restoredTail = fresh;
    if (!earlier && addIndexed(&state->apertureIndex, hashCode(dCode), fresh) != resultOk) {
        return resultOutOfMemory;
    }
    if (earlier) {
        // Redefinition in place: the list stays as it was before the
        // statement, and the earlier node takes the new definition.
        restoredTail = fresh->previous;
        restoredTail->next = nullptr;
        krnFree(fresh);
        state->apertureTail = earlier;
        if (renewDefinition(state, earlier) != resultOk) {
            state->apertureTail = restoredTail;
            return resultOutOfMemory;
        }
        clearDefinition(earlier);
    } else {
        fresh->view.definition = ++state->definitions;
    }
    // Its sizes are in the unit in effect where it is defined.
    state->apertureTail->view.unitsPerInch = state->modes.unitsPerInch;
    int32_t result = readApertureName(state);
    if (result >= resultOk) {
        result = readApertureModifiers(state);
        if (result > resultNone) result = resultOk;
        if (result == resultNone && state->input.remaining >= 0) result = leaveUndefined(state);
    }
    state->apertureTail = restoredTail;
    return result;
}

int32_t skipToDCode(GerberReadState* state) {
    GerberInput* input = &state->input;
    char c = readChar(input);
    while (c != 'D' && c != 'd' && input->remaining > 0) {
        if (!isWhitespaceChar(c) && c != '*') return resultNone;
        c = readChar(input);
    }
    return input->remaining >= 0 ? resultOk : dCodeInputExhausted;
}

ApertureNode* findAperture(const GerberReadState* state, int32_t dCode) {
    return static_cast<ApertureNode*>(findIndexed(&state->apertureIndex, hashCode(dCode), hasDCode, &dCode));
}

int32_t renewDefinition(GerberReadState* state, ApertureNode* node) {
    const int32_t retired = retireAperture(&state->builder, &node->view);
    if (retired != resultOk) return retired;
    node->view.definition = ++state->definitions;
    return resultOk;
}

int32_t defineBlockAperture(GerberReadState* state, int32_t dCode, const BlockAperture* block) {
    ApertureNode* node = findAperture(state, dCode);
    if (node) {
        if (renewDefinition(state, node) != resultOk) return resultOutOfMemory;
        clearDefinition(node);
    } else {
        if (newApertureNode(state) != resultOk) return resultOutOfMemory;
        node = state->apertureTail;
        node->dCode = dCode;
        node->view.definition = ++state->definitions;
        if (addIndexed(&state->apertureIndex, hashCode(dCode), node) != resultOk) return resultOutOfMemory;
    }
    node->view.block = block;
    node->view.unitsPerInch = state->modes.unitsPerInch;
    return resultOk;
}

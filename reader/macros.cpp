// The aperture macro statement AM, the macro list, and the evaluation of a
// macro's text with an aperture's modifiers into its instance list.
#include "reader/macros.h"

#include <charconv>
#include <cmath>
#include <cstring>

#include "builder/budget.h"
#include "kernels/result_codes.h"
#include "kernels/nvimage.h"
#include "reader/blocks.h"
#include "reader/char_class.h"
#include "reader/input.h"
#include "reader/node_index.h"

namespace {

// Reserved results of evaluateMacroItem besides primitiveEnd.
constexpr double macroTextEnd = 100000.0;
constexpr double macroItemError = 100001.0;

// The values that assignments ($n=expression) give macro variables during
// one instantiation; a variable never assigned is the aperture's modifier.
struct MacroVariables {
    double* values;             // values[n - 1] for $n; one block with assigned
    uint8_t* assigned;          // 1 where values holds an assignment
    int32_t capacity;
    BuildState* builder;        // whose budget pays for the table's growth
    int32_t failure;            // why an assignment could not grow the table: out of memory or over budget
};

constexpr char noOperator = '\0';
constexpr int32_t maxParameterDigits = 5;

// A number longer than this in a macro text makes its item an error.
constexpr int32_t numberChars = 29;

// A computed value equal to one of the reserved results is moved off it by this much.
constexpr double markerShift = 0.0001;

// Parentheses nest at most this deep in a macro expression; deeper is an
// error, so the evaluation's own table of levels bounds its memory.
constexpr int32_t maxNestingDepth = 64;

// One level of an expression under evaluation: the expression itself or the
// inside of one pair of parentheses.
struct ExpressionLevel {
    double sum;         // the terms completed so far, their signs applied
    double term;        // the product of the current term's factors so far
    char termSign;      // "-" when the current term is subtracted
    char mulOp;         // "x" or "/" waiting for its right factor
    char factorSign;    // the sign written before the next factor
};

// The value an expression gives its item: one beyond the range of doubles is
// 0, like a division by zero, and one equal to a reserved result is moved off it.
double finishedValue(double value) {
    if (!std::isfinite(value)) return 0.0;
    if (value == macroTextEnd || value == macroItemError || value == primitiveEnd) return value + markerShift;
    return value;
}

bool isMacroNamed(const void* node, const void* name) {
    const char* own = static_cast<const MacroNode*>(node)->name;
    return own && std::strcmp(own, static_cast<const char*>(name)) == 0;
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
        krnFree(aperture->view.instance);
        aperture->view.instance = nullptr;
        aperture->view.valueCount = 0;
        aperture->primitiveCount = 0;
    }
}

bool endsItem(char c) { return c == ',' || c == '%' || c == '*'; }

// A primitive begins at the start of the text and after each "*".
bool beginsPrimitive(const char* text, int32_t at) { return at == 0 || text[at - 1] == '*'; }

// A primitive of code 0 is a comment, whatever text follows the 0 (one whose
// 0 whitespace followed is stored as a bare 0). Only digits with a value other
// than 0 that end at a comma, as in "01,", are a code.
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
    if (number > aperture->view.modifierCount || !aperture->view.modifiers) return false;
    *value = aperture->view.modifiers[number - 1];
    return true;
}

// Gives $n the value, growing the table to hold it. False with the failure
// noted when out of memory or over budget.
bool assignVariable(MacroVariables* variables, int32_t number, double value) {
    if (number > variables->capacity) {
        int32_t capacity = variables->capacity < arrayGrowth ? arrayGrowth : variables->capacity;
        while (capacity < number) capacity *= 2;
        // A variable of the table is a unit of the budget: "$99999=" asks for a large one.
        variables->failure = chargeBudget(variables->builder, capacity - variables->capacity);
        if (variables->failure != resultOk) return false;
        // One block: the values, then a byte per variable telling whether it was assigned.
        auto* values = static_cast<double*>(allocCleared(capacity, sizeof(double) + 1));
        if (!values) {
            variables->failure = resultOutOfMemory;
            return false;
        }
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

// Values written in the text: a "$n" reference or a decimal number at *at,
// with *at moved past it. 1 with its value; 0 when the text there is neither;
// -1 when it cannot be evaluated (no such $n, more than five digits after
// "$", a number longer than numberChars).
int32_t readOperand(const ApertureNode* aperture, const MacroVariables* variables, const char* text, int32_t* at,
                    int32_t length, double* value) {
    const int32_t number = readVariableNumber(text, at, length);
    if (number < 0) return -1;
    if (number > 0) return variableValue(aperture, variables, number, value) ? 1 : -1;
    char digitsText[numberChars + 1] = {};
    int32_t taken = 0;
    int32_t p = *at;
    for (; p < length && (isDigitChar(text[p]) || text[p] == '.'); ++p) {
        if (taken == numberChars) return -1;
        digitsText[taken++] = text[p];
    }
    if (taken == 0) return 0;
    *value = 0.0;
    std::from_chars(digitsText, digitsText + taken, *value);
    *at = p;
    return 1;
}

bool beginsOperand(char c) { return isDigitChar(c) || c == '.' || c == '$'; }

// Multiplication and division bind the factors of a term; a division by
// zero gives 0, as in other Gerber readers, so that no item is ever infinite.
double multiplyFactor(double term, char op, double factor) {
    if (op == noOperator) return factor;
    if (op == '/') return factor == 0.0 ? 0.0 : term / factor;
    return term * factor;
}

// Takes the next factor into the level's current term, its sign applied.
void addFactor(ExpressionLevel* level, double factor) {
    if (level->factorSign == '-') factor = -factor;
    level->factorSign = noOperator;
    level->term = multiplyFactor(level->term, level->mulOp, factor);
    level->mulOp = noOperator;
}

// Adds the level's current term to its sum and starts the next one with the
// sign; the new sum.
double closeTerm(ExpressionLevel* level, char sign) {
    level->sum = level->termSign == '-' ? level->sum - level->term : level->sum + level->term;
    level->termSign = sign;
    level->term = 0.0;
    return level->sum;
}

// One expression from *at, up to a ",", "*", "%" or the end of the text
// (where *at is left): its value, or macroItemError. Terms are joined by "+"
// and "-", the factors of a term by "x", "X" and "/"; a factor is a number, a
// "$n" or an expression in parentheses (nested at most maxNestingDepth deep),
// and may carry one "+" or "-" before it ("X" multiplies too: EAGLE writes
// it). A number or "$n" directly after a
// factor is added to what comes before, as older readers do ("2$1" is 2 + $1).
double evaluateExpression(const ApertureNode* aperture, const MacroVariables* variables, const char* text,
                          int32_t* at, int32_t length) {
    // levels[0] is the expression itself, levels[depth] the innermost open parenthesis.
    ExpressionLevel levels[maxNestingDepth + 1];
    int32_t depth = 0;
    levels[0] = ExpressionLevel{};
    bool wantFactor = true;
    int32_t p = *at;
    for (;;) {
        const char c = p < length ? text[p] : '*';
        ExpressionLevel* level = &levels[depth];
        if (wantFactor) {
            if (c == '+' || c == '-') {
                // One sign per factor: "1+-2" is -1, "1+--2" an error.
                if (level->factorSign != noOperator) return macroItemError;
                level->factorSign = c;
                ++p;
                continue;
            }
            if (c == '(') {
                if (depth == maxNestingDepth) return macroItemError;
                levels[++depth] = ExpressionLevel{};
                ++p;
                continue;
            }
            double value = 0.0;
            if (readOperand(aperture, variables, text, &p, length, &value) <= 0) return macroItemError;
            addFactor(level, value);
            wantFactor = false;
            continue;
        }
        if (c == 'x' || c == 'X' || c == '/') {
            level->mulOp = c == '/' ? '/' : 'x';
            wantFactor = true;
            ++p;
        } else if (c == '+' || c == '-') {
            closeTerm(level, c);
            wantFactor = true;
            ++p;
        } else if (c == ')') {
            if (depth == 0) return macroItemError;
            const double inner = closeTerm(level, '+');
            --depth;
            addFactor(&levels[depth], inner);
            ++p;
        } else if (beginsOperand(c)) {
            closeTerm(level, '+');
            wantFactor = true;
        } else if (p >= length || endsItem(c)) {
            if (depth != 0) return macroItemError;
            *at = p;
            return finishedValue(closeTerm(level, '+'));
        } else {
            return macroItemError;
        }
    }
}

// Carries out an assignment "$n=expression*" at the position: 1 when done
// (at then past its "*"); 0 when the text there is no assignment; -1 when its
// expression cannot be evaluated or does not end at a "*", or when the table
// cannot grow (failure is then set).
int32_t readAssignment(const ApertureNode* aperture, MacroVariables* variables, const char* text, int32_t* at,
                       int32_t length) {
    int32_t p = *at;
    const int32_t number = readVariableNumber(text, &p, length);
    if (number <= 0 || p >= length || text[p] != '=') return 0;
    p += 1;
    const double value = evaluateExpression(aperture, variables, text, &p, length);
    // The expression must run to the "*" that ends the assignment.
    if (value == macroItemError || (p < length && text[p] != '*')) return -1;
    if (!assignVariable(variables, number, value)) return -1;
    *at = p < length ? p + 1 : length;
    return 1;
}

// Reads the name up to its "*" into the last node: 1; 0 when a "%" or ","
// comes first or the input ran out; -1 when out of memory.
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
        if (!isWhitespaceChar(c) && !appendGrowing(&macro->name, &macro->nameLength, &capacity, c)) {
            return resultOutOfMemory;
        }
    }
}

// Where the body reader stands in the primitive it reads.
enum class BodyPlace : uint8_t {
    primitiveStart,     // nothing of the primitive yet but whitespace
    afterLeadingZero,   // the primitive began with a 0
    inPrimitive,
    inComment,          // a 0 and whitespace began it: a comment, whose text is dropped
};

// Reads the body up to the "%" that ends the statement into the last node,
// without whitespace: 1; 0 when the input ran out; -1 when out of memory. A
// primitive that begins with a 0 followed by whitespace is a comment whatever
// follows ("0 1, Exposure, Diameter"), which the text without its whitespace
// could no longer tell from code 1: it is kept as a bare 0.
int32_t readMacroBody(GerberReadState* state) {
    GerberInput* input = &state->input;
    MacroNode* macro = state->macroTail;
    krnFree(macro->body);
    int32_t capacity = arrayGrowth;
    macro->body = static_cast<char*>(allocCleared(capacity, 1));
    macro->bodyLength = 0;
    if (!macro->body) return resultOutOfMemory;
    BodyPlace place = BodyPlace::primitiveStart;
    // The "%" that ends the body stays current for the dispatch loop.
    for (char c = readChar(input);; c = readChar(input)) {
        if (c == '%' || input->remaining <= 0) return input->remaining >= 0 ? resultOk : resultNone;
        if (isWhitespaceChar(c)) {
            if (place == BodyPlace::afterLeadingZero) place = BodyPlace::inComment;
            continue;
        }
        if (place == BodyPlace::inComment && c != '*') continue;
        if (!appendGrowing(&macro->body, &macro->bodyLength, &capacity, c)) return resultOutOfMemory;
        if (c == '*') {
            place = BodyPlace::primitiveStart;
        } else if (place == BodyPlace::primitiveStart && c == '0') {
            place = BodyPlace::afterLeadingZero;
        } else {
            place = BodyPlace::inPrimitive;
        }
    }
}

// The next item of the macro's text from its read position, comments and
// assignments carried out on the way: a value, or macroTextEnd, macroItemError
// or primitiveEnd.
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

// Whether the earlier aperture's evaluation is the one the aperture would
// get: the same macro (its text unchanged since, or the evaluation would have
// been dropped) with modifiers equal bit for bit.
bool sameEvaluation(const ApertureNode* earlier, const ApertureNode* aperture) {
    if (!earlier || earlier == aperture || !earlier->view.instance || !earlier->name || !aperture->name) return false;
    if (std::strcmp(earlier->name, aperture->name) != 0) return false;
    const int32_t count = aperture->view.modifiers ? aperture->view.modifierCount : 0;
    const int32_t earlierCount = earlier->view.modifiers ? earlier->view.modifierCount : 0;
    if (count != earlierCount) return false;
    return count == 0 ||
           std::memcmp(earlier->view.modifiers, aperture->view.modifiers, sizeof(double) * static_cast<size_t>(count)) == 0;
}

// Gives the aperture a copy of the earlier one's values, charged value by
// value: 1, -1 when out of memory, or the budget's code.
int32_t copyEvaluation(ApertureNode* aperture, const ApertureNode* earlier, BuildState* builder) {
    const int32_t count = earlier->view.valueCount;
    const int32_t charged = chargeBudget(builder, count);
    if (charged != resultOk) return charged;
    auto* values = static_cast<double*>(allocCleared(count > 0 ? count : 1, sizeof(double)));
    if (!values) return resultOutOfMemory;
    if (count > 0) std::memcpy(values, earlier->view.instance, sizeof(double) * static_cast<size_t>(count));
    aperture->view.instance = values;
    aperture->view.valueCount = count;
    aperture->primitiveCount = earlier->primitiveCount;
    return resultOk;
}

}  // namespace

int32_t newMacroNode(GerberReadState* state) {
    auto* node = static_cast<MacroNode*>(allocCleared(1, sizeof(MacroNode)));
    if (!node) return resultOutOfMemory;
    if (state->macros == nullptr) {
        state->macros = node;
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
        state->macroTail = earlier;
        if (earlier->lastAperture && renewDefinition(state, earlier->lastAperture) != resultOk) {
            state->macroTail = restoredTail;
            return resultOutOfMemory;
        }
        clearDefinition(earlier);
    } else if (addIndexed(&state->macroIndex, hashName(fresh->name), fresh) != resultOk) {
        return resultOutOfMemory;
    }
    int32_t result = readMacroBody(state);
    if (result > resultNone) result = resultOk;
    state->macroTail = restoredTail;
    return result;
}

MacroNode* findMacro(const GerberReadState* state, const char* name) {
    if (!name) return nullptr;
    return static_cast<MacroNode*>(findIndexed(&state->macroIndex, hashName(name), isMacroNamed, name));
}

int32_t instantiateMacro(ApertureNode* aperture, MacroNode* macro, BuildState* builder) {
    ApertureNode* earlier = macro->lastAperture;
    macro->lastAperture = aperture;
    macro->readPosition = 0;
    aperture->view.valueCount = 0;
    aperture->primitiveCount = 0;
    krnFree(aperture->view.instance);
    aperture->view.instance = nullptr;
    if (sameEvaluation(earlier, aperture)) return copyEvaluation(aperture, earlier, builder);
    // The evaluation reads the text once from start to end.
    const int32_t charged = chargeBudget(builder, macro->bodyLength);
    if (charged != resultOk) return charged;
    int32_t capacity = arrayGrowth;
    aperture->view.instance = static_cast<double*>(allocCleared(capacity, sizeof(double)));
    if (!aperture->view.instance) return resultOutOfMemory;
    MacroVariables variables = {};
    variables.builder = builder;
    // Where the primitive being evaluated begins in the list.
    int32_t primitiveStart = 0;
    int32_t result = resultOk;
    for (;;) {
        const double value = evaluateMacroItem(aperture, macro, &variables);
        if (variables.failure < resultNone) {
            result = variables.failure;
            break;
        }
        // The primitives completed before an error stay; the one it broke
        // off is dropped, so that it is not drawn with zeros for its values.
        if (value == macroItemError) {
            aperture->view.valueCount = primitiveStart;
            result = resultNone;
            break;
        }
        if (value == macroTextEnd) break;
        if (!appendGrowing(&aperture->view.instance, &aperture->view.valueCount, &capacity, value)) {
            result = resultOutOfMemory;
            break;
        }
        if (value == primitiveEnd) primitiveStart = aperture->view.valueCount;
    }
    krnFree(variables.values);
    if (result < resultNone) {
        krnFree(aperture->view.instance);
        aperture->view.instance = nullptr;
        aperture->view.valueCount = 0;
        aperture->primitiveCount = 0;
    }
    return result;
}

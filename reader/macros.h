// Aperture macro definitions (AM) and their instantiation.
#pragma once

#include <cstdint>

#include "reader/apertures.h"
#include "reader/read_state.h"

struct MacroNode {
    int32_t nameLength;
    int32_t bodyLength;
    int32_t readPosition;
    char* name;
    char* body;                 // primitive text without whitespace
    ApertureNode* lastAperture;
    MacroNode* next;
    MacroNode* previous;
};

// Reserved results of evaluateMacroItem; the last also ends every primitive
// in an instance list.
inline constexpr double macroTextEnd = 100000.0;
inline constexpr double macroItemError = 100001.0;
inline constexpr double primitiveEnd = 100002.0;

// The values that assignments ($n=expression) give macro variables during
// one instantiation; a variable never assigned is the aperture's modifier.
struct MacroVariables {
    double* values;             // values[n - 1] for $n; one block with assigned
    uint8_t* assigned;          // 1 where values holds an assignment
    int32_t capacity;
    int32_t outOfMemory;        // 1 once an assignment could not grow the table
};

// Appends an empty node to the macro list: 1, or -1 when out of memory.
int32_t newMacroNode(GerberReadState* state);
// Reads an AM statement into the last node, or into the node of an earlier
// macro of the same name: 1; 0 when unusable or the input ran out; -1 when
// out of memory.
int32_t parseMacroDefinition(GerberReadState* state);
// Reads the name up to its "*" into the last node: 1; 0 when a "%" or ","
// comes first or the input ran out; -1 when out of memory.
int32_t readMacroName(GerberReadState* state);
int32_t readMacroBody(GerberReadState* state);
// The macro of that name (case-sensitive), or null.
MacroNode* findMacro(const GerberReadState* state, const char* name);
// Evaluates the macro's text with the aperture's modifiers into its instance
// list: 1 for the whole text; 0 when an item failed (the primitives completed
// before it stay, the one it broke off is dropped); -1 when out of memory.
int32_t instantiateMacro(ApertureNode* aperture, MacroNode* macro);
// The next item of the macro's text from its read position, comments and
// assignments carried out on the way: a value, or macroTextEnd, macroItemError
// or primitiveEnd.
double evaluateMacroItem(ApertureNode* aperture, MacroNode* macro, MacroVariables* variables);

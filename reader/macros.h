// Aperture macro definitions (AM) and their instantiation.
#pragma once

#include <cstdint>

#include "builder/operation.h"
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

// Appends an empty node to the macro list: 1, or -1 when out of memory.
int32_t newMacroNode(GerberReadState* state);
// Reads an AM statement into the last node, or into the node of an earlier
// macro of the same name: 1; 0 when unusable or the input ran out; -1 when
// out of memory.
int32_t parseMacroDefinition(GerberReadState* state);
// The macro of that name (case-sensitive), or null.
MacroNode* findMacro(const GerberReadState* state, const char* name);
// Evaluates the macro's text with the aperture's modifiers into its instance
// list, each primitive ended by primitiveEnd, and makes the aperture the
// macro's last: 1 for the whole text; 0 when an item failed (the primitives
// completed before it stay, the one it broke off is dropped); -1 when out of
// memory; the budget's code when the builder's budget cannot pay for it (the
// text's characters, the variables it assigns). An aperture with the
// modifiers of the macro's last aperture takes a copy of that one's list
// instead, paid value by value (1).
int32_t instantiateMacro(ApertureNode* aperture, MacroNode* macro, BuildState* builder);

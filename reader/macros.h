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

int32_t newMacroNode(GerberReadState* state);
int32_t parseMacroDefinition(GerberReadState* state);
char* readMacroName(GerberReadState* state);
int32_t readMacroBody(GerberReadState* state);
MacroNode* findEarlierMacro(MacroNode* first, const char* name);
MacroNode* findMacro(MacroNode* first, const char* name);
int32_t instantiateMacro(ApertureNode* aperture, MacroNode* macro);
double evaluateMacroItem(ApertureNode* aperture, MacroNode* macro);
double applyOperator(double* lastTerm, double sum, char op, double operand);

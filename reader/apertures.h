// Aperture definitions (AD) and the aperture list.
#pragma once

#include <cstdint>

#include "reader/read_state.h"

struct ApertureNode {
    int32_t nameLength;
    int32_t modifierCount;
    int32_t valueCount;         // doubles in instance
    int32_t dCode;
    int32_t primitiveCount;     // complete primitives in instance
    char shape;                 // 'C', 'R', 'O', 'P' in either case; 0 for a macro aperture
    char* name;                 // macro name; null for a standard aperture
    double* modifiers;
    double* instance;           // evaluated macro; null until first selected
    ApertureNode* next;
    ApertureNode* previous;
};

// Reserved results of readModifier.
inline constexpr double modifierListEnd = 100000.0;
inline constexpr double modifierError = 100001.0;

int32_t newApertureNode(GerberReadState* state);
int32_t parseApertureDefinition(GerberReadState* state);
int32_t skipToDCode(GerberReadState* state);
int32_t readApertureName(GerberReadState* state);
int32_t readApertureModifiers(GerberReadState* state);
double readModifier(GerberReadState* state);
ApertureNode* findEarlierAperture(GerberReadState* state, int32_t dCode);
ApertureNode* findAperture(ApertureNode* first, int32_t dCode);
void setCurrentAperture(ApertureNode* node, ApertureNode** slot);

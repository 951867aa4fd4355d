// Aperture definitions (AD) and the aperture list.
#pragma once

#include <cstdint>

#include "reader/read_state.h"

struct ApertureNode {
    ApertureShape view;         // the letter, the modifiers and the evaluated macro, as the builder draws them
    int32_t nameLength;
    int32_t dCode;
    int32_t primitiveCount;     // complete primitives in view.instance
    char* name;                 // macro name; null for a standard aperture
    ApertureNode* next;
    ApertureNode* previous;
};

// skipToDCode when the input is exhausted.
inline constexpr int32_t dCodeInputExhausted = -1;

// Appends an empty node to the aperture list, creating the list with the
// first one: 1, or -1 when out of memory.
int32_t newApertureNode(GerberReadState* state);
// Reads an AD statement into the last node, or into the node of an earlier
// definition of the same D code: 1 (also when a modifier is unusable: the
// aperture is then left without a shape and draws nothing); 0 when the D code
// is unusable or the input ran out; -1 when out of memory.
int32_t parseApertureDefinition(GerberReadState* state);
// Advances to the next D over whitespace and "*": 1 on a D (or at the last
// character of the input); 0 when another character came first;
// dCodeInputExhausted at the end of the input.
int32_t skipToDCode(GerberReadState* state);
// The aperture defined with that D code, or null; constant time however many
// apertures there are.
ApertureNode* findAperture(const GerberReadState* state, int32_t dCode);
// Gives the node's view the number of a new definition, before the reader
// changes what it holds: operations the builder keeps for blocks draw on
// with the definition they were given. 1, or -1 when out of memory.
int32_t renewDefinition(GerberReadState* state, ApertureNode* node);
// Defines aperture dCode as the block aperture, replacing an earlier
// definition of the D code: 1, or -1 when out of memory.
int32_t defineBlockAperture(GerberReadState* state, int32_t dCode, const BlockAperture* block);

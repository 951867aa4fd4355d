// Format statement, image parameters and layer polarity.
#pragma once

#include <cstdint>

#include "reader/read_state.h"

// Every parser reads the rest of its statement clause by clause up to "*" or
// "%" and returns its normal result when it is done there (1 for FS, MI, OF,
// SF, IP and LP; 2 for MO, AS, IO and IR), 2 when it stops on a character it
// does not take (pushed back for the dispatch loop) or a number it cannot
// read, and 0 when the input ran out inside it.

int32_t parseFormatStatement(GerberReadState* state);
int32_t parseUnitMode(GerberReadState* state);
int32_t parseMirrorImage(GerberReadState* state);
int32_t parseAxisSelect(GerberReadState* state);
int32_t parseOffset(GerberReadState* state);
int32_t parseScaleFactor(GerberReadState* state);
int32_t parseImageOffset(GerberReadState* state);
int32_t parseImagePolarity(GerberReadState* state);
int32_t parseImageRotation(GerberReadState* state);
int32_t parseLayerPolarity(GerberReadState* state);

// Format statement, image parameters and layer polarity.
#pragma once

#include <cstdint>

#include "reader/read_state.h"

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

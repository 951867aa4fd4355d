// Buffered character input with one character of look-back and push-back,
// the scanning primitives and the number readers used by every statement parser.
#pragma once

#include <cstdint>

#include "reader/read_state.h"

int32_t openInput(GerberInput* input, int32_t file);
void clearInput(GerberInput* input);
int32_t fillInput(GerberInput* input);
char readChar(GerberInput* input);
char currentChar(const GerberInput* input);
char previousChar(const GerberInput* input);
int32_t unreadChar(GerberInput* input);

// Text test on the first block, before any character is consumed.
int32_t isGerberText(const GerberInput* input);

int32_t isNotWhitespace(const GerberReadState* state);
int32_t skipWhitespace(GerberReadState* state);
int32_t skipParameter(GerberReadState* state);
int32_t skipComment(GerberReadState* state);

int32_t readInteger(GerberReadState* state, int32_t maxDigits);

enum NumberAxis : int32_t { axisX = 0, axisY = 1, axisOther = 2 };
double readNumber(GerberReadState* state, int32_t maxChars, int32_t axis);

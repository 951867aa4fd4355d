// Format statement, image parameters and layer polarity.
#pragma once

#include <cstdint>

#include "reader/read_state.h"

// Every parser reads the rest of its statement clause by clause up to "*" or
// "%" and returns its normal result when it is done there (1 for FS, MI, OF,
// SF, IP and LP; 2 for MO, AS, IO and IR), 2 when it stops on a character it
// does not take (pushed back for the dispatch loop) or a number it cannot
// read, and 0 when the input ran out inside it.

// FS: the zero omission, the coordinate mode and the digit counts.
int32_t parseFormatStatement(GerberReadState* state);
// MO: the unit scale of inches or millimetres.
int32_t parseUnitMode(GerberReadState* state);
// MI: mirroring of the A (X) and B (Y) axes.
int32_t parseMirrorImage(GerberReadState* state);
// AS: whether the X and Y axes are exchanged.
int32_t parseAxisSelect(GerberReadState* state);
// OF: the offset added to every coordinate.
int32_t parseOffset(GerberReadState* state);
// SF: the scale factor of each axis.
int32_t parseScaleFactor(GerberReadState* state);
// IO: the image offset added to every coordinate.
int32_t parseImageOffset(GerberReadState* state);
// IP: a positive or negative image.
int32_t parseImagePolarity(GerberReadState* state);
// IR: the image rotation, stored and not applied.
int32_t parseImageRotation(GerberReadState* state);
// LP: closes an open region, switches the layer polarity and starts a layer
// for what follows, once for every letter.
int32_t parseLayerPolarity(GerberReadState* state);

// Format statement, image parameters and layer polarity.
#pragma once

#include <cstdint>

#include "reader/read_state.h"

// Every parser reads the rest of its statement clause by clause up to "*" or
// "%" and returns its normal result when it is done there (1 for FS, MI, OF,
// SF, IP, IJ, LP, LM, LR and LS; 2 for MO, AS, IO, IR and RO), 2 when it stops on a character it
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
// IR: the image rotation, which turns the whole image once it is read.
int32_t parseImageRotation(GerberReadState* state);
// KO: a knock-out beneath what follows, up to the next KO or LP or the end
// of the file: C clear (also when no letter says) or D dark, in a rectangle
// from X, Y of I by J, or around the extents of what follows grown by the
// border K. KO without values ends the area only.
int32_t parseKnockout(GerberReadState* state);
// IJ: image justification, which moves the whole image once it is read so
// that the lower left corner of its extents lies at the origin plus the
// offsets of A and B (L and C: no offset).
int32_t parseImageJustification(GerberReadState* state);
// RO: the rotation of what follows about the origin, in degrees
// counter-clockwise, read as IR is.
int32_t parseLayerRotation(GerberReadState* state);
// LP: closes an open region, switches the layer polarity and starts a layer
// for what follows, once for every letter.
int32_t parseLayerPolarity(GerberReadState* state);
// LM: the mirroring of every later flash and stroke about the aperture's own
// axes: N (none), X (x to -x), Y (y to -y) or XY.
int32_t parseApertureMirroring(GerberReadState* state);
// LR: the turn of every later flash and stroke about the aperture's origin,
// in degrees counter-clockwise.
int32_t parseApertureRotation(GerberReadState* state);
// LS: the scale of every later flash and stroke about the aperture's origin.
int32_t parseApertureScaling(GerberReadState* state);

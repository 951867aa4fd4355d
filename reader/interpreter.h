// Coordinate statements, D-codes and G-codes.
#pragma once

#include <cstdint>

#include "reader/read_state.h"

enum CoordinateWord : int32_t { wordX = 0, wordY = 1, wordI = 2, wordJ = 3 };

// The operations of the D codes below 10; any other value performs nothing.
enum DCodeOperation : int32_t { dCodeDraw = 1, dCodeMove = 2, dCodeFlash = 3 };

// G37, which ends region mode; the layer polarity statement uses it too.
inline constexpr int32_t gCodeEndRegion = 37;

// D codes from this number on select an aperture.
inline constexpr int32_t firstApertureDCode = 10;

// Reads a coordinate statement from the current character to its "*" and
// performs its operation: performOperation's result; 1 after an aperture
// selection (or its failure, below 0); 2 when a word had no number; -1 when
// out of memory.
int32_t readCoordinates(GerberReadState* state, RegionBuffer* region);
// A D-code statement: 1; 0 when no number follows; readCoordinates' result
// after D03; a failed selection's code.
int32_t readDCode(GerberReadState* state, RegionBuffer* region);
// 1; 0 from G54 when nothing was selected; below 0 when the statement, its
// arc or its region failed (out of memory or the kernel's code).
int32_t executeGCode(GerberReadState* state, RegionBuffer* region, int32_t code);
// 1 when selected or nothing to do; 0 when the aperture has no definition at
// all; -1 when its macro could not be evaluated for want of memory.
int32_t selectAperture(GerberReadState* state, int32_t dCode);
// A coordinate word's value in Gerber units, after mirror, scale and offsets.
double convertCoordinate(const GraphicsState* graphics, double raw, int32_t word);
// An I or J offset in Gerber units: mirrored and scaled like X or Y, without the offsets.
double convertOffset(const GraphicsState* graphics, double raw, int32_t word);
// The end of a statement's words: exchanges the axes, adds the start point in incremental mode.
void finishCoordinates(GraphicsState* graphics, int32_t xSeen, int32_t ySeen);
// Sets the arc centre from the statement's I and J offsets (0 for a word it
// lacks) and its start and end points, in either quadrant mode.
void arcCentre(GraphicsState* graphics, double iOffset, double jOffset);

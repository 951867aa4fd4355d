// The whole state of one parse: input, graphics state, region contour and the
// aperture and macro lists.
#pragma once

#include <cstdint>

#include "kernels/nvvector.h"
#include "reader/node_index.h"

struct ApertureNode;
struct MacroNode;

struct GerberInput {
    int32_t file;           // imaging-kernel handle of the open Gerber file
    int32_t blockSize;      // characters read per fill: 1024
    int32_t index;          // position of the current character; -1 before the first
    int32_t growth;         // characters pushed back in front of the block since the last fill
    int32_t remaining;      // characters not yet read; negative once the input is exhausted
    char previousChar;      // the last character of the block before; what previousChar gives at index 0
    char* buffer;           // blockSize + growth characters
    int32_t pushBackFailed; // 1 once a push-back could not grow the buffer: the parse ends with -1
};

struct GraphicsState {
    double previousX;
    double previousY;
    double currentX;
    double currentY;
    int32_t operation;          // 1 draw, 2 move, 3 flash; other values perform nothing
    int32_t swapAxes;
    char zeroOmission;          // 'L' or 'T'
    double xMultiplier;
    double yMultiplier;
    int32_t padTrailingZeros;
    char coordinateMode;        // 'A' or 'I'
    int32_t xIntegerDigits;
    int32_t yIntegerDigits;
    int32_t xDecimalDigits;
    int32_t yDecimalDigits;
    int32_t xMirror;
    int32_t yMirror;
    double unitScale;           // points per Gerber unit
    double xOffset;
    double yOffset;
    double xScale;
    double yScale;
    int32_t layerPolarity;      // 0 dark, 1 clear
    int32_t imagePolarity;      // 0 positive, 1 negative
    double xImageOffset;
    double yImageOffset;
    double imageRotation;
    int32_t singleQuadrant;
    int32_t circularMode;       // 1 after G02 or G03 until G01: a D01 with I or J is an arc
    int32_t clockwise;
    int32_t arcPending;
    int32_t regionMode;
    double arcCentreX;
    double arcCentreY;
    int32_t strokeWidth;
    int32_t strokeHeight;
    int32_t drawnSomething;
    int32_t emitObjects;
};

struct RegionBuffer {
    VectorPoint* points;
    int32_t capacityBytes;
    int32_t count;
    int32_t contourOpen;
};

struct GerberReadState {
    int32_t ownsDrawing;
    int32_t emitObjects;
    DrawingRecord* drawing;
    GerberInput input;
    ApertureNode* currentAperture;
    GraphicsState graphics;
    RegionBuffer region;
    void* macroFirst;           // sentinel 1 until the macro list exists
    void* apertureFirst;        // sentinel 2 until the aperture list exists
    MacroNode* macros;
    MacroNode* macroTail;
    ApertureNode* apertures;
    ApertureNode* apertureTail;
    NodeIndex macroIndex;       // the macros by name
    NodeIndex apertureIndex;    // the apertures by D code
};

// Parse driver: runs the dispatch loop over the whole file. Returns
// drawnSomething at the end of input, or the code that ended the parse early.
int32_t parseGerber(GerberReadState* state, int32_t file);
// Takes or creates the drawing and empties it, and empties the lists.
// 1, -1 when the drawing record cannot be allocated, or vecInit's failure.
int32_t initReadState(GerberReadState* state);
void initGraphicsState(GraphicsState* graphics, int32_t emitObjects);
// Frees the lists, the input buffer, an open region's points and the drawing
// (the record too when the state owns it). Safe to call twice.
void releaseReadState(GerberReadState* state);

// The whole state of one read: input, the interpreter's pen, the reader's own
// modes, the builder's record and the aperture and macro lists; and the call
// that reads a file into a drawing.
#pragma once

#include <cstdint>

#include "builder/builder.h"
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

// The operations of the D codes below 10; any other value performs nothing.
enum DCodeOperation : int32_t { dCodeDraw = 1, dCodeMove = 2, dCodeFlash = 3 };

// The interpreter's pen: where a statement's operation starts and ends, the
// modal D code and the arc modes.
struct GraphicsState {
    double previousX;           // where the statement's operation starts
    double previousY;
    double currentX;            // where it ends: the current point
    double currentY;
    int32_t operation;          // a DCodeOperation; other values perform nothing
    int32_t singleQuadrant;     // 1 after G74 and before any G74 or G75: arcs sweep at most a half turn
    int32_t clockwise;          // 1 after G02, 0 after G03
};

// The parameters of the last SR statement as written: the repeat counts
// along X and Y and the steps I and J, in the file's unit.
struct RepeatParameters {
    double xCount;
    double yCount;
    double xStep;
    double yStep;
};

// The last KO statement as read: its polarity (LP's values), and a
// rectangle from (x, y) of width by height or a border, in the file's unit.
struct KnockoutParameters {
    int32_t polarity;
    int32_t cornerGiven;        // 1 when X, Y, I or J was read
    int32_t borderGiven;        // 1 when K was read
    double x;
    double y;
    double width;
    double height;
    double border;
};

// IJ as read: whether the image is justified, and where the lower left
// corner of its extents goes, in inches.
struct Justification {
    int32_t active;
    double left;
    double bottom;
};

// The modes only the reader reads: how coordinates are written and turned
// into inches, the drawing's unit, and the interpolation mode with its arc
// centre.
struct ParseModes {
    int32_t swapAxes;           // 1 when AS exchanges X and Y
    char zeroOmission;          // 'L' or 'T'
    double xMultiplier;         // file units per coordinate step
    double yMultiplier;
    int32_t padTrailingZeros;   // 1 when omitted trailing zeros are restored
    char coordinateMode;        // 'A' or 'I'
    int32_t xIntegerDigits;
    int32_t yIntegerDigits;
    int32_t xDecimalDigits;
    int32_t yDecimalDigits;
    int32_t xMirror;            // 1, or -1 when mirrored
    int32_t yMirror;
    double xOffset;             // OF, in inches (converted from the unit it was given in)
    double yOffset;
    double xScale;
    double yScale;
    double xImageOffset;        // IO, in inches likewise
    double yImageOffset;
    double imageRotation;       // IR, applied to the whole image at the end
    double layerRotation;       // RO, applied to what follows
    ApertureTransform apertureTransform;    // LM, LR and LS as they stand
    RepeatParameters repeat;    // the last SR statement's
    Justification justification;    // IJ, applied to the whole image at the end
    KnockoutParameters knockout;    // the last KO statement's
    double unitsPerInch;        // the file's unit: inchUnits or millimetreUnits (MO, G70, G71)
    int32_t circularMode;       // 1 after G02 or G03 until G01: a D01 with I or J is an arc
    double arcCentreX;          // the centre of the statement's arc
    double arcCentreY;
};

struct GerberReadState {
    int32_t ownsDrawing;        // 1 when drawing is the state's own, freed with it
    DrawingRecord* drawing;
    GerberInput input;
    ApertureNode* currentAperture;
    GraphicsState graphics;
    ParseModes modes;
    BuildState builder;
    MacroNode* macros;          // null until the first AM statement
    MacroNode* macroTail;
    ApertureNode* apertures;    // null until the first AD statement
    ApertureNode* apertureTail;
    NodeIndex macroIndex;       // the macros by name
    NodeIndex apertureIndex;    // the apertures by D code
    int32_t definitions;        // aperture definitions so far: the number of the last (ApertureShape::definition)
};

// What a read makes: the drawing's objects, or only a description (whether
// anything would be drawn) without any object, which may also measure the
// extents of what would be drawn (the builder's extents).
enum ReadMode : int32_t { readDescription = 0, readObjects = 1, readMeasuredDescription = 2 };

// Reads the open Gerber file into the drawing, emptied first; with a null
// drawing into one the state makes and owns. Returns 1 when something was
// drawn, 0 when nothing was, or the code that ended the read early (-9 not
// Gerber text, -1 out of memory, the kernel's code). The state keeps the
// drawing and the lists until releaseReadState.
int32_t readGerber(GerberReadState* state, DrawingRecord* drawing, int32_t file, ReadMode mode);
// Sets the modes a parse starts with: the 3.3 inch format with leading zeros
// omitted, absolute coordinates, no mirror, offset or scale, linear interpolation.
void initParseModes(ParseModes* modes);
// Sets the pen a parse starts with: at the origin, a move, counter-clockwise
// single-quadrant arcs (until a G74 or G75 says which).
void initGraphicsState(GraphicsState* graphics);
// Tells the builder the file's unit and the finest step its coordinates can
// express, in inches (the last decimal of the format, after the scale
// factors): after FS, SF, MO, G70 and G71.
void noteCoordinateFormat(GerberReadState* state);
// Frees the lists, the input buffer and an open region's points, and the
// drawing when the state owns it (the record too). Safe to call twice.
void releaseReadState(GerberReadState* state);

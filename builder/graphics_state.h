// What the reader hands the builder: the pen's graphics state, the region
// contour being collected, and a read-only view of the current aperture.
// The reader sets the pen's points and modes from the file; the builder keeps
// in it what drawing leaves behind (the drawn flag and the stroke widths).
#pragma once

#include <cstdint>

#include "kernels/nvvector.h"

// The operations of the D codes below 10; any other value performs nothing.
enum DCodeOperation : int32_t { dCodeDraw = 1, dCodeMove = 2, dCodeFlash = 3 };

// unitScale: points of 1/72 inch per Gerber unit.
inline constexpr double inchPoints = 72.0;
inline constexpr double millimetrePoints = 72.0 / 25.4;

struct GraphicsState {
    double previousX;           // where the statement's operation starts
    double previousY;
    double currentX;            // where it ends: the current point
    double currentY;
    int32_t operation;          // a DCodeOperation; other values perform nothing
    int32_t layerPolarity;      // 0 dark, 1 clear
    int32_t imagePolarity;      // 0 positive, 1 negative
    int32_t singleQuadrant;     // 1 after G74: arcs sweep at most a half turn
    int32_t clockwise;          // 1 after G02, 0 after G03
    int32_t arcPending;         // 1 while a G02/G03 arc is stroked: the stroke only notes its widths
    int32_t regionMode;         // 1 between G36 and G37: draws collect a contour
    int32_t strokeWidth;        // the pen widths of the last stroke, in points
    int32_t strokeHeight;
    double unitScale;           // points per Gerber unit
    int32_t drawnSomething;     // 1 once anything was drawn (or would be, in a description)
    int32_t emitObjects;        // 1 when objects are added; 0 for a description
};

// The contour of a region between G36 and G37. A description counts its
// points and keeps none.
struct RegionBuffer {
    VectorPoint* points;        // null when closed or counting only
    int32_t capacityBytes;
    int32_t count;
    int32_t contourOpen;
};

// Ends every primitive in a macro aperture's evaluated values.
inline constexpr double primitiveEnd = 100002.0;

// An aperture as the builder draws it: a standard aperture's letter and
// modifiers, or a macro aperture's evaluated primitives. The reader owns and
// fills it; the builder is handed it read-only (const) and reads its arrays.
struct ApertureShape {
    char shape;                 // 'C', 'R', 'O', 'P' in either case; 0 for a macro aperture
    int32_t modifierCount;
    double* modifiers;          // null when it holds none
    int32_t valueCount;         // values in instance
    double* instance;           // primitive code, values, primitiveEnd, ...; null when not evaluated
};

// Sets the graphics state a parse starts with: a move, inch units, no
// polarity, no arc, no region, nothing drawn.
void initGraphicsState(GraphicsState* graphics, int32_t emitObjects);

// The one record the reader hands the builder for each thing a file does: a
// draw, an arc, a move, a flash, the bounds of a region, a polarity, with the
// aperture it uses as the builder sees it.
#pragma once

#include <cstdint>

// A point of the drawing, in drawing units.
struct PlanePoint {
    double x;
    double y;
};

// Ends every primitive in a macro aperture's evaluated values.
inline constexpr double primitiveEnd = 100002.0;

// Units per inch of an aperture's sizes: 1 for inches, 25.4 for millimetres.
inline constexpr double inchUnits = 1.0;
inline constexpr double millimetreUnits = 25.4;

// The operations of a block aperture (AB), kept by the builder (builder/blocks.h).
struct BlockAperture;

// An aperture as the builder draws it: a standard aperture's letter and
// modifiers, a macro aperture's evaluated primitives, or a block aperture's
// operations. The reader owns and fills it; the builder is handed it
// read-only and reads its arrays.
struct ApertureShape {
    char shape;                 // 'C', 'R', 'O', 'P' in either case; 0 for a macro or block aperture
    int32_t modifierCount;
    double* modifiers;          // null when it holds none
    int32_t valueCount;         // values in instance
    double* instance;           // primitive code, values, primitiveEnd, ...; null when not evaluated
    double unitsPerInch;        // the unit of its sizes and values when it was defined (inchUnits, millimetreUnits)
    const BlockAperture* block; // a block aperture's operations, which the builder owns; null for any other
    int32_t definition;         // which definition of the read it holds, numbered from 1; 0 for one outside a read
};

enum OperationKind : int32_t {
    operationMove,              // D02 to `to`: in a region it closes the open contour
    operationDraw,              // D01 straight from `from` to `to`: a stroke, or in a region a contour edge
    operationArc,               // D01 circular from `from` to `to` about `centre`: a stroke, or in a region contour edges
    operationFlash,             // D03: the aperture at `to`
    operationRegionBegin,       // G36: draws and arcs collect a contour until the region ends
    operationRegionEnd,         // G37: closes the open contour and ends the region
    operationLayerPolarity,     // LP: ends the region as G37 does; what follows takes `polarity` on a layer of its own
    operationImagePolarity,     // IP: what follows takes the image `polarity`
    operationApertureTransform, // LM, LR, LS: what follows is flashed and stroked under `transform`
    operationLayerRotation,     // RO: what follows is turned about the origin by `transform.degrees`
    operationFileEnd,           // the end of the file: a negative image gets its dark field beneath everything
};

// 0 dark, 1 clear (LP); 0 positive, 1 negative (IP).
enum Polarity : int32_t { polarityDark = 0, polarityClear = 1, imagePositive = 0, imageNegative = 1 };

// The aperture transforms of the format (LM, LR, LS): an aperture is mirrored
// about its own axes, then turned about its origin counter-clockwise, then
// scaled, before it is placed at its flash point or stroked.
struct ApertureTransform {
    int32_t mirrorX;            // 1: x to -x (LMX, LMXY)
    int32_t mirrorY;            // 1: y to -y (LMY, LMXY)
    double degrees;             // LR
    double scale;               // LS
};

struct Operation {
    OperationKind kind;
    int32_t polarity;           // a polarity operation's Polarity
    PlanePoint from;            // where a draw or arc starts
    PlanePoint to;              // where it ends; where a flash is
    PlanePoint centre;          // an arc's centre
    int32_t clockwise;          // an arc: 1 clockwise (G02), 0 counter-clockwise (G03)
    int32_t singleQuadrant;     // an arc: 1 in single-quadrant mode (G74), whose sweep is at most a half turn
    const ApertureShape* aperture;  // a draw, arc or flash: the current aperture; null when none is selected
    // An aperture transform or rotation operation's transforms (a rotation's
    // in `degrees`), read during the call only; null for other operations.
    // (A pointer keeps the record small: every statement builds one.)
    const ApertureTransform* transform;
};

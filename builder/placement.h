// Where an aperture's shapes go in the drawing. Every transform Gerber applies
// to an aperture's own coordinates is a similarity of the plane: the flash
// point, a macro primitive's rotation, and the aperture transforms (mirror,
// rotation, scale) and step-and-repeat offsets. One placement composes them;
// every flash shape maps its aperture-local points through it.
#pragma once

#include <cstdint>

#include "builder/operation.h"

// A similarity kept as a 2x3 affine matrix, with the scale and the turn it was
// composed of, so that objects carrying a radius or a rotation of their own
// (circles, chords, the kernel's rectangles) get them exactly:
//   x' = dx + (xx x + xy y),  y' = dy + (yx x + yy y).
// A mirrored placement mirrors x first and then turns by `degrees`.
struct Placement {
    double xx, xy;
    double yx, yy;
    double dx, dy;
    double scale;       // lengths are multiplied by it
    double degrees;     // the turn, counter-clockwise, after any mirror
};

// The placement that leaves every point where it is.
Placement identityPlacement();
// A shift by (x, y).
Placement translation(double x, double y);
// A turn about the origin, counter-clockwise; 0 and the quarter turns are
// exact (cosines and sines of exactly 0 and 1).
Placement rotation(double degrees);
// A uniform scale about the origin.
Placement scaling(double factor);
// A mirror about the Y axis (x to -x) and/or about the X axis (y to -y).
Placement mirroring(bool mirrorX, bool mirrorY);
// The aperture transforms as one placement: the mirror, then the turn, then
// the scale, all about the aperture's origin.
Placement transformPlacement(const ApertureTransform* transform);
// The placement that applies inner first and then outer.
Placement compose(const Placement* outer, const Placement* inner);
// Whether the placement mirrors (turns the plane over).
bool isMirrored(const Placement* placement);
// Whether the placement leaves every point where it is (inline: every
// operation asks it).
inline bool isIdentity(const Placement* placement) {
    return placement->xx == 1.0 && placement->xy == 0.0 && placement->yx == 0.0 && placement->yy == 1.0 &&
           placement->dx == 0.0 && placement->dy == 0.0;
}
// Whether the placement only shifts: its matrix is the identity.
bool isTranslation(const Placement* placement);
// The point where the placement puts (x, y); the origin goes exactly to the
// placement's shift.
PlanePoint mapPoint(const Placement* placement, double x, double y);
// A length (a radius, a width) as the placement makes it.
double mapDistance(const Placement* placement, double length);
// The start angle (degrees) of an arc from start over the counter-clockwise
// sweep, as the placement turns (and mirrors) it; unchanged by a translation.
double mapArcStart(const Placement* placement, double start, double sweep);

// Apertures with a hole: a polygon that is exactly the builder's outline of
// a flash with a hole (kernels/hole_outline.h) is written back as a flash of
// such an aperture, which reads back as the same polygon.
#pragma once

#include <cstdint>

#include "writer/write_state.h"

// A flash with a hole as it is written: the point it is flashed at and its
// aperture's letter and modifiers (inches, as written: rounded to the six
// decimals of the definition, so that flashes of one aperture share it).
struct HoleFlash {
    double x;
    double y;
    HoleAperture aperture;
};

// Whether the points are a flash with a hole that an aperture can say, and
// which; a polygon's rectangular hole only when the polygon is unturned (the
// reader turns such a hole with its polygon).
bool recogniseHoleFlash(const VectorPoint* points, int32_t count, HoleFlash* flash);
// The aperture number of the flash's aperture (10 on, shared with the
// circular apertures), registering it when new, and in the second pass
// selecting it as registerAperture does: the number, or -1 when the table
// cannot grow.
int32_t registerHoleAperture(GerberWriteState* state, const HoleAperture* aperture);
// The aperture's definition: the result of writeStatement.
int32_t defineHoleAperture(GerberWriteState* state, const HoleAperture* aperture);
// Frees the table of apertures with a hole. Safe to call twice.
void releaseHoleApertures(GerberWriteState* state);

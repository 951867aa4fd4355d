// The placement of the whole image once the file is read, whatever stood
// before the statements that ask for it: image rotation (IR) turns every
// object of the drawing about the origin, image justification (IJ) then
// moves them all.
#pragma once

#include <cstdint>

#include "builder/builder.h"

// Turns every object of the drawing counter-clockwise about the origin by
// the angle, as the image rotation IR does: 0, 90, 180 and 270 degrees (and
// their whole turns); any other angle, which the format does not allow,
// turns nothing. The build's extents turn with it; a description turns only
// those. 1, or the kernel's code.
int32_t rotateImage(BuildState* builder, double degrees);
// Moves every object of the drawing so that the lower left corner of the
// build's extents (pens included) lies at (left, bottom), as IJ does, and the
// extents with them; a description moves only those. 1, or the kernel's code.
int32_t justifyImage(BuildState* builder, double left, double bottom);

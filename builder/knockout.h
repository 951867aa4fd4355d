// Knock-outs (KO): a rectangle cleared (or darkened) beneath the objects that
// follow, up to the next KO or LP statement or the end of the file. Its
// corners are given, or it is the extents of those objects grown by a
// border: such a rectangle is drawn first, on a layer of its own that the
// area's objects follow, and sized when the build ends from the build's
// extents of those objects (extents.h), which it joins, in a description too.
#pragma once

#include <cstdint>

#include "builder/builder.h"

// Ends an open knock-out area and starts one: a rectangle from (x, y) of the
// width and height, clear (polarity 1) or dark (0), on a layer of its own.
// 1, or the kernel's code.
int32_t knockOutRectangle(BuildState* builder, int32_t polarity, double x, double y, double width, double height);
// Ends an open knock-out area and starts one whose rectangle is the extents
// of what follows grown by the border on every side. 1, -1 when out of
// memory, or the kernel's code.
int32_t knockOutBorder(BuildState* builder, int32_t polarity, double border);
// Ends the open knock-out area, if any, where a layer of its own follows
// (an LP's): what follows is no longer in it.
void endKnockout(BuildState* builder);
// A KO without values: ends the open area, and what follows goes to a layer
// of its own. 1, or the kernel's code.
int32_t knockOutNothing(BuildState* builder);
// The end of the build: every bordered area's rectangle takes the extents of
// its objects grown by its border (one with no object stays as drawn, empty).
// 1, or the kernel's code.
int32_t sizeKnockouts(BuildState* builder);
// Frees the list of bordered areas. Safe to call twice.
void releaseKnockouts(BuildState* builder);

// Blocks: step and repeat (SR) and block apertures (AB). While a block is
// open the builder keeps a copy of every operation it is handed, and performs
// the copies again where the block is repeated: a step-and-repeat block at
// each of its steps when it closes, a block aperture at each of its flashes,
// placed and mirrored, turned and scaled there, nested blocks included.
//
// A kept operation draws with the aperture as it was defined when the
// operation was handed over: an aperture defined again later (the same D code
// in a later AD or AB) keeps its earlier definition for the operations kept
// before, which the reader announces with retireAperture before it changes it.
#pragma once

#include <cstdint>

#include "builder/builder.h"
#include "builder/operation.h"

// Block apertures nest at most this deep: a block whose flashes of other
// blocks reach deeper, or a definition opened inside this many others, ends
// the load with -9.
inline constexpr int32_t maxBlockNesting = 32;

// A step-and-repeat block: repeated xCount times along X at xStep and yCount
// times along Y at yStep (drawing units), its first copy where it was drawn.
struct StepAndRepeat {
    int32_t xCount;
    int32_t yCount;
    double xStep;
    double yStep;
};

// Opens a step-and-repeat block; one already open is closed (and repeated)
// first, and a block of one copy only closes it. Inside an open block
// aperture a step and repeat is ignored. 1, -1 when out of memory, or the
// code that ended the copies of the block closed.
int32_t beginStepAndRepeat(BuildState* builder, const StepAndRepeat* repeat);
// Closes the open step-and-repeat block and performs its further copies
// (nothing happens when none is open, or a block aperture is open): 1, or the
// first failing code (-1, the kernel's, the budget's).
int32_t endStepAndRepeat(BuildState* builder);
// Opens the definition of block aperture dCode: what follows is kept for it,
// not drawn. 1, -1 when out of memory, -9 when maxBlockNesting definitions are
// open already.
int32_t beginBlockAperture(BuildState* builder, int32_t dCode);
// Closes the innermost open block aperture: 1 with *block (owned by the
// builder until the build is released) and *dCode set; 1 with *block null
// when none is open; -9 when its flashes nest deeper than maxBlockNesting.
int32_t endBlockAperture(BuildState* builder, const BlockAperture** block, int32_t* dCode);
// Called before the reader changes or replaces the definition an aperture
// holds, so that operations kept with it draw as they were given: 1, or -1
// when out of memory.
int32_t retireAperture(BuildState* builder, const ApertureShape* aperture);
// The end of the file: block apertures still open are dropped, an open
// step-and-repeat block is closed and repeated. 1, or the first failing code.
int32_t finishBlocks(BuildState* builder);
// Frees every block and kept definition. Safe to call twice.
void releaseBlocks(BuildState* builder);

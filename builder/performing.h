// What the builder's files share to perform operations: an operation
// performed where the build's placement puts it, the recording of operations
// inside an open block, and the flash of a block aperture.
#pragma once

#include <cstdint>

#include "builder/builder.h"
#include "builder/operation.h"
#include "builder/placement.h"

// Performs the operation now, through the build's placement and aperture
// transform: results as performOperation's.
int32_t performPlaced(BuildState* builder, const Operation* operation);
// Whether an operation handed over now is kept for an open block.
bool recordingBlock(const BuildState* builder);
// Keeps the operation for the open blocks, and performs it now where the
// block is drawn as it is read (a step-and-repeat block's first copy):
// results as performOperation's.
int32_t recordOperation(BuildState* builder, const Operation* operation);
// Flashes a block aperture: its operations performed again through the
// placement, their polarities swapped when the flash is under clear
// polarity. 1, or the first failing code.
int32_t flashBlockAperture(BuildState* builder, const BlockAperture* block, const Placement* placement);

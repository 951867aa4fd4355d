// Sizing of the builder's point and parameter blocks, checked before krnAlloc.
#pragma once

#include <cstdint>

#include "kernels/nvvector.h"

inline constexpr uint32_t pointBytes = 28;
inline constexpr uint32_t parameterBytes = 8;
static_assert(sizeof(VectorPoint) == pointBytes, "VectorPoint is 28 bytes on every target");

// Grows an array of *capacity elements geometrically (to `first`, then by
// half again) until it holds more than `needed`: the grown block, *capacity
// updated, its new elements not cleared; null when out of memory or beyond
// the kernel's 32-bit sizes (the old block then stays valid and the caller's).
void* growArray(void* array, int32_t* capacity, int64_t needed, int32_t first, uint32_t elementBytes);

// Byte size of a block of count elements, or 0 when count is below 1 or the
// size does not fit the 32-bit size krnAlloc takes.
inline uint32_t blockBytes(int64_t count, uint32_t elementBytes) {
    if (count < 1 || count > int64_t{UINT32_MAX} / elementBytes) return 0;
    return static_cast<uint32_t>(count) * elementBytes;
}

// Cleared blocks and growing arrays of the reader, in imaging-kernel memory.
#pragma once

#include <cstdint>

#include "kernels/nvimage.h"

// Growing arrays (names, bodies, modifiers, instance lists) start with room
// for this many elements; each growth adds half the capacity, at least this
// many, so that copying stays linear in the final size.
inline constexpr int32_t arrayGrowth = 20;

// A cleared block of count elements; null when out of memory or when the size
// does not fit the kernel's 32-bit size.
void* allocCleared(int64_t count, uint32_t elementBytes);

// Grows an array of *capacity elements by half as many cleared elements (at
// least arrayGrowth) and updates *capacity. Null when it cannot; the old block then stays valid and
// the caller still owns it.
void* growCleared(void* block, int32_t* capacity, uint32_t elementBytes);

// Stores the value as element *count of the array and counts it, growing the
// array as soon as it is full so that one more always fits (a text stays
// zero-terminated). False when it cannot grow: the array is then freed and
// null, and the count 0.
template <typename Element>
bool appendGrowing(Element** array, int32_t* count, int32_t* capacity, Element value) {
    (*array)[(*count)++] = value;
    if (*count < *capacity) return true;
    void* grown = growCleared(*array, capacity, sizeof(Element));
    if (!grown) {
        krnFree(*array);
        *array = nullptr;
        *count = 0;
        return false;
    }
    *array = static_cast<Element*>(grown);
    return true;
}

// Cleared blocks and growing arrays of the reader.
#include "reader/blocks.h"

#include <cstring>

#include "kernels/nvimage.h"

namespace {

int64_t blockBytes(int64_t count, uint32_t elementBytes) {
    // Dividing the limit, rather than multiplying the count, keeps the test itself from
    // overflowing; 0 means refused, which both callers turn into null.
    if (count < 1 || count > int64_t{INT32_MAX} / elementBytes) return 0;
    return count * elementBytes;
}

}  // namespace

void* allocCleared(int64_t count, uint32_t elementBytes) {
    const int64_t bytes = blockBytes(count, elementBytes);
    if (bytes == 0) return nullptr;
    void* block = krnAlloc(static_cast<uint32_t>(bytes));
    if (block) std::memset(block, 0, static_cast<size_t>(bytes));
    return block;
}

void* growCleared(void* block, int32_t* capacity, uint32_t elementBytes) {
    const int64_t oldBytes = int64_t{*capacity} * elementBytes;
    // From 20 the capacity runs 40, 60, 90, 135: half is added only once that half exceeds
    // arrayGrowth.
    int64_t added = *capacity / 2 > arrayGrowth ? *capacity / 2 : arrayGrowth;
    // Near the kernel's size limit the array takes what room is left.
    const int64_t largest = int64_t{INT32_MAX} / elementBytes;
    if (*capacity + added > largest) added = largest - *capacity;
    // An array already at the limit gets null here, with block and *capacity untouched.
    if (added <= 0) return nullptr;
    const int64_t bytes = blockBytes(int64_t{*capacity} + added, elementBytes);
    if (bytes == 0) return nullptr;
    auto* grown = static_cast<char*>(krnRealloc(block, static_cast<uint32_t>(bytes)));
    if (!grown) return nullptr;
    // Clears only the added tail, as the elements before it are in use; appendGrowing relies on
    // these zeros to end a text.
    std::memset(grown + oldBytes, 0, static_cast<size_t>(bytes - oldBytes));
    *capacity += static_cast<int32_t>(added);
    return grown;
}

// Geometric growth of the builder's arrays in kernel memory.
#include "builder/block_size.h"

#include "kernels/nvimage.h"

void* growArray(void* array, int32_t* capacity, int64_t needed, int32_t first, uint32_t elementBytes) {
    int64_t wanted = *capacity < first ? first : *capacity;
    while (wanted <= needed) wanted += wanted / 2;
    const uint32_t bytes = blockBytes(wanted, elementBytes);
    if (bytes == 0 || wanted > INT32_MAX) return nullptr;
    void* grown = krnRealloc(array, bytes);
    if (grown == nullptr) return nullptr;
    *capacity = static_cast<int32_t>(wanted);
    return grown;
}

// Memory blocks over the C allocator, with a fault hook that makes the n-th
// allocation fail and counters that let tests find leaks.
#include <atomic>
#include <cstdlib>

#include "host/nvimage/fault_hooks.h"
#include "host/nvimage/nvimage_host.h"

namespace {

std::atomic<int32_t> allocations{0};
std::atomic<int32_t> liveBlocks{0};

}  // namespace

extern "C" {

NV_EXPORT void* NV_CALL krnAlloc(uint32_t size) {
    ++allocations;
    if (nvimage::faultHooks().shouldFailAllocation()) return nullptr;
    void* block = std::malloc(size == 0 ? 1 : size);
    if (block) ++liveBlocks;
    return block;
}

NV_EXPORT void* NV_CALL krnRealloc(void* block, uint32_t size) {
    ++allocations;
    if (nvimage::faultHooks().shouldFailAllocation()) return nullptr;
    void* grown = std::realloc(block, size == 0 ? 1 : size);
    if (grown && !block) ++liveBlocks;
    return grown;
}

NV_EXPORT void NV_CALL krnFree(void* block) {
    if (!block) return;
    --liveBlocks;
    std::free(block);
}

NV_EXPORT void NV_CALL krnTestFailAllocation(int32_t n) { nvimage::faultHooks().failAllocationAt(n); }
NV_EXPORT void NV_CALL krnTestFailWrite(int32_t n) { nvimage::faultHooks().failWriteAt(n); }
NV_EXPORT int32_t NV_CALL krnTestAllocationCount(void) { return allocations.load(); }
NV_EXPORT int32_t NV_CALL krnTestLiveBlocks(void) { return liveBlocks.load(); }
NV_EXPORT int32_t NV_CALL krnTestWriteCount(void) { return nvimage::faultHooks().writes(); }

}  // extern "C"

// Open-addressing hash index of list nodes, with linear probing.
#include "reader/node_index.h"

#include "kernels/result_codes.h"
#include "kernels/nvimage.h"
#include "reader/blocks.h"

namespace {

// Must stay a power of two: the probes wrap with capacity - 1 as a bit mask, and doubling keeps it
// so.
constexpr int32_t firstCapacity = 64;
// Half of the largest table whose byte size fits the kernel's 32-bit sizes.
constexpr int32_t maxCount = 1 << 26;

// Needs a free slot, or the probe would never end; the half-full limit in addIndexed guarantees
// one.
void placeSlot(IndexSlot* slots, int32_t capacity, uint32_t hash, void* node) {
    const uint32_t mask = static_cast<uint32_t>(capacity) - 1;
    uint32_t at = hash & mask;
    while (slots[at].node) at = (at + 1) & mask;
    slots[at].hash = hash;
    slots[at].node = node;
}

int32_t growIndex(NodeIndex* index) {
    const int32_t capacity = index->capacity == 0 ? firstCapacity : index->capacity * 2;
    auto* slots = static_cast<IndexSlot*>(allocCleared(capacity, sizeof(IndexSlot)));
    if (!slots) return resultOutOfMemory;
    // The mask changes with the capacity, so nodes are placed anew, from their stored hashes.
    for (int32_t i = 0; i < index->capacity; ++i) {
        if (index->slots[i].node) placeSlot(slots, capacity, index->slots[i].hash, index->slots[i].node);
    }
    krnFree(index->slots);
    index->slots = slots;
    index->capacity = capacity;
    return resultOk;
}

}  // namespace

void* findIndexed(const NodeIndex* index, uint32_t hash, NodeMatch matches, const void* key) {
    // Without a table the mask would be all ones and the probe would read through null.
    if (index->capacity == 0) return nullptr;
    const uint32_t mask = static_cast<uint32_t>(index->capacity) - 1;
    for (uint32_t at = hash & mask; index->slots[at].node; at = (at + 1) & mask) {
        const IndexSlot& slot = index->slots[at];
        // Different keys can share a hash, so the match decides.
        if (slot.hash == hash && matches(slot.node, key)) return slot.node;
    }
    return nullptr;
}

// Doesn't look for an equal key; parseMacroDefinition calls findMacro first.
int32_t addIndexed(NodeIndex* index, uint32_t hash, void* node) {
    if (index->count >= maxCount) return resultOutOfMemory;
    // With 64 slots the 32nd node still fits (2 * 32 = 64); the 33rd doubles the table to 128.
    if (2 * (index->count + 1) > index->capacity) {
        const int32_t grown = growIndex(index);
        if (grown != resultOk) return grown;
    }
    placeSlot(index->slots, index->capacity, hash, node);
    index->count += 1;
    return resultOk;
}

void releaseIndex(NodeIndex* index) {
    krnFree(index->slots);
    *index = NodeIndex{};
}

// FNV-1a over the name's bytes.
uint32_t hashName(const char* name) {
    uint32_t hash = 2166136261u;
    for (const char* p = name; *p; ++p) {
        // The cast keeps bytes above 127 from being sign-extended into the upper bits.
        hash ^= static_cast<unsigned char>(*p);
        hash *= 16777619u;
    }
    return hash;
}

// Fibonacci hashing: consecutive D codes spread over the whole table.
uint32_t hashCode(int32_t code) {
    const uint32_t hash = static_cast<uint32_t>(code) * 2654435769u;
    // Slots come from the low bits, so the better mixed high half is folded into them.
    return hash ^ (hash >> 16);
}

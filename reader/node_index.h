// Hash indexes of the aperture and macro lists: a lookup by D code or macro
// name costs the same however many definitions came before.
#pragma once

#include <cstdint>

struct IndexSlot {
    uint32_t hash;
    void* node;                 // null: the slot is free
};

// Open addressing over node pointers in kernel memory; all zero is an empty index.
struct NodeIndex {
    IndexSlot* slots;
    int32_t capacity;           // a power of two, or 0 before the first node
    int32_t count;
};

// True when node is the one the key names.
using NodeMatch = bool (*)(const void* node, const void* key);

// The node of that hash which matches the key, or null.
void* findIndexed(const NodeIndex* index, uint32_t hash, NodeMatch matches, const void* key);
// Adds a node under its hash, growing the table when half full: 1, or -1 when
// out of memory (the index then stays as it was).
int32_t addIndexed(NodeIndex* index, uint32_t hash, void* node);
// Frees the table; the nodes belong to their lists.
void releaseIndex(NodeIndex* index);

// The hash of a zero-terminated macro name.
uint32_t hashName(const char* name);
// The hash of a D code.
uint32_t hashCode(int32_t code);

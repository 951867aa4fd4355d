// Blocks: the operations of an open step-and-repeat block or block aperture
// kept in kernel memory, and performed again at each copy or flash.
#include "builder/blocks.h"

#include <cstring>

#include "builder/block_size.h"
#include "builder/budget.h"
#include "builder/extents.h"
#include "builder/performing.h"
#include "builder/shapes.h"
#include "kernels/nvimage.h"
#include "kernels/result_codes.h"

// One operation kept for a block, with the definition its aperture held when
// it was handed over, and the transforms it set (an aperture transform's).
struct KeptOperation {
    Operation operation;        // its transform pointer is not kept: `transform` holds the values
    ApertureTransform transform;
    int32_t definition;
};

struct BlockAperture {
    KeptOperation* operations;
    int32_t count;
    int32_t capacity;
    int32_t depth;                  // 1, or 1 + the depth of the deepest block aperture it flashes
    int32_t dCode;                  // the D code a block aperture is defined for
    int32_t startPolarity;          // the layer polarity where the block opened
    Placement startTransform;       // the aperture transform where it opened
    BlockAperture* next;            // the next block aperture defined, in the builder's list
};

// A definition that kept operations refer to: 1 once one does, and the copy
// made when the reader changed it (null before).
struct KeptDefinition {
    int32_t referenced;
    ApertureShape* copy;
};

struct BlockRecords {
    // Open blocks, outermost first: a step-and-repeat block only ever first.
    BlockAperture* open[maxBlockNesting + 1];
    int32_t openCount;
    int32_t repeating;              // 1 while open[0] is a step-and-repeat block
    StepAndRepeat repeat;           // the open step and repeat
    BlockAperture* defined;         // every block aperture defined, most recent first
    KeptDefinition* definitions;    // by definition number
    int32_t definitionCapacity;
};

namespace {

constexpr int32_t firstCapacity = 16;

BlockRecords* recordsOf(BuildState* builder) {
    if (builder->blocks != nullptr) return builder->blocks;
    auto* records = static_cast<BlockRecords*>(krnAlloc(sizeof(BlockRecords)));
    if (records == nullptr) return nullptr;
    std::memset(records, 0, sizeof *records);
    builder->blocks = records;
    return records;
}

// A new open block with the graphics state it starts from: null when out of memory.
BlockAperture* newBlock(const BuildState* builder, int32_t dCode) {
    auto* block = static_cast<BlockAperture*>(krnAlloc(sizeof(BlockAperture)));
    if (block == nullptr) return nullptr;
    std::memset(block, 0, sizeof *block);
    block->depth = 1;
    block->dCode = dCode;
    block->startPolarity = builder->layerPolarity;
    block->startTransform = builder->apertureTransform;
    return block;
}

void freeBlock(BlockAperture* block) {
    if (block == nullptr) return;
    krnFree(block->operations);
    krnFree(block);
}

// Grows the kept operations geometrically: false when out of memory (or
// beyond the kernel's 32-bit sizes), the block unchanged.
bool makeRoom(BlockAperture* block) {
    if (block->count < block->capacity) return true;
    void* grown = growArray(block->operations, &block->capacity, block->count, firstCapacity, sizeof(KeptOperation));
    if (grown == nullptr) return false;
    block->operations = static_cast<KeptOperation*>(grown);
    return true;
}

// Notes that kept operations draw with the definition: false when out of memory.
bool noteDefinition(BlockRecords* records, int32_t definition) {
    if (definition <= 0) return true;
    if (definition >= records->definitionCapacity) {
        const int32_t held = records->definitionCapacity;
        void* block = growArray(records->definitions, &records->definitionCapacity, definition, firstCapacity,
                                sizeof(KeptDefinition));
        auto* grown = static_cast<KeptDefinition*>(block);
        if (grown == nullptr) return false;
        std::memset(grown + held, 0, sizeof(KeptDefinition) * static_cast<size_t>(records->definitionCapacity - held));
        records->definitions = grown;
    }
    records->definitions[definition].referenced = 1;
    return true;
}

bool keep(BlockRecords* records, BlockAperture* block, const Operation* operation) {
    if (!makeRoom(block)) return false;
    const ApertureShape* aperture = operation->aperture;
    const int32_t definition = aperture == nullptr ? 0 : aperture->definition;
    if (!noteDefinition(records, definition)) return false;
    KeptOperation* kept = &block->operations[block->count++];
    kept->operation = *operation;
    kept->operation.transform = nullptr;
    kept->transform = operation->transform == nullptr ? ApertureTransform{} : *operation->transform;
    kept->definition = definition;
    // A flash of a block aperture nests that block inside this one.
    if (operation->kind == operationFlash && aperture != nullptr && aperture->block != nullptr &&
        aperture->block->depth + 1 > block->depth)
        block->depth = aperture->block->depth + 1;
    return true;
}

// Operations that set the graphics state rather than draw: they hold for
// what follows, inside the blocks and after them.
bool setsState(OperationKind kind) {
    return kind == operationLayerPolarity || kind == operationApertureTransform;
}

// The aperture a kept operation draws with: the definition it was handed
// over with, which the reader may have replaced since.
const ApertureShape* keptAperture(const BlockRecords* records, const KeptOperation* kept) {
    const ApertureShape* aperture = kept->operation.aperture;
    if (aperture == nullptr || kept->definition <= 0 || aperture->definition == kept->definition) return aperture;
    return records->definitions[kept->definition].copy;
}

// Performs the block's operations again through the placement, from the
// graphics state it opened with, toggled; the build's own state, and its open
// region, are as before afterwards. 1, or the first failing code.
int32_t replayBlock(BuildState* builder, const BlockAperture* block, const Placement* placement, int32_t toggle) {
    // The copy or flash itself is charged, an empty block's too.
    const int32_t copied = chargeBudget(builder, 1);
    if (copied != resultOk) return copied;
    const Placement savedPlacement = builder->placement;
    const Placement savedTransform = builder->apertureTransform;
    const int32_t savedPolarity = builder->layerPolarity;
    const int32_t savedToggle = builder->polarityToggle;
    const int32_t savedRegionMode = builder->regionMode;
    const RegionBuffer savedRegion = builder->region;
    std::memset(&builder->region, 0, sizeof builder->region);
    builder->placement = *placement;
    builder->apertureTransform = block->startTransform;
    builder->polarityToggle = toggle;
    builder->layerPolarity = toggle == 1 ? 1 - block->startPolarity : block->startPolarity;
    builder->regionMode = 0;
    int32_t result = resultOk;
    for (int32_t k = 0; k < block->count; ++k) {
        // Every operation performed again is charged, a move too, so that a
        // block's copies cost what they do, whatever that is.
        const int32_t charged = chargeBudget(builder, 1);
        if (charged != resultOk) {
            result = charged;
            break;
        }
        const KeptOperation* kept = &block->operations[k];
        Operation operation = kept->operation;
        operation.aperture = keptAperture(builder->blocks, kept);
        if (operation.kind == operationApertureTransform) operation.transform = &kept->transform;
        // A definition that could not be kept draws nothing.
        if (operation.aperture == nullptr && kept->operation.aperture != nullptr) continue;
        const int32_t performed = performPlaced(builder, &operation);
        if (performed < resultNone) {
            result = performed;
            break;
        }
    }
    // A region left open at the block's end ends with it.
    if (result == resultOk) {
        const int32_t closed = closeContour(builder);
        if (closed < resultNone) result = closed;
    }
    krnFree(builder->region.points);
    builder->region = savedRegion;
    builder->placement = savedPlacement;
    builder->apertureTransform = savedTransform;
    builder->layerPolarity = savedPolarity;
    builder->polarityToggle = savedToggle;
    builder->regionMode = savedRegionMode;
    return result;
}

// Charges copies more copies of units each, as one charge (beyond the 64-bit
// range: as many as that holds).
int32_t chargeCopies(BuildState* builder, int64_t units, int64_t copies) {
    if (units <= 0 || copies <= 0) return resultOk;
    if (copies > INT64_MAX / units) return chargeBudget(builder, INT64_MAX);
    return chargeBudget(builder, units * copies);
}

// Ends an open region as a G37 would.
int32_t endRegion(BuildState* builder) {
    const int32_t closed = closeContour(builder);
    builder->regionMode = 0;
    return closed < resultNone ? closed : resultOk;
}

// A deep copy of an aperture's definition: null when out of memory.
ApertureShape* copyDefinition(const ApertureShape* aperture) {
    auto* copy = static_cast<ApertureShape*>(krnAlloc(sizeof(ApertureShape)));
    if (copy == nullptr) return nullptr;
    *copy = *aperture;
    copy->modifiers = nullptr;
    copy->instance = nullptr;
    const int32_t modifiers = heldModifiers(aperture);
    const int32_t values = aperture->instance == nullptr ? 0 : aperture->valueCount;
    const uint32_t modifierBytes = blockBytes(modifiers, sizeof(double));
    const uint32_t valueBytes = blockBytes(values, sizeof(double));
    if (modifierBytes > 0) {
        copy->modifiers = static_cast<double*>(krnAlloc(modifierBytes));
        if (copy->modifiers != nullptr) std::memcpy(copy->modifiers, aperture->modifiers, modifierBytes);
    }
    if (valueBytes > 0) {
        copy->instance = static_cast<double*>(krnAlloc(valueBytes));
        if (copy->instance != nullptr) std::memcpy(copy->instance, aperture->instance, valueBytes);
    }
    if ((modifiers > 0 && copy->modifiers == nullptr) || (values > 0 && copy->instance == nullptr)) {
        krnFree(copy->modifiers);
        krnFree(copy->instance);
        krnFree(copy);
        return nullptr;
    }
    return copy;
}

void freeDefinition(ApertureShape* copy) {
    if (copy == nullptr) return;
    krnFree(copy->modifiers);
    krnFree(copy->instance);
    krnFree(copy);
}

}  // namespace

bool recordingBlock(const BuildState* builder) {
    return builder->blocks != nullptr && builder->blocks->openCount > 0;
}

int32_t recordOperation(BuildState* builder, const Operation* operation) {
    BlockRecords* records = builder->blocks;
    // The image polarity and the rotation of what follows belong to the
    // whole image, not to a block.
    if (operation->kind == operationImagePolarity || operation->kind == operationLayerRotation)
        return performPlaced(builder, operation);
    const bool state = setsState(operation->kind);
    // The graphics state goes on after the blocks: every open block keeps it;
    // what draws belongs to the innermost one only.
    const int32_t first = state ? 0 : records->openCount - 1;
    for (int32_t k = first; k < records->openCount; ++k) {
        if (!keep(records, records->open[k], operation)) return resultOutOfMemory;
    }
    const bool drawnNow = records->repeating == 1 && records->openCount == 1;
    if (drawnNow) return performPlaced(builder, operation);
    // Inside a block aperture's definition nothing is drawn, but the state
    // it sets holds after it.
    if (operation->kind == operationLayerPolarity) builder->layerPolarity = operation->polarity;
    if (operation->kind == operationApertureTransform)
        builder->apertureTransform = transformPlacement(operation->transform);
    return resultOk;
}

int32_t flashBlockAperture(BuildState* builder, const BlockAperture* block, const Placement* placement) {
    // Under clear polarity the flash swaps the polarities of its block, and
    // of the blocks it flashes in turn.
    const int32_t toggle = builder->layerPolarity == polarityClear ? 1 : 0;
    return replayBlock(builder, block, placement, toggle);
}

int32_t beginStepAndRepeat(BuildState* builder, const StepAndRepeat* repeat) {
    if (recordingBlock(builder) && builder->blocks->openCount > builder->blocks->repeating) return resultOk;
    const int32_t ended = endStepAndRepeat(builder);
    if (ended != resultOk) return ended;
    if (repeat->xCount <= 1 && repeat->yCount <= 1) return resultOk;
    BlockRecords* records = recordsOf(builder);
    if (records == nullptr) return resultOutOfMemory;
    const int32_t closed = endRegion(builder);
    if (closed != resultOk) return closed;
    BlockAperture* block = newBlock(builder, 0);
    if (block == nullptr) return resultOutOfMemory;
    records->open[0] = block;
    records->openCount = 1;
    records->repeating = 1;
    records->repeat = *repeat;
    return resultOk;
}

int32_t endStepAndRepeat(BuildState* builder) {
    BlockRecords* records = builder->blocks;
    if (records == nullptr || records->repeating == 0 || records->openCount != 1) return resultOk;
    BlockAperture* block = records->open[0];
    records->open[0] = nullptr;
    records->openCount = 0;
    records->repeating = 0;
    int32_t result = endRegion(builder);
    const StepAndRepeat repeat = records->repeat;
    const Placement origin = builder->placement;
    const int64_t copies = int64_t{repeat.xCount} * repeat.yCount;
    int64_t made = 1;
    // Copy by copy, along Y within each column; the first was drawn as it was read.
    for (int32_t x = 0; x < repeat.xCount && result == resultOk; ++x) {
        for (int32_t y = 0; y < repeat.yCount && result == resultOk; ++y) {
            if (x == 0 && y == 0) continue;
            const Placement step = translation(x * repeat.xStep, y * repeat.yStep);
            const Placement copy = compose(&origin, &step);
            const int64_t before = builder->budget.used;
            result = replayBlock(builder, block, &copy, 0);
            ++made;
            // A description draws no copy: each further one would cost what
            // this one did (a shift changes no shape's cost), charged at once.
            // One that measures goes through every copy, as a load does.
            if (result == resultOk && builder->emitObjects != 1 && !measuresExtents(builder)) {
                result = chargeCopies(builder, builder->budget.used - before, copies - made);
                freeBlock(block);
                return result;
            }
        }
    }
    freeBlock(block);
    return result;
}

int32_t beginBlockAperture(BuildState* builder, int32_t dCode) {
    BlockRecords* records = recordsOf(builder);
    if (records == nullptr) return resultOutOfMemory;
    const int32_t nested = records->openCount - records->repeating;
    if (nested >= maxBlockNesting) return resultNotGerber;
    BlockAperture* block = newBlock(builder, dCode);
    if (block == nullptr) return resultOutOfMemory;
    records->open[records->openCount++] = block;
    return resultOk;
}

int32_t endBlockAperture(BuildState* builder, const BlockAperture** block, int32_t* dCode) {
    *block = nullptr;
    BlockRecords* records = builder->blocks;
    if (records == nullptr || records->openCount - records->repeating == 0) return resultOk;
    BlockAperture* closed = records->open[--records->openCount];
    records->open[records->openCount] = nullptr;
    closed->next = records->defined;
    records->defined = closed;
    if (closed->depth > maxBlockNesting) return resultNotGerber;
    *block = closed;
    *dCode = closed->dCode;
    return resultOk;
}

int32_t retireAperture(BuildState* builder, const ApertureShape* aperture) {
    BlockRecords* records = builder->blocks;
    const int32_t definition = aperture->definition;
    if (records == nullptr || definition <= 0 || definition >= records->definitionCapacity) return resultOk;
    KeptDefinition* kept = &records->definitions[definition];
    if (kept->referenced == 0 || kept->copy != nullptr) return resultOk;
    kept->copy = copyDefinition(aperture);
    return kept->copy == nullptr ? resultOutOfMemory : resultOk;
}

int32_t finishBlocks(BuildState* builder) {
    BlockRecords* records = builder->blocks;
    if (records == nullptr) return resultOk;
    // A block aperture never closed is never defined.
    while (records->openCount > records->repeating) {
        freeBlock(records->open[--records->openCount]);
        records->open[records->openCount] = nullptr;
    }
    return endStepAndRepeat(builder);
}

void releaseBlocks(BuildState* builder) {
    BlockRecords* records = builder->blocks;
    if (records == nullptr) return;
    for (int32_t k = 0; k < records->openCount; ++k) freeBlock(records->open[k]);
    while (records->defined != nullptr) {
        BlockAperture* block = records->defined;
        records->defined = block->next;
        freeBlock(block);
    }
    for (int32_t k = 0; k < records->definitionCapacity; ++k) freeDefinition(records->definitions[k].copy);
    krnFree(records->definitions);
    krnFree(records);
    builder->blocks = nullptr;
}

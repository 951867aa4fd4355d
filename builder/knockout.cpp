// Knock-out areas: their rectangle drawn where the statement stands, and the
// bordered ones sized from the objects drawn after them once all are drawn.
#include "builder/knockout.h"

#include <cstring>

#include "builder/block_size.h"
#include "builder/extents.h"
#include "builder/shapes.h"
#include "kernels/nvimage.h"
#include "kernels/object_types.h"
#include "kernels/result_codes.h"

// A bordered area: its rectangle (the first object of its first layer), the
// layers its objects lie on, its border, and the build's extents of its
// objects (measured while it is open, when the build's extents before it
// wait aside).
struct KnockoutArea {
    ObjectHandle rectangle;
    int32_t firstLayer;
    int32_t lastLayer;          // INT32_MAX while the area is open
    double border;
    BuildExtents drawn;         // its objects' box, once it has ended
    BuildExtents outside;       // the build's extents when it opened
};

struct Knockouts {
    KnockoutArea* areas;        // in the order of their layers
    int32_t count;
    int32_t capacity;
    int32_t open;               // 1 while the last area is open
};

namespace {

constexpr int32_t firstCapacity = 8;

// The active layer's index, or -1 when there is none.
int32_t activeLayer(DrawingRecord* drawing) {
    LayerHandle layer = {};
    if (vecGetActiveLayer(drawing, &layer) != resultOk || layer.layer < 1) return -1;
    return layer.layer - 1;
}

// A layer of the area's own with its rectangle first: what follows goes to it
// and to the layers after it.
int32_t beginArea(BuildState* builder, int32_t polarity, double x1, double y1, double x2, double y2) {
    endKnockout(builder);
    const int32_t created = createActiveLayer(builder->drawing);
    if (created != resultOk) return created;
    builder->drawnSomething = 1;
    if (builder->emitObjects != 1) return resultOk;
    const int32_t flag = darkFlag(exposedByFlash, polarity, builder->imagePolarity);
    return addRectangle(builder->drawing, x1, y1, x2, y2, 0.0, flag);
}

bool makeRoom(Knockouts* knockouts) {
    if (knockouts->count < knockouts->capacity) return true;
    void* grown = growArray(knockouts->areas, &knockouts->capacity, knockouts->count, firstCapacity,
                            sizeof(KnockoutArea));
    if (grown == nullptr) return false;
    knockouts->areas = static_cast<KnockoutArea*>(grown);
    return true;
}

}  // namespace

int32_t knockOutRectangle(BuildState* builder, int32_t polarity, double x, double y, double width, double height) {
    const int32_t begun = beginArea(builder, polarity, x, y, x + width, y + height);
    if (begun == resultOk) extendByRectangle(builder, x, y, x + width, y + height, 0.0);
    return begun;
}

int32_t knockOutBorder(BuildState* builder, int32_t polarity, double border) {
    const int32_t begun = beginArea(builder, polarity, 0.0, 0.0, 0.0, 0.0);
    // A description that measures keeps the area to size it too.
    if (begun != resultOk || !placesShapes(builder)) return begun;
    const int32_t layer = activeLayer(builder->drawing);
    if (layer < 0) return resultOk;
    if (builder->knockouts == nullptr) {
        builder->knockouts = static_cast<Knockouts*>(krnAlloc(sizeof(Knockouts)));
        if (builder->knockouts == nullptr) return resultOutOfMemory;
        std::memset(builder->knockouts, 0, sizeof(Knockouts));
    }
    Knockouts* knockouts = builder->knockouts;
    if (!makeRoom(knockouts)) return resultOutOfMemory;
    KnockoutArea* area = &knockouts->areas[knockouts->count++];
    std::memset(area, 0, sizeof *area);
    area->rectangle.layer = layer;
    area->rectangle.type = OBJECT_RECTANGLE;
    area->rectangle.index = 0;
    area->firstLayer = layer;
    area->lastLayer = INT32_MAX;
    area->border = border;
    // What the area's objects draw is measured on its own.
    area->outside = builder->extents;
    builder->extents = BuildExtents{};
    knockouts->open = 1;
    return resultOk;
}

void endKnockout(BuildState* builder) {
    Knockouts* knockouts = builder->knockouts;
    if (knockouts == nullptr || knockouts->open == 0) return;
    knockouts->open = 0;
    // What follows goes to a later layer: an area ends at an LP, which adds
    // one, or at a KO, which adds its own.
    const int32_t layer = activeLayer(builder->drawing);
    KnockoutArea* area = &knockouts->areas[knockouts->count - 1];
    area->lastLayer = layer < 0 ? INT32_MAX : layer;
    area->drawn = builder->extents;
    builder->extents = area->outside;
    mergeBox(&builder->extents, &area->drawn);
}

int32_t knockOutNothing(BuildState* builder) {
    Knockouts* knockouts = builder->knockouts;
    if (knockouts == nullptr || knockouts->open == 0) return resultOk;
    endKnockout(builder);
    return createActiveLayer(builder->drawing);
}

int32_t sizeKnockouts(BuildState* builder) {
    Knockouts* knockouts = builder->knockouts;
    if (knockouts == nullptr || knockouts->count == 0) return resultOk;
    for (int32_t k = 0; k < knockouts->count; ++k) {
        const KnockoutArea* area = &knockouts->areas[k];
        // An area without objects keeps its rectangle as drawn: none at the origin.
        if (area->drawn.found != 1) {
            extendByRectangle(builder, 0.0, 0.0, 0.0, 0.0, 0.0);
            continue;
        }
        RectangleRecord rectangle = {};
        rectangle.corner1.x = area->drawn.minX - area->border;
        rectangle.corner1.y = area->drawn.minY - area->border;
        rectangle.corner2.x = area->drawn.maxX + area->border;
        rectangle.corner2.y = area->drawn.maxY + area->border;
        extendByRectangle(builder, rectangle.corner1.x, rectangle.corner1.y, rectangle.corner2.x, rectangle.corner2.y,
                          0.0);
        if (builder->emitObjects != 1) continue;
        RectangleRecord drawn = {};
        const int32_t got = vecGetObject(builder->drawing, &area->rectangle, OBJECT_RECTANGLE, &drawn);
        if (got != resultOk) return got;
        drawn.corner1 = rectangle.corner1;
        drawn.corner2 = rectangle.corner2;
        const int32_t set = vecSetObject(builder->drawing, &area->rectangle, OBJECT_RECTANGLE, &drawn);
        if (set != resultOk) return set;
    }
    return resultOk;
}

void releaseKnockouts(BuildState* builder) {
    if (builder->knockouts == nullptr) return;
    krnFree(builder->knockouts->areas);
    krnFree(builder->knockouts);
    builder->knockouts = nullptr;
}

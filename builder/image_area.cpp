// A negative image: a field of the dark colour over the image's area, the
// extents of everything the file draws (the build's extents), beneath every
// object, as gerbv draws it. The field's layer is the drawing's first, made
// when the file asks for the negative image before it draws anything; its
// rectangle is added at the end of the file, once the extents are known.
#include "builder/extents.h"
#include "builder/shapes.h"
#include "kernels/result_codes.h"

int32_t prepareImageArea(BuildState* builder) {
    // Only a negative image asked for before anything is drawn gets a field
    // beneath everything; a later one changes the colours of what follows.
    if (builder->imagePolarity != imageNegative || builder->drawnSomething == 1 || builder->hasImageLayer == 1 ||
        builder->emitObjects != 1)
        return resultOk;
    const int32_t made = createActiveLayer(builder->drawing);
    if (made != resultOk) return made;
    vecGetActiveLayer(builder->drawing, &builder->imageLayer);
    builder->hasImageLayer = 1;
    // What the file draws goes to a layer above the field's.
    return createActiveLayer(builder->drawing);
}

int32_t finishImageArea(BuildState* builder) {
    if (builder->hasImageLayer != 1 || builder->imagePolarity != imageNegative || builder->drawnSomething != 1)
        return resultOk;
    // The field covers the build's extents, which are the drawing's: the
    // drawing's extents stay as they were.
    const BuildExtents* e = &builder->extents;
    if (e->found != 1) return resultOk;
    LayerHandle active = {};
    const bool hadActive = vecGetActiveLayer(builder->drawing, &active) == resultOk;
    vecSetActiveLayer(builder->drawing, &builder->imageLayer);
    const int32_t added = addRectangle(builder->drawing, e->minX, e->minY, e->maxX, e->maxY, 0.0, 1);
    if (hadActive) vecSetActiveLayer(builder->drawing, &active);
    return added;
}

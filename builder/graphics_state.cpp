// The graphics state a parse starts with.
#include "builder/graphics_state.h"

#include <cstring>

// Zeroes the whole state, then overwrites the fields that need another starting value.
void initGraphicsState(GraphicsState* graphics, int32_t emitObjects) {
    std::memset(graphics, 0, sizeof *graphics);
    graphics->operation = dCodeMove;
    graphics->unitScale = inchPoints;
    graphics->strokeWidth = 1;
    graphics->strokeHeight = 1;
    // Only exactly 1 lets drawSegment and closeContour add objects.
    graphics->emitObjects = emitObjects;
}

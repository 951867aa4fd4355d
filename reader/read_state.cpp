// Set-up and release of the reader state, and the parse driver.
#include "reader/read_state.h"

#include <cstring>

#include "kernels/result_codes.h"
#include "kernels/nvimage.h"
#include "kernels/nvvector.h"
#include "reader/apertures.h"
#include "reader/dispatch.h"
#include "reader/input.h"
#include "reader/interpreter.h"
#include "reader/macros.h"
#include "reader/parameters.h"

namespace {

constexpr int32_t drawingLoadState = 0x2002;

// The list heads start as values that no node address equals, so that the
// first AM and AD statements know to create their list.
constexpr uintptr_t macroListAbsent = 1;
constexpr uintptr_t apertureListAbsent = 2;

void freeMacros(GerberReadState* state) {
    while (state->macros) {
        MacroNode* node = state->macros;
        state->macros = node->next;
        krnFree(node->name);
        krnFree(node->body);
        krnFree(node);
    }
    state->macroTail = nullptr;
    releaseIndex(&state->macroIndex);
}

void freeApertures(GerberReadState* state) {
    while (state->apertures) {
        ApertureNode* node = state->apertures;
        state->apertures = node->next;
        krnFree(node->name);
        krnFree(node->modifiers);
        krnFree(node->instance);
        krnFree(node);
    }
    state->apertureTail = nullptr;
    state->currentAperture = nullptr;
    releaseIndex(&state->apertureIndex);
}

}  // namespace

int32_t initReadState(GerberReadState* state) {
    if (state->ownsDrawing == 1) {
        state->drawing = static_cast<DrawingRecord*>(krnAlloc(sizeof(DrawingRecord)));
        if (!state->drawing) return resultOutOfMemory;
        // Cleared, so that a failed vecInit leaves nothing for vecFree to follow.
        std::memset(state->drawing, 0, sizeof(DrawingRecord));
    }
    if (!state->drawing) return resultNoDrawing;
    state->drawing->loadState = drawingLoadState;
    int32_t result = resultOk;
    if (state->ownsDrawing == 1) result = vecInit(state->drawing);
    if (result == resultOk) vecEmpty(state->drawing);
    state->currentAperture = nullptr;
    state->region = RegionBuffer{};
    state->macros = nullptr;
    state->apertures = nullptr;
    state->macroIndex = NodeIndex{};
    state->apertureIndex = NodeIndex{};
    state->macroFirst = reinterpret_cast<void*>(macroListAbsent);
    state->apertureFirst = reinterpret_cast<void*>(apertureListAbsent);
    return result;
}

void initGraphicsState(GraphicsState* graphics, int32_t emitObjects) {
    std::memset(graphics, 0, sizeof *graphics);
    graphics->operation = dCodeMove;
    graphics->zeroOmission = 'L';
    graphics->xMultiplier = 0.001;
    graphics->yMultiplier = 0.001;
    graphics->coordinateMode = 'A';
    graphics->xIntegerDigits = 3;
    graphics->yIntegerDigits = 3;
    graphics->xDecimalDigits = 3;
    graphics->yDecimalDigits = 3;
    graphics->xMirror = 1;
    graphics->yMirror = 1;
    graphics->unitScale = inchPoints;
    graphics->xScale = 1.0;
    graphics->yScale = 1.0;
    graphics->strokeWidth = 1;
    graphics->strokeHeight = 1;
    graphics->emitObjects = emitObjects;
}

void releaseReadState(GerberReadState* state) {
    freeMacros(state);
    freeApertures(state);
    krnFree(state->input.buffer);
    state->input.buffer = nullptr;
    // A contour still open at the end of the parse.
    krnFree(state->region.points);
    state->region.points = nullptr;
    state->region.contourOpen = 0;
    if (state->drawing) {
        vecFree(state->drawing);
        if (state->ownsDrawing == 1) {
            krnFree(state->drawing);
            state->drawing = nullptr;
        }
    }
}

int32_t parseGerber(GerberReadState* state, int32_t file) {
    const int32_t initialised = initReadState(state);
    if (initialised != resultOk) return initialised;
    initGraphicsState(&state->graphics, state->emitObjects);
    if (openInput(&state->input, file) != resultOk) return resultOutOfMemory;
    clearInput(&state->input);
    // An empty file fails the text test.
    fillInput(&state->input);
    state->currentAperture = nullptr;
    if (!isGerberText(&state->input)) return resultNotGerber;
    const int32_t result = dispatchStatements(state);
    // After a failed push-back the rest of the file was never read.
    if (state->input.pushBackFailed == 1) return resultOutOfMemory;
    return result;
}

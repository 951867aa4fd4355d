// Set-up and release of the reader state, and the read of a whole file.
#include "reader/read_state.h"

#include <cmath>
#include <cstring>

#include "builder/blocks.h"
#include "builder/budget.h"
#include "builder/image_placement.h"
#include "builder/knockout.h"
#include "kernels/nvimage.h"
#include "kernels/nvvector.h"
#include "kernels/result_codes.h"
#include "reader/apertures.h"
#include "reader/dispatch.h"
#include "reader/input.h"
#include "reader/macros.h"

namespace {

constexpr int32_t drawingLoadState = 0x2002;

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
        krnFree(node->view.modifiers);
        krnFree(node->view.instance);
        krnFree(node);
    }
    state->apertureTail = nullptr;
    state->currentAperture = nullptr;
    releaseIndex(&state->apertureIndex);
}

// Makes the state's own drawing when it has none, and empties it: 1, -1 when
// the drawing record cannot be allocated, or vecInit's failure.
int32_t prepareDrawing(GerberReadState* state) {
    if (state->ownsDrawing == 1) {
        state->drawing = static_cast<DrawingRecord*>(krnAlloc(sizeof(DrawingRecord)));
        if (!state->drawing) return resultOutOfMemory;
        // Cleared, so that a failed vecInit leaves nothing for vecFree to follow.
        std::memset(state->drawing, 0, sizeof(DrawingRecord));
    }
    state->drawing->loadState = drawingLoadState;
    int32_t result = resultOk;
    if (state->ownsDrawing == 1) result = vecInit(state->drawing);
    if (result == resultOk) vecEmpty(state->drawing);
    return result;
}

}  // namespace

void initParseModes(ParseModes* modes) {
    std::memset(modes, 0, sizeof *modes);
    modes->zeroOmission = 'L';
    modes->xMultiplier = 0.001;
    modes->yMultiplier = 0.001;
    modes->coordinateMode = 'A';
    modes->xIntegerDigits = 3;
    modes->yIntegerDigits = 3;
    modes->xDecimalDigits = 3;
    modes->yDecimalDigits = 3;
    modes->xMirror = 1;
    modes->yMirror = 1;
    modes->xScale = 1.0;
    modes->yScale = 1.0;
    modes->unitsPerInch = inchUnits;
    modes->apertureTransform.scale = 1.0;
}

void initGraphicsState(GraphicsState* graphics) {
    std::memset(graphics, 0, sizeof *graphics);
    graphics->operation = dCodeMove;
    // The format leaves the quadrant mode undefined until a G74 or G75; arcs
    // before either are read in single-quadrant mode, as gerbv reads them.
    // (This module's own files write G75 before every arc.)
    graphics->singleQuadrant = 1;
}

void noteCoordinateFormat(GerberReadState* state) {
    const ParseModes* m = &state->modes;
    const double x = std::fabs(m->xMultiplier * m->xScale);
    const double y = std::fabs(m->yMultiplier * m->yScale);
    state->builder.resolution = (x < y ? x : y) / m->unitsPerInch;
    state->builder.fileUnitsPerInch = m->unitsPerInch;
}

int32_t readGerber(GerberReadState* state, DrawingRecord* drawing, int32_t file, ReadMode mode) {
    *state = GerberReadState{};
    state->ownsDrawing = drawing == nullptr ? 1 : 0;
    state->drawing = drawing;
    const int32_t prepared = prepareDrawing(state);
    if (prepared != resultOk) return prepared;
    const BuildMode build = mode == readObjects               ? buildObjects
                            : mode == readMeasuredDescription ? buildMeasuredDescription
                                                              : buildDescription;
    initBuildState(&state->builder, state->drawing, build);
    initGraphicsState(&state->graphics);
    initParseModes(&state->modes);
    if (openInput(&state->input, file) != resultOk) return resultOutOfMemory;
    // What the load may make follows from the file's size, known at open.
    setBudget(&state->builder, state->input.remaining);
    clearInput(&state->input);
    // An empty file fails the text test.
    fillInput(&state->input);
    if (!isGerberText(&state->input)) return resultNotGerber;
    const int32_t result = dispatchStatements(state);
    // After a failed push-back the rest of the file was never read.
    if (state->input.pushBackFailed == 1) return resultOutOfMemory;
    if (result < resultNone) return result;
    // The end of the file closes an open step and repeat and a knock-out
    // area; the image is turned and justified as a whole.
    int32_t finished = finishBlocks(&state->builder);
    endKnockout(&state->builder);
    if (finished >= resultNone) finished = sizeKnockouts(&state->builder);
    if (finished >= resultNone) finished = rotateImage(&state->builder, state->modes.imageRotation);
    const Justification* justification = &state->modes.justification;
    if (finished >= resultNone && justification->active == 1)
        finished = justifyImage(&state->builder, justification->left, justification->bottom);
    if (finished < resultNone) return finished;
    // A spent budget ends the read, also where a statement's result is not
    // looked at.
    if (budgetSpent(&state->builder)) return resultOverBudget;
    // A negative image's field lies over the extents of the whole image as
    // it now stands.
    Operation end = {};
    end.kind = operationFileEnd;
    const int32_t ended = performOperation(&state->builder, &end);
    return ended < resultNone ? ended : result;
}

void releaseReadState(GerberReadState* state) {
    freeMacros(state);
    freeApertures(state);
    krnFree(state->input.buffer);
    state->input.buffer = nullptr;
    // A contour still open at the end of the parse.
    releaseBuildState(&state->builder);
    if (state->ownsDrawing == 1 && state->drawing) {
        vecFree(state->drawing);
        krnFree(state->drawing);
        state->drawing = nullptr;
    }
}

// The aperture transform statements LM, LR and LS: each sets its part of
// the transforms every later flash and stroke is placed with, and hands the
// builder the transforms as they then stand.
#include "builder/builder.h"
#include "kernels/result_codes.h"
#include "reader/input.h"
#include "reader/parameter_loop.h"
#include "reader/parameters.h"
#include "reader/scanning.h"

namespace {

constexpr int32_t numberChars = 20;

// Hands the builder the transforms; a statement that changed nothing
// (stopped before its value) hands them over unchanged.
int32_t announceTransform(GerberReadState* state, int32_t result) {
    Operation change = {};
    change.kind = operationApertureTransform;
    change.transform = &state->modes.apertureTransform;
    const int32_t performed = performOperation(&state->builder, &change);
    return performed < resultNone ? performed : result;
}

// LM: N, X, Y or XY; each letter mirrors its axis, N mirrors neither.
int32_t mirrorClause(GerberReadState* state, char letter) {
    ApertureTransform* transform = &state->modes.apertureTransform;
    switch (letter) {
    case 'N':
        return clauseNext;
    case 'X':
        transform->mirrorX = 1;
        return clauseNext;
    case 'Y':
        transform->mirrorY = 1;
        return clauseNext;
    default:
        return refuseClause(state);
    }
}

// LR and LS have no clause letter: the current character is the value's first.
int32_t readTransformValue(GerberReadState* state, double* field) {
    if (unreadChar(&state->input) < 0) return resultOutOfMemory;
    const double value = readNumber(state, numberChars, axisOther);
    if (value == numberOutOfMemory) return resultOutOfMemory;
    if (value == numberUnreadable) return resultStopped;
    *field = value;
    return clauseNext;
}

int32_t rotationClause(GerberReadState* state, char) {
    return readTransformValue(state, &state->modes.apertureTransform.degrees);
}

int32_t scaleClause(GerberReadState* state, char) {
    return readTransformValue(state, &state->modes.apertureTransform.scale);
}

}  // namespace

int32_t parseApertureMirroring(GerberReadState* state) {
    state->modes.apertureTransform.mirrorX = 0;
    state->modes.apertureTransform.mirrorY = 0;
    return announceTransform(state, readParameterClauses(state, mirrorClause, resultOk));
}

int32_t parseApertureRotation(GerberReadState* state) {
    return announceTransform(state, readParameterClauses(state, rotationClause, resultOk));
}

int32_t parseApertureScaling(GerberReadState* state) {
    return announceTransform(state, readParameterClauses(state, scaleClause, resultOk));
}

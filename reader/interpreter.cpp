// The interpreter: coordinate statements, D codes and G codes. It keeps the
// current point and the modes and hands every operation to the builder.
#include "reader/interpreter.h"

#include <cmath>

#include "builder/builder.h"
#include "filter/result_codes.h"
#include "kernels/nvimage.h"
#include "reader/apertures.h"
#include "reader/char_class.h"
#include "reader/input.h"
#include "reader/macros.h"
#include "reader/parameters.h"
#include "reader/scanning.h"

namespace {

// The G codes that do something; gCodeEndRegion is declared in the header.
enum GCode : int32_t {
    gCodeClockwiseArc = 2,
    gCodeCounterClockwiseArc = 3,
    gCodeComment = 4,
    gCodeRegionOn = 36,
    gCodeSelectAperture = 54,
    gCodeInches = 70,
    gCodeMillimetres = 71,
    gCodeSingleQuadrant = 74,
    gCodeMultiQuadrant = 75,
    gCodeAbsolute = 90,
    gCodeIncremental = 91,
};

constexpr int32_t coordinateChars = 20;
constexpr int32_t dCodeDigits = 10;
constexpr int32_t selectionDigits = 4;

// Reads the number of an X, Y, I or J word: false with *result set when the
// statement ends there.
bool readWord(GerberReadState* state, int32_t axis, double* value, int32_t* result) {
    *value = readNumber(state, coordinateChars, axis);
    if (*value == numberOutOfMemory) {
        *result = resultOutOfMemory;
        return false;
    }
    if (*value == numberUnreadable) {
        *result = resultStopped;
        return false;
    }
    return true;
}

int32_t closeRegion(GerberReadState* state, RegionBuffer* region) {
    GraphicsState* graphics = &state->graphics;
    graphics->regionMode = 0;
    if (region->contourOpen != 1) return resultOk;
    const int32_t flag = darkFlag(graphics->operation, graphics->layerPolarity, graphics->imagePolarity);
    int32_t result = resultOk;
    if (graphics->emitObjects == 1) result = addPolygon(state->drawing, region->points, region->count, 0.0, flag);
    krnFree(region->points);
    region->points = nullptr;
    region->contourOpen = 0;
    graphics->drawnSomething = 1;
    return result;
}

// G02 and G03 apply to the statement they begin only. A failure of the
// statement or of its arc comes back; other results do not end the parse.
int32_t readArc(GerberReadState* state, RegionBuffer* region, int32_t clockwise) {
    GraphicsState* g = &state->graphics;
    g->clockwise = clockwise;
    g->arcPending = 1;
    int32_t result = readCoordinates(state, region);
    if (result >= resultNone && g->operation == dCodeDraw) {
        result = drawArc(state->drawing, g, g->previousX, g->currentX, g->previousY, g->currentY, g->arcCentreX,
                         g->arcCentreY, 0.0, g->strokeWidth, g->strokeHeight, region->contourOpen);
    }
    g->arcPending = 0;
    return result < resultNone ? result : resultOk;
}

int32_t selectByG54(GerberReadState* state) {
    if (skipToDCode(state) != resultOk) return resultNone;
    const int32_t dCode = readInteger(state, selectionDigits);
    if (dCode <= 0) return resultOk;
    return selectAperture(state, dCode);
}

}  // namespace

int32_t readCoordinates(GerberReadState* state, RegionBuffer* region) {
    GerberInput* input = &state->input;
    GraphicsState* g = &state->graphics;
    int32_t xSeen = 0;
    int32_t ySeen = 0;
    double value = 0.0;
    int32_t stopped = resultOk;
    // A value is stored as soon as its word is read, so a later word without
    // a number leaves it stored without the end-of-statement steps.
    for (char c = currentChar(input); c != '*' && input->remaining >= 0; c = readChar(input)) {
        switch (upperLetter(c)) {
        case 'X':
            if (!readWord(state, axisX, &value, &stopped)) return stopped;
            g->previousX = g->currentX;
            g->currentX = convertCoordinate(g, value, wordX);
            xSeen = 1;
            break;
        case 'Y':
            if (!readWord(state, axisY, &value, &stopped)) return stopped;
            g->previousY = g->currentY;
            g->currentY = convertCoordinate(g, value, wordY);
            ySeen = 1;
            break;
        case 'I':
            if (!readWord(state, axisOther, &value, &stopped)) return stopped;
            syncPreviousPoint(g, xSeen, ySeen);
            arcCentre(g, convertCoordinate(g, value, wordI), wordI);
            break;
        case 'J':
            if (!readWord(state, axisOther, &value, &stopped)) return stopped;
            arcCentre(g, convertCoordinate(g, value, wordJ), wordJ);
            break;
        case 'D': {
            const int32_t dCode = readInteger(state, dCodeDigits);
            if (dCode == integerOutOfMemory) return resultOutOfMemory;
            if (dCode == integerUnreadable) return resultStopped;
            // A selection ends the statement without an operation; the rest
            // of it is left to the dispatch loop.
            if (dCode >= firstApertureDCode) {
                const int32_t selected = selectAperture(state, dCode);
                return selected < resultNone ? selected : resultOk;
            }
            g->operation = dCode;
            break;
        }
        default:
            break;
        }
    }
    syncPreviousPoint(g, xSeen, ySeen);
    finishCoordinates(g, xSeen, ySeen);
    return performOperation(state->drawing, &state->currentAperture, g, region);
}

int32_t readDCode(GerberReadState* state, RegionBuffer* region) {
    const int32_t dCode = readInteger(state, dCodeDigits);
    if (dCode < 0) return resultNone;
    if (dCode >= firstApertureDCode) {
        const int32_t selected = selectAperture(state, dCode);
        return selected < resultNone ? selected : resultOk;
    }
    state->graphics.operation = dCode;
    // A lone D01 or D02 only sets the operation for the statements that follow.
    if (dCode == dCodeFlash) return readCoordinates(state, region);
    return resultOk;
}

int32_t executeGCode(GerberReadState* state, RegionBuffer* region, int32_t code) {
    GraphicsState* g = &state->graphics;
    switch (code) {
    case gCodeClockwiseArc:
        return readArc(state, region, 1);
    case gCodeCounterClockwiseArc:
        return readArc(state, region, 0);
    case gCodeComment:
        skipComment(state);
        return resultOk;
    case gCodeRegionOn:
        g->regionMode = 1;
        return resultOk;
    case gCodeEndRegion:
        return closeRegion(state, region);
    case gCodeSelectAperture:
        return selectByG54(state);
    case gCodeInches:
        g->unitScale = inchPoints;
        return resultOk;
    case gCodeMillimetres:
        g->unitScale = millimetrePoints;
        return resultOk;
    case gCodeSingleQuadrant:
        g->singleQuadrant = 1;
        return resultOk;
    case gCodeMultiQuadrant:
        g->singleQuadrant = 0;
        return resultOk;
    case gCodeAbsolute:
        g->coordinateMode = 'A';
        return resultOk;
    case gCodeIncremental:
        g->coordinateMode = 'I';
        return resultOk;
    default:  // G01, G10, G11, G12 and unknown codes change nothing
        return resultOk;
    }
}

int32_t selectAperture(GerberReadState* state, int32_t dCode) {
    ApertureNode* node = findAperture(state, dCode);
    if (!node) return resultOk;
    if (node->shape != 0 || node->instance) {
        setCurrentAperture(node, &state->currentAperture);
        return resultOk;
    }
    if (!node->name) return resultNone;
    // A macro aperture is evaluated at its first selection; one naming no
    // macro is selected all the same and draws nothing.
    MacroNode* macro = findMacro(state, node->name);
    int32_t result = resultOk;
    if (macro) {
        macro->lastAperture = node;
        // An unusable primitive only ends the instance list; no memory ends the parse.
        const int32_t made = instantiateMacro(node, macro);
        if (made < resultNone) result = made;
    }
    setCurrentAperture(node, &state->currentAperture);
    return result;
}

double convertCoordinate(const GraphicsState* g, double raw, int32_t word) {
    if (word == wordX || word == wordI) {
        return g->xMirror * g->xScale * (raw * g->xMultiplier + g->xImageOffset + g->xOffset);
    }
    return g->yMirror * g->yScale * (raw * g->yMultiplier + g->yImageOffset + g->yOffset);
}

void syncPreviousPoint(GraphicsState* g, int32_t xSeen, int32_t ySeen) {
    if (xSeen && !ySeen) g->previousY = g->currentY;
    if (ySeen && !xSeen) g->previousX = g->currentX;
}

void finishCoordinates(GraphicsState* g, int32_t xSeen, int32_t ySeen) {
    if (g->swapAxes == 1) {
        const double x = g->currentX;
        g->currentX = g->currentY;
        g->currentY = x;
    }
    if (g->coordinateMode == 'I') {
        if (xSeen) g->currentX += g->previousX;
        if (ySeen) g->currentY += g->previousY;
    }
}

// I and J are signed offsets from the start point in multi-quadrant mode and
// magnitudes whose sign follows the move in single-quadrant mode. A word the
// statement lacks keeps the centre coordinate of an earlier statement, as
// files written for this reader expect.
void arcCentre(GraphicsState* g, double value, int32_t word) {
    if (g->swapAxes == 0) {
        if (word == wordI) {
            const bool forward = g->currentX > g->previousX || g->singleQuadrant == 0;
            g->arcCentreX = forward ? g->previousX + value : g->previousX - value;
            g->arcCentreY = g->previousY;
        } else {
            const bool forward = g->currentY > g->previousY || g->singleQuadrant == 0;
            g->arcCentreY = forward ? g->previousY + value : g->previousY - value;
        }
        return;
    }
    const double magnitude = std::fabs(value);
    if (word == wordI) {
        g->arcCentreY = g->currentX > g->previousX ? g->previousX + magnitude : g->previousX - magnitude;
    } else {
        g->arcCentreX = g->currentY > g->previousY ? g->previousY + magnitude : g->previousY - magnitude;
    }
}

// The interpreter: coordinate statements, D codes and G codes. It keeps the
// current point and the modes and hands every operation to the builder.
#include "reader/interpreter.h"

#include <cmath>

#include "builder/builder.h"
#include "kernels/portable_math.h"
#include "kernels/result_codes.h"
#include "reader/apertures.h"
#include "reader/char_class.h"
#include "reader/input.h"
#include "reader/macros.h"
#include "reader/scanning.h"

namespace {

enum CoordinateWord : int32_t { wordX = 0, wordY = 1, wordI = 2, wordJ = 3 };

// The G codes that do something.
enum GCode : int32_t {
    gCodeLinear = 1,
    gCodeClockwiseArc = 2,
    gCodeCounterClockwiseArc = 3,
    gCodeComment = 4,
    gCodeRegionOn = 36,
    gCodeEndRegion = 37,
    gCodeSelectAperture = 54,
    gCodeInches = 70,
    gCodeMillimetres = 71,
    gCodeSingleQuadrant = 74,
    gCodeMultiQuadrant = 75,
    gCodeAbsolute = 90,
    gCodeIncremental = 91,
};

// D codes from this number on select an aperture.
constexpr int32_t firstApertureDCode = 10;

constexpr int32_t coordinateChars = 20;

// Reads the number of an X, Y, I or J word: false with *result set when the
// statement ends there. A word without digits is 0: writers that omit leading
// (or trailing) zeros leave nothing of a 0, as in "I50000JD01".
bool readWord(GerberReadState* state, int32_t axis, double* value, int32_t* result) {
    *value = readNumber(state, coordinateChars, axis);
    if (*value == numberOutOfMemory) {
        *result = resultOutOfMemory;
        return false;
    }
    if (*value == numberUnreadable) {
        if (state->input.remaining >= 0) {
            *value = 0.0;
            return true;
        }
        *result = resultStopped;
        return false;
    }
    return true;
}

// Selects the aperture of the D code, evaluating a macro aperture at its
// first selection: 1 when selected or nothing to do; -1 or the budget's code
// when its macro could not be evaluated for want of memory or budget. An
// aperture whose definition was unusable is selected and draws nothing, as
// gerbv draws it.
int32_t selectAperture(GerberReadState* state, int32_t dCode) {
    ApertureNode* node = findAperture(state, dCode);
    if (!node) return resultOk;
    if (node->view.shape != 0 || node->view.instance || !node->name) {
        state->currentAperture = node;
        return resultOk;
    }
    // A macro aperture is evaluated at its first selection; one naming no
    // macro is selected all the same and draws nothing.
    MacroNode* macro = findMacro(state, node->name);
    int32_t result = resultOk;
    if (macro) {
        // Blocks keep what the aperture drew before its first evaluation.
        if (renewDefinition(state, node) != resultOk) return resultOutOfMemory;
        // An unusable primitive only ends the instance list; no memory or
        // budget ends the parse.
        const int32_t made = instantiateMacro(node, macro, &state->builder);
        if (made < resultNone) result = made;
    }
    state->currentAperture = node;
    return result;
}

// A coordinate word's value in inches, the drawing's unit: the file's unit
// converted, after mirror, scale and offsets (which are kept in inches).
double convertCoordinate(const ParseModes* m, double raw, int32_t word) {
    if (word == wordX || word == wordI) {
        return m->xMirror * m->xScale * (raw * m->xMultiplier / m->unitsPerInch + m->xImageOffset + m->xOffset);
    }
    return m->yMirror * m->yScale * (raw * m->yMultiplier / m->unitsPerInch + m->yImageOffset + m->yOffset);
}

// Where an X or Y word's value goes: the drawing's X or Y, exchanged when AS
// exchanges the axes, so that a word left out keeps its own axis.
double* wordTarget(GraphicsState* g, const ParseModes* m, int32_t word) {
    const bool drawingX = (word == wordX) == (m->swapAxes != 1);
    return drawingX ? &g->currentX : &g->currentY;
}

// The end of a statement's words: in incremental mode the start point is
// added to each axis a word gave.
void finishCoordinates(GraphicsState* g, const ParseModes* m, int32_t xGiven, int32_t yGiven) {
    if (m->coordinateMode == 'I') {
        if (xGiven) g->currentX += g->previousX;
        if (yGiven) g->currentY += g->previousY;
    }
}

// An I or J offset in inches: mirrored and scaled like X or Y, without the offsets.
double convertOffset(const ParseModes* m, double raw, int32_t word) {
    if (word == wordI) return m->xMirror * m->xScale * raw * m->xMultiplier / m->unitsPerInch;
    return m->yMirror * m->yScale * raw * m->yMultiplier / m->unitsPerInch;
}

// How far a single-quadrant arc about the centre runs from start to end in
// its direction, in degrees in [0, 360).
double quadrantSweep(const GraphicsState* g, double centreX, double centreY) {
    constexpr double degreesPerRadian = 180.0 / 3.14159265358979323846;
    const double start = portable::atan2(g->previousY - centreY, g->previousX - centreX) * degreesPerRadian;
    const double end = portable::atan2(g->currentY - centreY, g->currentX - centreX) * degreesPerRadian;
    double sweep = g->clockwise == 1 ? start - end : end - start;
    while (sweep < 0.0) sweep += 360.0;
    while (sweep >= 360.0) sweep -= 360.0;
    return sweep;
}

// In multi-quadrant mode I and J are signed offsets from the start point to
// the centre. In single-quadrant mode they are magnitudes: of the four centres
// their signs allow, the one that gives an arc of at most 90 degrees in the
// arc's direction with the start and end radii closest to equal. A word the
// statement lacks is 0.
void arcCentre(const GraphicsState* g, ParseModes* m, double iOffset, double jOffset) {
    // With exchanged axes the I offset runs along the drawing's Y axis.
    const double dx = m->swapAxes == 1 ? jOffset : iOffset;
    const double dy = m->swapAxes == 1 ? iOffset : jOffset;
    if (g->singleQuadrant == 0) {
        m->arcCentreX = g->previousX + dx;
        m->arcCentreY = g->previousY + dy;
        return;
    }
    constexpr double quarterTurn = 90.0;
    constexpr double sweepSlack = 1e-9;
    double bestX = g->previousX + std::fabs(dx);
    double bestY = g->previousY + std::fabs(dy);
    double bestMismatch = -1.0;
    bool bestWithinQuarter = false;
    for (int32_t signs = 0; signs < 4; ++signs) {
        const double cx = g->previousX + ((signs & 1) ? -std::fabs(dx) : std::fabs(dx));
        const double cy = g->previousY + ((signs & 2) ? -std::fabs(dy) : std::fabs(dy));
        const double startRadius = portable::hypot(g->previousX - cx, g->previousY - cy);
        const double endRadius = portable::hypot(g->currentX - cx, g->currentY - cy);
        const double mismatch = std::fabs(startRadius - endRadius);
        const bool withinQuarter = quadrantSweep(g, cx, cy) <= quarterTurn + sweepSlack;
        const bool better = bestMismatch < 0.0 || (withinQuarter && !bestWithinQuarter) ||
                            (withinQuarter == bestWithinQuarter && mismatch < bestMismatch);
        if (better) {
            bestX = cx;
            bestY = cy;
            bestMismatch = mismatch;
            bestWithinQuarter = withinQuarter;
        }
    }
    m->arcCentreX = bestX;
    m->arcCentreY = bestY;
}

// An operation of the pen, from the previous to the current point, with the
// current aperture as the builder sees it.
Operation penOperation(const GerberReadState* state, OperationKind kind) {
    const GraphicsState* g = &state->graphics;
    const ApertureNode* node = state->currentAperture;
    Operation operation = {};
    operation.kind = kind;
    operation.from = PlanePoint{g->previousX, g->previousY};
    operation.to = PlanePoint{g->currentX, g->currentY};
    operation.aperture = node == nullptr ? nullptr : &node->view;
    return operation;
}

int32_t perform(GerberReadState* state, OperationKind kind) {
    const Operation operation = penOperation(state, kind);
    return performOperation(&state->builder, &operation);
}

// A D01 in circular mode whose statement carries I or J: the arc from the
// previous to the current point about the centre, in the pen's direction and
// quadrant mode.
int32_t performArc(GerberReadState* state) {
    Operation arc = penOperation(state, operationArc);
    arc.centre = PlanePoint{state->modes.arcCentreX, state->modes.arcCentreY};
    arc.clockwise = state->graphics.clockwise;
    arc.singleQuadrant = state->graphics.singleQuadrant;
    return performOperation(&state->builder, &arc);
}

// Performs the pen's D code at the end of a statement: a draw, a move or a
// flash; any other code performs nothing.
int32_t performDCode(GerberReadState* state) {
    switch (state->graphics.operation) {
    case dCodeDraw:
        return perform(state, operationDraw);
    case dCodeMove:
        return perform(state, operationMove);
    case dCodeFlash:
        return perform(state, operationFlash);
    default:
        return resultOk;
    }
}

enum StatementStart : int32_t {
    startedByWord,      // the dispatch loop or a D03 began it: the operation is performed
    startedByGCode,     // G02 or G03 began it: without any word it only set the mode
};

// Reads a coordinate statement from the current character to its "*" and
// performs its operation at its end.
int32_t coordinateStatement(GerberReadState* state, StatementStart start) {
    GerberInput* input = &state->input;
    GraphicsState* g = &state->graphics;
    const ParseModes* m = &state->modes;
    // Every statement starts at the current point; a coordinate it does not
    // give keeps the current point's.
    g->previousX = g->currentX;
    g->previousY = g->currentY;
    // Whether the drawing's X and Y were given (by the Y and X words under AS).
    int32_t xGiven = 0;
    int32_t yGiven = 0;
    int32_t iSeen = 0;
    int32_t jSeen = 0;
    int32_t wordSeen = 0;
    double iOffset = 0.0;
    double jOffset = 0.0;
    double value = 0.0;
    int32_t stopped = resultOk;
    // A value is stored as soon as its word is read, so a later word without
    // a number leaves it stored without the end-of-statement steps.
    for (char c = currentChar(input); c != '*' && input->remaining >= 0; c = readChar(input)) {
        switch (upperLetter(c)) {
        case 'X':
        case 'Y': {
            const int32_t word = upperLetter(c) == 'X' ? wordX : wordY;
            if (!readWord(state, word == wordX ? axisX : axisY, &value, &stopped)) return stopped;
            double* target = wordTarget(g, m, word);
            *target = convertCoordinate(m, value, word);
            if (target == &g->currentX) xGiven = 1;
            else yGiven = 1;
            wordSeen = 1;
            break;
        }
        // I and J are coordinate data like X and Y: the same zero omission
        // and digit counts.
        case 'I':
            if (!readWord(state, axisX, &value, &stopped)) return stopped;
            iOffset = convertOffset(m, value, wordI);
            iSeen = 1;
            wordSeen = 1;
            break;
        case 'J':
            if (!readWord(state, axisY, &value, &stopped)) return stopped;
            jOffset = convertOffset(m, value, wordJ);
            jSeen = 1;
            wordSeen = 1;
            break;
        case 'D': {
            const int32_t dCode = readCode(state);
            if (dCode == integerOutOfMemory) return resultOutOfMemory;
            if (dCode == codeOutOfRange) return resultNotGerber;
            if (dCode == integerUnreadable) return resultStopped;
            // A selection ends the statement without an operation; the rest
            // of it is left to the dispatch loop.
            if (dCode >= firstApertureDCode) {
                const int32_t selected = selectAperture(state, dCode);
                return selected < resultNone ? selected : resultOk;
            }
            g->operation = dCode;
            wordSeen = 1;
            break;
        }
        default:
            break;
        }
    }
    if (start == startedByGCode && wordSeen == 0) return resultOk;
    finishCoordinates(g, m, xGiven, yGiven);
    const int32_t centreGiven = iSeen | jSeen;
    if (centreGiven) arcCentre(g, &state->modes, iOffset, jOffset);
    // A straight D01 in circular mode (no I, no J) is what files that never
    // write G01 after an arc mean, this module's own older saves among them.
    if (m->circularMode == 1 && centreGiven && g->operation == dCodeDraw) return performArc(state);
    return performDCode(state);
}

// G02 and G03 set circular mode and its direction until G01 or the other one;
// coordinates in the same statement are read as any coordinate statement.
int32_t setCircularMode(GerberReadState* state, int32_t clockwise) {
    state->modes.circularMode = 1;
    state->graphics.clockwise = clockwise;
    return coordinateStatement(state, startedByGCode);
}

int32_t selectByG54(GerberReadState* state) {
    if (skipToDCode(state) != resultOk) return resultNone;
    const int32_t dCode = readCode(state);
    if (dCode == codeOutOfRange) return resultNotGerber;
    if (dCode <= 0) return resultOk;
    return selectAperture(state, dCode);
}

}  // namespace

int32_t readCoordinates(GerberReadState* state) { return coordinateStatement(state, startedByWord); }

int32_t readDCode(GerberReadState* state) {
    const int32_t dCode = readCode(state);
    if (dCode == codeOutOfRange) return resultNotGerber;
    if (dCode < 0) return resultNone;
    if (dCode >= firstApertureDCode) {
        const int32_t selected = selectAperture(state, dCode);
        return selected < resultNone ? selected : resultOk;
    }
    GraphicsState* g = &state->graphics;
    g->operation = dCode;
    if (dCode == dCodeFlash) return readCoordinates(state);
    // A lone D02 is a move where the pen stands: in a region it closes the
    // contour it ends.
    if (dCode == dCodeMove) {
        g->previousX = g->currentX;
        g->previousY = g->currentY;
        return perform(state, operationMove);
    }
    // A lone D01 only sets the operation for the statements that follow.
    return resultOk;
}

int32_t executeGCode(GerberReadState* state, int32_t code) {
    GraphicsState* g = &state->graphics;
    switch (code) {
    case gCodeLinear:
        state->modes.circularMode = 0;
        return resultOk;
    case gCodeClockwiseArc:
        return setCircularMode(state, 1);
    case gCodeCounterClockwiseArc:
        return setCircularMode(state, 0);
    case gCodeComment:
        skipComment(state);
        return resultOk;
    case gCodeRegionOn:
        return perform(state, operationRegionBegin);
    case gCodeEndRegion:
        return perform(state, operationRegionEnd);
    case gCodeSelectAperture:
        return selectByG54(state);
    case gCodeInches:
        state->modes.unitsPerInch = inchUnits;
        noteCoordinateFormat(state);
        return resultOk;
    case gCodeMillimetres:
        state->modes.unitsPerInch = millimetreUnits;
        noteCoordinateFormat(state);
        return resultOk;
    case gCodeSingleQuadrant:
        g->singleQuadrant = 1;
        return resultOk;
    case gCodeMultiQuadrant:
        g->singleQuadrant = 0;
        return resultOk;
    case gCodeAbsolute:
        state->modes.coordinateMode = 'A';
        return resultOk;
    case gCodeIncremental:
        state->modes.coordinateMode = 'I';
        return resultOk;
    default:  // G10, G11, G12 and unknown codes change nothing
        return resultOk;
    }
}

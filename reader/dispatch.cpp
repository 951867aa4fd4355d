// The dispatch loop and its table: which letters begin which statement, the
// parser that reads it, and which of its results end the parse.
#include "reader/dispatch.h"

#include "kernels/result_codes.h"
#include "reader/apertures.h"
#include "reader/block_statements.h"
#include "reader/char_class.h"
#include "reader/input.h"
#include "reader/interpreter.h"
#include "reader/macros.h"
#include "reader/parameters.h"
#include "reader/scanning.h"

namespace {

using StatementParser = int32_t (*)(GerberReadState*);

enum EndRule : uint8_t {
    endsBelowOne,   // a result below 1 ends the parse
    endsBelowZero,  // a result below 0 ends the parse
    neverEnds,      // the result is not looked at
};

constexpr char oneLetter = '\0';   // the statement begins on its first letter
constexpr char anyLetter = '\1';   // any second character, consumed
constexpr char numberStart = '\2'; // a digit, sign or point: the first letter was a word

struct StatementRow {
    char first;                 // upper case; matched in either case
    char second;                // upper case, oneLetter or anyLetter
    StatementParser parse;      // null: the letters are consumed and nothing else happens
    EndRule ends;
};

int32_t defineAperture(GerberReadState* state) {
    const int32_t created = newApertureNode(state);
    if (created < resultOk) return created;
    return parseApertureDefinition(state);
}

int32_t defineMacro(GerberReadState* state) {
    const int32_t created = newMacroNode(state);
    if (created < resultOk) return created;
    return parseMacroDefinition(state);
}


// A coordinate statement that begins with an I word: the loop has read its
// first digit, which goes back so that the statement starts on the I.
int32_t centreFirstStatement(GerberReadState* state) {
    if (unreadChar(&state->input) < 0) return resultOutOfMemory;
    return readCoordinates(state);
}

// G codes have at most two digits; a G without digits is skipped. Only a
// failure (out of memory, the kernel's own codes) of the G code's statement
// ends the parse.
int32_t gCodeStatement(GerberReadState* state) {
    const int32_t code = readInteger(state, 2);
    if (code < 0) return resultOk;
    const int32_t result = executeGCode(state, code);
    return result < resultNone ? result : resultOk;
}

constexpr StatementRow statementTable[] = {
    {'A', 'D', defineAperture, endsBelowOne},           // aperture definition
    {'A', 'M', defineMacro, endsBelowOne},              // aperture macro
    {'A', 'S', parseAxisSelect, endsBelowOne},          // axis select
    {'A', 'B', parseBlockAperture, endsBelowOne},       // block aperture
    {'D', oneLetter, readDCode, endsBelowZero},    // operation or aperture selection
    {'F', 'S', parseFormatStatement, endsBelowOne},     // format statement
    {'G', oneLetter, gCodeStatement, endsBelowZero},    // G code
    {'I', numberStart, centreFirstStatement, endsBelowZero},  // coordinates from an I word on
    {'I', 'J', parseImageJustification, endsBelowOne},  // image justify
    {'I', 'N', skipParameter, endsBelowOne},            // image name: skipped
    {'I', 'O', parseImageOffset, endsBelowOne},         // image offset
    {'I', 'P', parseImagePolarity, endsBelowOne},       // image polarity
    {'I', 'R', parseImageRotation, endsBelowOne},       // image rotation
    {'J', oneLetter, readCoordinates, endsBelowZero},  // coordinates from a J word on
    {'K', 'O', parseKnockout, endsBelowOne},            // knock-out
    {'L', 'M', parseApertureMirroring, endsBelowOne},   // aperture mirroring
    {'L', 'N', skipParameter, endsBelowOne},            // layer name: skipped
    {'L', 'P', parseLayerPolarity, endsBelowOne},       // layer polarity
    {'L', 'R', parseApertureRotation, endsBelowOne},    // aperture rotation
    {'L', 'S', parseApertureScaling, endsBelowOne},     // aperture scaling
    {'M', 'I', parseMirrorImage, endsBelowOne},         // mirror image
    {'M', 'O', parseUnitMode, endsBelowOne},            // unit mode
    {'O', 'F', parseOffset, endsBelowOne},              // offset
    {'P', 'F', skipParameter, endsBelowOne},            // plotter film: skipped
    {'R', 'O', parseLayerRotation, endsBelowOne},       // rotation of what follows
    {'R', anyLetter, nullptr, neverEnds},               // any other second letter is consumed
    {'S', 'F', parseScaleFactor, endsBelowOne},         // scale factor
    {'S', 'R', parseStepAndRepeat, endsBelowOne},       // step and repeat
    {'T', 'A', skipParameter, endsBelowOne},            // aperture attribute: skipped whole
    {'T', 'D', skipParameter, endsBelowOne},            // attribute deletion: skipped whole
    {'T', 'F', skipParameter, endsBelowOne},            // file attribute: skipped whole
    {'T', 'O', skipParameter, endsBelowOne},            // object attribute: skipped whole
    {'X', oneLetter, readCoordinates, endsBelowZero},
    {'Y', oneLetter, readCoordinates, endsBelowZero},
};

constexpr int32_t rowCount = static_cast<int32_t>(sizeof statementTable / sizeof statementTable[0]);

constexpr bool tableMatchesCharClasses() {
    for (const StatementRow& row : statementTable) {
        if (!(charClasses.bits[static_cast<unsigned char>(row.first)] & classStatement)) return false;
    }
    return true;
}
// matchSecond walks the rows of one first letter, so they must stand together.
constexpr bool rowsGroupedByFirstLetter() {
    for (int32_t i = 0; i < rowCount; ++i) {
        for (int32_t j = i + 2; j < rowCount; ++j) {
            if (statementTable[j].first == statementTable[i].first &&
                statementTable[j - 1].first != statementTable[i].first)
                return false;
        }
    }
    return true;
}

// The loop looks a statement letter up without checking that a row exists.
constexpr bool everyStatementLetterHasARow() {
    for (int c = 0; c < 256; ++c) {
        if (!(charClasses.bits[c] & classStatement)) continue;
        const char upper = static_cast<char>(c & ~0x20);
        bool found = false;
        for (const StatementRow& row : statementTable) found = found || row.first == upper;
        if (!found) return false;
    }
    return true;
}

static_assert(tableMatchesCharClasses(), "every first letter of the table is a statement letter");
static_assert(everyStatementLetterHasARow(), "every statement letter begins a row");
static_assert(rowsGroupedByFirstLetter(), "rows of one first letter stand together");

// The first row of every upper-case letter, rowCount for letters that begin none.
struct FirstRows {
    uint8_t rows[256];
};

constexpr FirstRows makeFirstRows() {
    FirstRows table = {};
    for (int c = 0; c < 256; ++c) {
        table.rows[c] = static_cast<uint8_t>(rowCount);
        for (int32_t i = rowCount - 1; i >= 0; --i) {
            if (static_cast<unsigned char>(statementTable[i].first) == c) table.rows[c] = static_cast<uint8_t>(i);
        }
    }
    return table;
}

static_assert(rowCount < 256, "a row number fits a byte");
constexpr FirstRows firstRows = makeFirstRows();

int32_t firstRowOf(char first) { return firstRows.rows[static_cast<unsigned char>(first)]; }

bool startsNumber(char c) { return hasCharClass(c, classNumberPart) && !isWhitespaceChar(c); }

int32_t matchSecond(int32_t row, char first, char second) {
    for (; row < rowCount && statementTable[row].first == first; ++row) {
        const char wanted = statementTable[row].second;
        if (wanted == second || wanted == anyLetter || (wanted == numberStart && startsNumber(second))) return row;
    }
    return rowCount;
}

}  // namespace

int32_t dispatchStatements(GerberReadState* state) {
    GerberInput* input = &state->input;
    int32_t sawUnrecognised = 0;
    while (input->remaining >= 0) {
        // Characters that begin no statement (line ends, mostly) pass in a
        // loop of their own, the position in locals.
        InputPosition at = takePosition(input);
        char c = readCharAt(input, &at);
        while (!hasCharClass(c, classStatement)) {
            // The zero that readChar gives past the last character ends the
            // file, as in a file without a final line end; only a NUL byte of
            // the file itself, before any other text, says it is not Gerber text.
            if (at.remaining < 0) break;
            if (c == '\0' && sawUnrecognised == 0) break;
            sawUnrecognised = 1;
            c = readCharAt(input, &at);
        }
        putPosition(input, &at);
        if (!hasCharClass(c, classStatement)) {
            if (input->remaining < 0) break;
            return resultNotGerber;
        }
        const char first = upperLetter(c);
        int32_t row = firstRowOf(first);
        if (statementTable[row].second != oneLetter) {
            readChar(input);
            const int32_t skipped = skipWhitespace(state);
            if (skipped < resultOk) return skipped;
            row = matchSecond(row, first, upperLetter(currentChar(input)));
            if (row == rowCount) continue;
        }
        const StatementRow& statement = statementTable[row];
        if (!statement.parse) continue;
        const int32_t result = statement.parse(state);
        if (statement.ends == endsBelowOne && result < resultOk) return result;
        if (statement.ends == endsBelowZero && result < resultNone) return result;
    }
    return state->builder.drawnSomething;
}

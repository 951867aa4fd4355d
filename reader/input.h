// Buffered character input: a block buffer of the open file with one
// character of look-back and push-back, and the text test.
#pragma once

#include <cstdint>

#include "reader/read_state.h"

inline constexpr int32_t inputBlockSize = 1024;

// Takes the buffer for the open file: 1, or -1 when the buffer cannot be
// allocated. Leaves remaining at the file size.
int32_t openInput(GerberInput* input, int32_t file);
// Clears the buffer and sets the position before the first character.
void clearInput(GerberInput* input);
// 1 when the kernel delivered characters, -7 when it delivered none.
int32_t fillInput(GerberInput* input);
// Starts the next block once the current one is used up; readChar's slow path.
void advanceBlock(GerberInput* input);

// Moves to the next character and returns it: a zero character once the file
// has ended, which remaining then tells by being negative.
inline char readChar(GerberInput* input) {
    if (++input->index >= input->growth + input->blockSize) advanceBlock(input);
    --input->remaining;
    return input->buffer[input->index];
}

// A copy of the input's position for a loop that reads many characters:
// taken with takePosition, advanced with readCharAt as readChar advances the
// input, and handed back with putPosition before the input is used again.
// Kept in locals, it stays in registers through the loop.
struct InputPosition {
    const char* buffer;
    int32_t index;
    int32_t end;        // growth + blockSize: where the block is used up
    int32_t remaining;
};

// The input's position, for a loop to read from.
inline InputPosition takePosition(const GerberInput* input) {
    return InputPosition{input->buffer, input->index, input->growth + input->blockSize, input->remaining};
}

// Hands the loop's position back to the input.
inline void putPosition(GerberInput* input, const InputPosition* at) {
    input->index = at->index;
    input->remaining = at->remaining;
}

// readChar on a position taken from the input.
inline char readCharAt(GerberInput* input, InputPosition* at) {
    if (++at->index >= at->end) {
        putPosition(input, at);
        advanceBlock(input);
        *at = takePosition(input);
    }
    --at->remaining;
    return at->buffer[at->index];
}

// The current character; zero before the first read.
inline char currentChar(const GerberInput* input) {
    return input->index >= 0 ? input->buffer[input->index] : '\0';
}

// The character before the current one, across a block boundary too; zero
// before the second character of the file.
char previousChar(const GerberInput* input);

// unreadChar on the first character of a block: puts the last character of
// the block before in front of the buffer.
int32_t unreadAcrossBlock(GerberInput* input);

// Steps back one character. 1 when it was pushed back; 2 when there was
// nothing to push back; -1 when the buffer could not grow for a push-back
// across a block boundary, after which the input reads as exhausted.
inline int32_t unreadChar(GerberInput* input) {
    if (input->index <= 0) return unreadAcrossBlock(input);
    --input->index;
    ++input->remaining;
    return 1;
}

// 1 when the first block, before any character is consumed, looks like text
// (ASCII and UTF-8 sequences, no control bytes but tab, line ends, backspace
// and 0x1E); else 0.
int32_t isGerberText(const GerberInput* input);

// The block buffer: fills, look-back, push-back across a block boundary, and
// the text test on the first block.
#include "reader/input.h"

#include <cstring>

#include "kernels/result_codes.h"
#include "kernels/nvimage.h"
#include "reader/char_class.h"

namespace {

// Files shorter than a block have their last bytes spared by the text test;
// longer files have only the head of their first block tested.
constexpr int32_t untestedTail = 6;
constexpr int32_t untestedBlockPart = 500;

// How many bytes of text the UTF-8 sequence at bytes[0] holds (2 to 4), or 0
// when it is no well-formed sequence: a stray continuation byte, an overlong
// form, a surrogate, a code point beyond U+10FFFF, or a sequence cut short
// before `available` bytes. A sequence that runs past `available` (the end of
// what the block holds) is taken on its bytes so far.
int32_t utf8SequenceLength(const unsigned char* bytes, int32_t available) {
    const unsigned char lead = bytes[0];
    int32_t length = 0;
    unsigned char low = 0x80;  // the range of the second byte
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) low = 0xA0;   // overlong below U+0800
        if (lead == 0xED) high = 0x9F;  // surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;   // overlong below U+10000
        if (lead == 0xF4) high = 0x8F;  // beyond U+10FFFF
    } else {
        return 0;
    }
    for (int32_t k = 1; k < length && k < available; ++k) {
        const unsigned char c = bytes[k];
        if (k == 1 ? (c < low || c > high) : (c & 0xC0) != 0x80) return 0;
    }
    return length;
}

}  // namespace

int32_t openInput(GerberInput* input, int32_t file) {
    input->file = file;
    input->blockSize = inputBlockSize;
    input->growth = 0;
    input->buffer = static_cast<char*>(krnAlloc(inputBlockSize));
    if (!input->buffer) return resultOutOfMemory;
    input->remaining = krnFileSeek(file, 0, krnSeekEnd);
    krnFileSeek(file, 0, krnSeekStart);
    return resultOk;
}

void clearInput(GerberInput* input) {
    std::memset(input->buffer, 0, inputBlockSize);
    input->blockSize = inputBlockSize;
    input->index = -1;
    input->growth = 0;
}

int32_t fillInput(GerberInput* input) {
    return krnFileRead(input->file, input->buffer, input->blockSize) != 0 ? resultOk : resultNoInput;
}

void advanceBlock(GerberInput* input) {
    input->previousChar = input->buffer[input->growth + input->blockSize - 1];
    input->blockSize = inputBlockSize;
    input->growth = 0;
    // As clearInput and fillInput, but only the part the kernel left unfilled is cleared.
    const int32_t filled = krnFileRead(input->file, input->buffer, inputBlockSize);
    if (filled < inputBlockSize) {
        const int32_t kept = filled > 0 ? filled : 0;
        std::memset(input->buffer + kept, 0, static_cast<size_t>(inputBlockSize - kept));
    }
    if (filled == 0) input->remaining = -1;
    input->index = 0;
}

char previousChar(const GerberInput* input) {
    return input->index > 0 ? input->buffer[input->index - 1] : input->previousChar;
}

int32_t unreadAcrossBlock(GerberInput* input) {
    if (input->index < 0 || input->previousChar == '\0') return resultStopped;
    // The current character is the first of a fresh block: put the last one of
    // the block before in front of it.
    const int32_t used = input->growth + input->blockSize;
    auto* grown = static_cast<char*>(krnRealloc(input->buffer, static_cast<uint32_t>(used + 1)));
    if (!grown) {
        // The buffer stays valid; the input reads as exhausted from here on
        // and the parse ends with -1.
        input->pushBackFailed = 1;
        input->remaining = -1;
        return resultOutOfMemory;
    }
    std::memmove(grown + 1, grown, static_cast<size_t>(used));
    grown[0] = input->previousChar;
    input->buffer = grown;
    input->growth += 1;
    input->remaining += 1;
    return resultOk;
}

int32_t isGerberText(const GerberInput* input) {
    const int32_t size = input->remaining;
    int32_t tested = inputBlockSize - untestedBlockPart;
    if (size < inputBlockSize) {
        if (size <= untestedTail) return 0;
        tested = size - untestedTail;
    }
    const int32_t available = size < inputBlockSize ? size : inputBlockSize;
    const auto* bytes = reinterpret_cast<const unsigned char*>(input->buffer);
    for (int32_t i = 0; i < tested; ++i) {
        const char c = input->buffer[i];
        if (c != '\0' && hasCharClass(c, classText)) continue;
        // Gerber text is UTF-8: comments and attributes may carry any
        // character. Binary files fail on their control bytes and on bytes
        // that no UTF-8 sequence allows.
        const int32_t length = utf8SequenceLength(bytes + i, available - i);
        if (length == 0) return 0;
        i += length - 1;
    }
    return 1;
}

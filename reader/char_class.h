// Character classes of the reader, one table lookup per test.
#pragma once

#include <cstdint>

enum CharClass : uint8_t {
    classWhitespace = 1 << 0,   // LF, CR, space, tab: the only whitespace of Gerber text
    classDigit = 1 << 1,        // 0 to 9
    classLetter = 1 << 2,       // A to Z, a to z
    classNumberPart = 1 << 3,   // what readNumber takes: digits, sign, point, whitespace
    classText = 1 << 4,         // bytes that a Gerber text file may begin with
    classStatement = 1 << 5,    // letters that begin a row of the dispatch table, in either case
};

struct CharClassTable {
    uint8_t bits[256];
};

// The classes of every byte, computed at compile time.
constexpr CharClassTable makeCharClassTable() {
    CharClassTable table = {};
    for (int c = 0; c < 256; ++c) {
        uint8_t bits = 0;
        if (c == '\n' || c == '\r' || c == ' ' || c == '\t') bits |= classWhitespace;
        if (c >= '0' && c <= '9') bits |= classDigit | classNumberPart;
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) bits |= classLetter;
        if (c == '-' || c == '+' || c == '.' || (bits & classWhitespace)) bits |= classNumberPart;
        // Printable ASCII and DEL, backspace, tab, LF, CR and the record separator 0x1E.
        if ((c >= 0x20 && c <= 0x7F) || c == 0x08 || c == 0x09 || c == 0x0A || c == 0x0D || c == 0x1E)
            bits |= classText;
        table.bits[c] = bits;
    }
    for (const char* p = "ADFGIJKLMOPRSTXY"; *p; ++p) {
        table.bits[static_cast<unsigned char>(*p)] |= classStatement;
        table.bits[static_cast<unsigned char>(*p + ('a' - 'A'))] |= classStatement;
    }
    return table;
}

inline constexpr CharClassTable charClasses = makeCharClassTable();

// True when the character is in any of the classes.
inline bool hasCharClass(char c, uint8_t classes) {
    return (charClasses.bits[static_cast<unsigned char>(c)] & classes) != 0;
}
// True for LF, CR, space and tab.
inline bool isWhitespaceChar(char c) { return hasCharClass(c, classWhitespace); }
// True for 0 to 9.
inline bool isDigitChar(char c) { return hasCharClass(c, classDigit); }

// The upper-case form of a letter; any other character unchanged.
inline char upperLetter(char c) {
    return hasCharClass(c, classLetter) ? static_cast<char>(c & ~0x20) : c;
}

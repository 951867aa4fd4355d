// The writer's whole state for one save.
#pragma once

#include <cstdint>

#include "kernels/nvvector.h"

inline constexpr int32_t apertureTableSize = 990;
inline constexpr int32_t firstApertureNumber = 10;

enum : int32_t {
    passApertures = 0,      // first walk: aperture definitions
    passStatements = 1,     // second walk: the drawing statements
    polarityDark = 0,
    polarityClear = 1,
};

// An aperture with a hole that the writer defines: its number, its letter
// ('C', 'R', 'O', 'P') and its modifiers as written.
struct HoleAperture {
    int32_t number;
    char shape;
    int32_t modifierCount;
    int32_t vertices;           // 'P': written as the second modifier
    double modifiers[5];        // for 'P' the second place is unused
};

struct GerberWriteState {
    int32_t file;
    int32_t apertureCount;
    int32_t selectedAperture;
    int32_t pass;
    int32_t fillIsBackground;
    int32_t filled;
    int32_t polarity;           // polarityDark or polarityClear
    int32_t penVisible;
    int32_t apertureChanged;
    int32_t polarityPending;
    int32_t circleObject;
    double lastX;
    double lastY;
    int32_t circularMode;       // 1 after an arc until a G01 is written before a straight draw
    double apertureKeys[apertureTableSize];
    // Keys from apertureTableSize on, in kernel memory; see registerAperture.
    double* overflowKeys;
    int32_t overflowCapacity;
    // The apertures with a hole, in kernel memory; see registerHoleAperture.
    HoleAperture* holeApertures;
    int32_t holeApertureCount;
    int32_t holeApertureCapacity;
    // Set by the first failed write; no statement is written after it, so a
    // file never has a hole in it, whatever the enumeration does next.
    int32_t writeFailed;
    // Set with writeFailed when a number was infinite or not a number: the
    // save fails with -9 instead of -5.
    int32_t unwritableNumber;
    DrawingRecord drawing;
};

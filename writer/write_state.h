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
    // Set by the first failed write; no statement is written after it, so a
    // file never has a hole in it, whatever the enumeration does next.
    int32_t writeFailed;
    // Set with writeFailed when a number was infinite or not a number: the
    // save fails with -9 instead of -5.
    int32_t unwritableNumber;
    DrawingRecord drawing;
};

// The writer's whole state for one save.
#pragma once

#include <cstdint>

#include "kernels/nvvector.h"

inline constexpr int32_t apertureTableSize = 990;
inline constexpr int32_t firstApertureNumber = 10;

struct GerberWriteState {
    int32_t file;
    int32_t apertureCount;
    int32_t selectedAperture;
    int32_t pass;
    int32_t fillIsBackground;
    int32_t filled;
    int32_t polarity;           // 0 dark, 1 clear
    int32_t penVisible;
    int32_t apertureChanged;
    int32_t polarityPending;
    int32_t circleObject;
    double lastX;
    double lastY;
    double apertureKeys[apertureTableSize];
    DrawingRecord drawing;
};

int32_t saveGerber(DrawingRecord* drawing, const char* fileName);

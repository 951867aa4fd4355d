// Coordinate statements, D-codes and G-codes.
#pragma once

#include <cstdint>

#include "reader/read_state.h"

enum CoordinateWord : int32_t { wordX = 0, wordY = 1, wordI = 2, wordJ = 3 };

int32_t readCoordinates(GerberReadState* state, RegionBuffer* region);
int32_t readDCode(GerberReadState* state, RegionBuffer* region);
int32_t executeGCode(GerberReadState* state, RegionBuffer* region, int32_t code);
int32_t selectAperture(GerberReadState* state, int32_t dCode);
double convertCoordinate(const GraphicsState* graphics, double raw, int32_t word);
void syncPreviousPoint(GraphicsState* graphics, int32_t xSeen, int32_t ySeen);
void finishCoordinates(GraphicsState* graphics, int32_t xSeen, int32_t ySeen);
void arcCentre(GraphicsState* graphics, double value, int32_t word);

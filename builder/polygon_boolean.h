// Unions and differences of polygons, in order: what a macro aperture with
// exposure-off primitives flashes. Each loop belongs to a group; a point is
// covered when the last group whose loops wind around it (nonzero rule)
// exposes; the result is polygons of one outer loop each, their holes joined
// to it by edges taken there and back, so that either fill rule leaves the
// holes open.
//
// Points are snapped to a grid of 2^22 steps across the loops' box, so that
// every orientation test is exact in doubles; the loops' edges are split
// where they cross or touch (crossings rounded to the grid), edges that
// coincide are merged, and each remaining edge is kept where the covered side
// changes across it, as a ray from its middle counts the loops around each
// side. Shared edges, touching vertices, collinear edges and exact
// containment are thereby no special cases.
#pragma once

#include <cstdint>

#include "kernels/nvvector.h"

// The most groups one boolean takes.
inline constexpr int32_t maxBooleanGroups = 32;

struct BooleanEdge;
struct BooleanPiece;

struct PolygonBoolean {
    // The loops given: their points (drawing units) and where each loop ends.
    VectorPoint* points;
    int32_t pointCount;
    int32_t pointCapacity;
    int32_t* loopEnds;      // one past each loop's last point
    int32_t* loopGroups;
    int32_t loopCount;
    int32_t loopCapacity;
    int32_t loopGroupCapacity;
    int32_t groupCount;     // one more than the highest group given
    // The result: polygons one after another, each outputCounts[i] points.
    VectorPoint* output;
    int32_t outputCount;
    int32_t outputCapacity;
    int32_t* outputCounts;
    int32_t outputPolygons;
    int32_t outputPolygonCapacity;
};

// An empty boolean.
void initBoolean(PolygonBoolean* boolean);
// Adds a closed loop of the group (0 to maxBooleanGroups - 1, in order of
// the fold): 1, -1 when out of memory, 2 when the group is out of range.
int32_t addBooleanLoop(PolygonBoolean* boolean, const VectorPoint* points, int32_t count, int32_t group);
// Computes the result of the fold in which group g exposes where
// exposes[g] is 1: 1, or -1 when out of memory. A boolean of more edges than
// the limit (whose time would grow with their square) is refused with 2.
int32_t runBoolean(PolygonBoolean* boolean, const uint8_t* exposes, int32_t edgeLimit);
// Frees every block of the boolean. Safe to call twice.
void releaseBoolean(PolygonBoolean* boolean);

// The drawing builder as the reader calls it: one entry point takes each
// operation of the file and adds its objects to the drawing's active layer.
// The builder's record is its own: the reader sets it up, hands it
// operations, and reads back only whether anything was drawn.
#pragma once

#include <cstdint>

#include "builder/budget.h"
#include "builder/operation.h"
#include "builder/placement.h"
#include "kernels/nvvector.h"

// The blocks of the file: step and repeat and block apertures (blocks.h).
struct BlockRecords;

// A box of the drawing, in inches; empty until its first point (extents.h).
struct BuildExtents {
    double minX;
    double minY;
    double maxX;
    double maxY;
    int32_t found;              // 1 once a point is in it; 0: empty, the other fields unset
};

// The contour of a region between G36 and G37. A description counts its
// points and keeps none.
struct RegionBuffer {
    VectorPoint* points;        // null when closed or counting only
    int32_t capacityBytes;
    int32_t count;
    int32_t contourOpen;
    BuildExtents extents;       // the open contour's box, the build's once it closes into a polygon
};

// The knock-out areas whose rectangles are sized at the end (knockout.h).
struct Knockouts;

// What a build makes: objects in the drawing, or only a description (whether
// anything would be drawn) without any object, which may also measure the
// extents of what would be drawn.
enum BuildMode : int32_t { buildDescription = 0, buildObjects = 1, buildMeasuredDescription = 2 };

struct MacroCache;

// The turns of a regular polygon's vertices from the positive X axis, for
// the last vertex count flashed (of up to polygonTurnsHeld vertices): the
// flashes of one polygon aperture work out their sines and cosines once.
inline constexpr int32_t polygonTurnsHeld = 16;
struct PolygonTurns {
    int32_t vertices;           // 0: none held yet
    double cos[polygonTurnsHeld];
    double sin[polygonTurnsHeld];
};

struct BuildState {
    DrawingRecord* drawing;     // the drawing the objects go to
    int32_t emitObjects;        // 1 when objects are added (buildObjects), 0 for a description
    int32_t drawnSomething;     // 1 once anything was drawn (or would be, in a description)
    int32_t layerPolarity;      // 0 dark, 1 clear
    int32_t imagePolarity;      // 0 positive, 1 negative
    int32_t regionMode;         // 1 between G36 and G37: draws and arcs collect a contour
    double resolution;          // the finest step of the file's coordinates, in inches: how closely
                                // arcs are flattened; the reader sets it with the format
    double fileUnitsPerInch;    // the file's unit (inchUnits, millimetreUnits); the reader sets it
    RegionBuffer region;        // the contour being collected
    Budget budget;              // what the load may still make (budget.h)
    Placement placement;        // where what is performed goes: the identity, or the placement of a
                                // step-and-repeat copy or of a block aperture's flash
    Placement apertureTransform;    // LM, LR and LS as the last aperture transform set them
    int32_t polarityToggle;     // 1 inside a block aperture flashed under clear polarity: polarities swap
    BlockRecords* blocks;       // open blocks and defined block apertures; null until the first
    Knockouts* knockouts;       // bordered knock-out areas; null until the first
    MacroCache* macroCache;     // the polygons of the last macro with exposure-off parts (macro_clipping.cpp)
    int32_t hasImageLayer;      // 1 when a negative image's field has its layer, the drawing's first
    LayerHandle imageLayer;     // that layer (image_area.cpp)
    int32_t measureExtents;     // 1 in a load and in a measured description: extents are kept
    BuildExtents extents;       // the box of everything drawn so far (extents.h), when measured
    PolygonTurns polygonTurns;  // the last regular polygon's vertex turns (standard_apertures.cpp)
};

// Sets the record a build starts with: dark layer, positive image, no region,
// nothing drawn, empty extents, inches at a resolution of a thousandth, the
// budget of an empty file, no placement, no aperture transform, no block.
void initBuildState(BuildState* builder, DrawingRecord* drawing, BuildMode mode);
// Performs one operation of the file: 1, 2 when a shape was skipped (nothing
// drawn), -1 when out of memory, or the kernel's code.
int32_t performOperation(BuildState* builder, const Operation* operation);
// Frees the points of a contour still open when the build ends, and the
// blocks. Safe to call twice.
void releaseBuildState(BuildState* builder);

// Black-and-white pictures of one Gerber file, as the module paints it and
// as gerbv paints it over the same window, and their comparison.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "filter/gerber_filter.h"

// One byte a pixel, top row first: 1 where the picture is lit (dark polarity
// drawn), 0 elsewhere.
struct Mask {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint8_t> lit;
};

// The part of the drawing plane a picture shows, in the module's drawing
// unit, inches (a millimetre file loads in inches too): pixel column c covers x
// from left + c / pixelsPerUnit, row r (from the top) covers y down from
// top - r / pixelsPerUnit.
struct Window {
    double left = 0;
    double top = 0;
    double pixelsPerUnit = 0;
};

struct ModulePicture {
    int32_t result = 0;  // the module's vector-load result
    Window window;       // valid when result is 1
    Mask mask;           // valid when result is 1
};

struct GerbvPicture {
    bool loaded = false;   // gerbv parsed the file into an image
    bool crashed = false;  // gerbv ended abnormally on the file
    Mask mask;
    // Fitted renders only: the box of the lit pixels in drawing units (left,
    // bottom, right, top) and one pixel's size in drawing units, 0 when
    // nothing is lit.
    double litBox[4] = {0, 0, 0, 0};
    double litBoxPixel = 0;
};



struct Difference {
    int64_t litOurs = 0;      // lit pixels in the module's picture
    int64_t litGerbv = 0;     // lit pixels in gerbv's picture
    int64_t onlyOurs = 0;     // lit in ours with no lit pixel of gerbv's within the tolerance
    int64_t onlyGerbv = 0;    // lit in gerbv's with no lit pixel of ours within the tolerance
    int64_t onBorder = 0;     // those of either kind in the outermost rows and columns
    int64_t beyondWindow = 0; // how far (pixels) gerbv draws beyond the window, 0 within the tolerance
    int32_t boxLeft = 0;      // the box around those pixels (columns and rows, inclusive)
    int32_t boxTop = 0;
    int32_t boxRight = -1;
    int32_t boxBottom = -1;
};

// Loads `file` through the module's exports twice: as a vector drawing for the
// result and the extents, then as a raster of `longSide` pixels on the longer
// side, fitted to the extents and painted without antialiasing, as
// `gerbertool render --no-antialias` does.
ModulePicture paintWithModule(FltLoadFunction load, const std::string& file, int32_t longSide);

// Opens the module at `path` and finds its load entry point; null on failure,
// with the reason in `error`. The module stays loaded for the process's life.
FltLoadFunction openModule(const std::string& path, std::string& error);

// Renders `file` with libgerbv over `window` at `width` by `height` pixels,
// its strokes at their true widths but none narrower than a pixel (as the
// module paints them), or with `hairlines` every round, obround and polygon
// stroke one pixel wide. gerbv works in inches, as the module's drawings are.
GerbvPicture paintWithGerbv(const std::string& file, const Window& window, int32_t width, int32_t height,
                            bool hairlines);

// Renders `file` with libgerbv fitted into `longSide` pixels by its own extents
// (to learn whether gerbv draws anything, and where), strokes as above.
GerbvPicture paintWithGerbvFitted(const std::string& file, int32_t longSide, bool hairlines);

// Compares two masks of the same size: a lit pixel of one counts as a
// difference only when the other has no lit pixel within `tolerance` pixels
// (in rows and columns).
Difference compareMasks(const Mask& ours, const Mask& gerbv, int32_t tolerance);

// Counts the lit pixels of a mask.
int64_t countLit(const Mask& mask);

// Writes a mask, or an overlay of two (grey where both are lit, red where only
// ours is, cyan where only gerbv's is), as a PNG; returns false on failure.
bool writeMaskPng(const std::string& path, const Mask& mask);
bool writeOverlayPng(const std::string& path, const Mask& ours, const Mask& gerbv);

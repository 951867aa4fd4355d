// The rasteriser behind the vector kernel's painter.
//
// The painter does everything that does not depend on how pixels are made:
// it fits the drawing into the target (the view) and cuts images into bands
// of rows painted side by side (painter.cpp), and it turns every object into
// path elements in drawing units and gathers objects into batches that share
// one fill (painter_batches.cpp). A backend only turns paths into pixels. What a backend must
// do:
//
// - Device units: x to the right, y down; on an image one unit is one pixel
//   and pixel (i, j) covers [i, i+1) x [j, j+1), its centre at (i+0.5, j+0.5).
//   Path points and pen widths come in drawing units; the view given when
//   the backend is made maps them onto device units (PaintView below).
// - fill(): paint the inside of the path's figures in one opaque colour, by
//   the even-odd or the nonzero winding rule. A figure that is not closed is
//   filled as if a straight line joined its end to its start.
// - stroke(): paint a pen of `width` drawing units (the painter never asks
//   for less than one device unit) along every figure, with round caps and round joins; a
//   closed figure also joins at its start. A figure of a single point paints
//   nothing. The colour is opaque: where the pen crosses itself the pixel
//   gets the colour once.
// - Antialiasing (chosen when the backend is made): on, an edge pixel blends
//   the colour over what is there by the share of the pixel covered; off, a
//   pixel takes the colour when its centre lies inside (on an edge, the
//   pixel's centre counts as inside for left and top edges only, as cairo,
//   GDI+ and most rasterisers do).
// - Clip: nothing is painted outside the clip rectangle given when the
//   backend is made, except by fillTarget().
// - Curves are cubic Beziers; flatten them (after the view) so that no point
//   strays more than a quarter of a device unit from the true curve.
// - Memory: a backend that cannot get memory stops painting and reports it
//   through outOfMemory(); it must not throw out of its calls.
// - Threads: the bands of one image are painted at the same time, each by a
//   backend of its own over its own rows, so backends share no mutable state.
// - Bands hold only their share of each path: a backend painting an image
//   band must paint its rows alike whatever a path does more than
//   `bandPathMargin` device units above or below them (and, stroking, more
//   than that and the pen's width), and, where cutsBeyondSides() says so,
//   beyond the clip's left and right sides. The painter cuts a run of points
//   lying beyond one such side to its first two and last two points and a
//   corner between them (painter_band_cut.h): what crosses into the band
//   keeps its every point, and what stays beyond keeps its winding. A
//   rasteriser that samples rows by what every edge does in them (cairo's
//   antialiasing steps a whole row at once unless an edge starts or ends in
//   it, even beyond the image's side) must not have its sides cut.
// - Long strokes: a backend that can stroke only so many path elements at a
//   time says so in strokePartLimit(); the painter then hands it each stroke
//   in parts of at most that many (and a curve's two more), as
//   painter_stroke_parts.h describes.
//
// Which backend paints images is chosen in painter_image_backend.cpp (AGG
// for antialiased images where it is installed, cairo otherwise); a platform
// with a rasteriser of its own supplies its makeImageBackend there. cairo
// paints SVG and PDF through makeCairoBackend (painter_cairo.h).
//
// Pixels of an image target are 32 bits, 0x00RRGGBB in native byte order
// (cairo's RGB24, GDI+'s PixelFormat32bppRGB), rows `stride` bytes apart.
// The unused top byte may take any value.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

namespace nvvector {

enum class PathVerb : uint32_t {
    moveTo,     // starts a figure at the point
    lineTo,     // a straight line from the current point
    curveTo,    // three of these in a row: two control points, then the end
    close,      // a straight line back to the figure's start, which is the point given
};

// One element of a path in drawing units.
struct PathElement {
    PathVerb verb;
    double x;
    double y;
};

using PathElements = std::span<const PathElement>;

// Maps drawing units onto device units: a uniform scale with Y flipped,
// device = (x * scale + originX, originY - y * scale).
struct PaintView {
    double scale;       // device units per drawing unit
    double originX;     // device position of drawing x = 0
    double originY;     // device position of drawing y = 0
};

enum class FillRule { nonZero, evenOdd };

// A rectangle in device units.
struct DeviceRect {
    double left;
    double top;
    double right;
    double bottom;
};

class PaintBackend {
public:
    virtual ~PaintBackend() = default;

    // Paints every pixel of the target, clip or not, in the colour
    // (0x00BBGGRR, the kernel's colour layout).
    virtual void fillTarget(uint32_t colour) = 0;
    // Fills the path's figures in the colour (0x00BBGGRR) by the rule.
    virtual void fill(PathElements path, uint32_t colour, FillRule rule) = 0;
    // Strokes the path's figures with a round pen `width` drawing units wide.
    virtual void stroke(PathElements path, uint32_t colour, double width) = 0;
    // True once the backend ran out of memory.
    virtual bool outOfMemory() const = 0;
    // The most path elements one stroke() may be given (and a curve's two
    // more); 0 for no limit.
    virtual size_t strokePartLimit() const { return 0; }
    // Whether the painter may cut paths beyond the clip's left and right
    // sides as it does above and below a band (see above).
    virtual bool cutsBeyondSides() const { return false; }
};

// How far beyond a band's rows, and beyond the clip's sides, a backend may
// look at the paths it paints there, in device units (see above).
constexpr double bandPathMargin = 2;

// Rows of an image to paint: `rows` rows of `width` pixels starting at
// `pixels`, which is device row `top` of the whole image.
struct ImageBand {
    unsigned char* pixels;
    int32_t width;
    int32_t rows;
    int32_t stride;
    int32_t top;
};

// The backend this build paints images with, over one band, mapping paths by
// `view` onto device units of the whole image and clipped to `clip` (device
// units of the whole image); null when it cannot be made.
std::unique_ptr<PaintBackend> makeImageBackend(const ImageBand& band, const DeviceRect& clip, const PaintView& view,
                                               bool antialias);

}  // namespace nvvector

// Paints path elements onto image bands with AntiGrain Geometry's scanline
// rasteriser, whose cost per fill is small: boards are tens of thousands of
// small solid shapes, where cairo spends most of its time starting fills.
#include "host/nvvector/painter_agg.h"

#include <agg_conv_curve.h>
#include <agg_conv_stroke.h>
#include <agg_gamma_functions.h>
#include <agg_pixfmt_rgba.h>
#include <agg_rasterizer_scanline_aa.h>
#include <agg_renderer_base.h>
#include <agg_renderer_scanline.h>
#include <agg_rendering_buffer.h>
#include <agg_scanline_p.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <new>
#include <stdexcept>
#include <vector>

#include "host/nvvector/painter_stroke_parts.h"

namespace nvvector {
namespace {

// The arrays of cell pointers (its table of cell blocks, its sorted cells)
// that the rasteriser of the fill being painted on this thread holds.
struct CellPointerArrays {
    std::array<agg::cell_aa**, 4> live{};
};

thread_local CellPointerArrays* paintingArrays = nullptr;

}  // namespace
}  // namespace nvvector

// AGG gives a rasteriser's table of cell blocks back only when the table
// holds a block: a table made just before its first block could not be had
// would be lost. Its arrays of cell pointers are therefore noted while a fill
// is painted, and whatever of them is left once the fill's rasteriser is gone
// is given back then (AGG's own code has no other use of this type).
template <>
struct agg::pod_allocator<agg::cell_aa*> {
    static cell_aa** allocate(unsigned num) {
        cell_aa** array = new cell_aa*[num];
        if (nvvector::CellPointerArrays* arrays = nvvector::paintingArrays) {
            for (cell_aa**& slot : arrays->live) {
                if (!slot) {
                    slot = array;
                    break;
                }
            }
        }
        return array;
    }
    static void deallocate(cell_aa** array, unsigned) {
        if (!array) return;
        if (nvvector::CellPointerArrays* arrays = nvvector::paintingArrays) {
            for (cell_aa**& slot : arrays->live)
                if (slot == array) slot = nullptr;
        }
        delete[] array;
    }
};

namespace nvvector {
namespace {

// Curves flatten to within a quarter of a device unit.
constexpr double curveScale = 2;

// Rows above and below a band that its rasteriser still takes in. A shape's
// edges are cut where they leave the rasteriser's clip, and a cut edge is
// rounded onto the rasteriser's grid afresh, which moves the edge pixels it
// crosses by a few levels: cut a few rows away from the band, the band's own
// rows keep the coverage of an image painted whole.
constexpr double bandMargin = 4;

// Cell blocks of 4096 cells (64 KB) a rasteriser may hold. AGG's default of
// 1024 blocks silently drops the cells of a fill beyond them, which paints
// streaks across the rows of a shape of millions of edges, and more of them
// the fewer bands share its rows; this limit is far beyond what memory holds,
// so that running out ends the painting instead.
constexpr unsigned cellBlockLimit = 1u << 19;

// Our elements as an AGG vertex source, mapped onto the band's device units.
// A point's row is found in the whole image first and then moved up by the
// band's top, so that inside the band (and its margin) it is the same number
// that an image painted in one band gets, whatever the band.
class ElementSource {
public:
    ElementSource(PathElements path, const PaintView& view, double bandTop)
        : path_(path), view_(view), bandTop_(bandTop) {}

    void rewind(unsigned) { next_ = 0; }

    unsigned vertex(double* x, double* y) {
        if (next_ >= path_.size()) return agg::path_cmd_stop;
        const PathElement& e = path_[next_++];
        *x = e.x * view_.scale + view_.originX;
        *y = (view_.originY - e.y * view_.scale) - bandTop_;
        switch (e.verb) {
            case PathVerb::moveTo:
                return agg::path_cmd_move_to;
            case PathVerb::lineTo:
                return agg::path_cmd_line_to;
            case PathVerb::curveTo:
                return agg::path_cmd_curve4;
            case PathVerb::close:
                return static_cast<unsigned>(agg::path_cmd_end_poly) | static_cast<unsigned>(agg::path_flags_close);
        }
        return agg::path_cmd_stop;
    }

private:
    PathElements path_;
    PaintView view_;
    double bandTop_;
    size_t next_ = 0;
};

using PixelFormat = agg::pixfmt_bgra32;
using Renderer = agg::renderer_base<PixelFormat>;
using Rasteriser = agg::rasterizer_scanline_aa<agg::rasterizer_sl_clip_dbl>;

// Every fill and stroke gets a rasteriser and a scanline of its own. When an
// allocation inside AGG fails, AGG has already given back the array it was
// growing but still holds its address, which its destructor would free a
// second time; a fresh rasteriser grows each array once, from none, so that
// a failure leaves it holding nothing it would free again, and it is thrown
// away with the fill. (The cost is a few allocations per fill, which the
// batches keep few.)
class AggBackend final : public PaintBackend {
public:
    AggBackend(const ImageBand& band, const DeviceRect& clip, const PaintView& view, bool antialias)
        : buffer_(band.pixels, static_cast<unsigned>(band.width), static_cast<unsigned>(band.rows), band.stride),
          pixels_(buffer_),
          renderer_(pixels_),
          view_(view),
          bandTop_(band.top),
          antialias_(antialias) {
        // The clip in the band's rows. The rasteriser clips the shapes
        // exactly at the clip's sides, so that pixels the clip's edge cuts
        // are covered in part, and a margin beyond the band's rows; the
        // renderer only keeps to the pixels the clip reaches into.
        const double top = std::max(clip.top - band.top, 0.0);
        const double bottom = std::min(clip.bottom - band.top, static_cast<double>(band.rows));
        rasterClip_ = {clip.left, std::max(clip.top - band.top, -bandMargin), clip.right,
                       std::min(clip.bottom - band.top, band.rows + bandMargin)};
        renderer_.clip_box(static_cast<int>(std::floor(clip.left)), static_cast<int>(std::floor(top)),
                           static_cast<int>(std::ceil(clip.right)) - 1, static_cast<int>(std::ceil(bottom)) - 1);
    }

    void fillTarget(uint32_t colour) override {
        const agg::rgba8 c = toAgg(colour);
        for (unsigned row = 0; row < buffer_.height(); ++row) {
            auto* pixel = reinterpret_cast<uint32_t*>(buffer_.row_ptr(static_cast<int>(row)));
            const uint32_t value = (uint32_t{c.r} << 16) | (uint32_t{c.g} << 8) | c.b;
            for (unsigned x = 0; x < buffer_.width(); ++x) pixel[x] = value;
        }
    }

    void fill(PathElements path, uint32_t colour, FillRule rule) override {
        const agg::filling_rule_e aggRule = rule == FillRule::evenOdd ? agg::fill_even_odd : agg::fill_non_zero;
        paint(colour, aggRule, [&](Rasteriser& rasteriser) {
            ElementSource source(path, view_, bandTop_);
            agg::conv_curve<ElementSource> curves(source);
            curves.approximation_scale(curveScale);
            rasteriser.add_path(curves);
        });
    }

    void stroke(PathElements path, uint32_t colour, double width) override {
        if (path.size() <= strokePartElements + 2) {
            strokePart(path, colour, width);
            return;
        }
        // The painter never hands more; a longer path is cut here alike.
        if (outOfMemory_) return;
        try {
            std::vector<PathElement> part;
            forEachStrokePart(path, strokePartEnds(path, strokePartElements), part,
                              [&](PathElements elements) { strokePart(elements, colour, width); });
        } catch (const std::bad_alloc&) {
            outOfMemory_ = true;
        }
    }

    bool outOfMemory() const override { return outOfMemory_; }

    size_t strokePartLimit() const override { return strokePartElements; }

    // Edges beyond the clip's sides are clipped onto them, where a chain of
    // them adds only what its two ends do.
    bool cutsBeyondSides() const override { return true; }

private:
    // Elements of a path stroked with one rasteriser at most. AGG sums the
    // coverage of every edge through a pixel in an int, which overflows past
    // about 16,000 of them; a stroke gives a pixel at most four edges of each
    // segment (its box, or the stroker's outline), so a longer path is
    // stroked in parts (painter_stroke_parts.h), each filled on its own in
    // the same opaque colour: a figure cut between two parts gets round caps
    // on both sides of the cut, which is the round join it had.
    static constexpr size_t strokePartElements = 2048;

    void strokePart(PathElements path, uint32_t colour, double width) {
        const double deviceWidth = width * view_.scale;
        paint(colour, agg::fill_non_zero, [&](Rasteriser& rasteriser) {
            ElementSource source(path, view_, bandTop_);
            agg::conv_curve<ElementSource> curves(source);
            curves.approximation_scale(curveScale);
            if (deviceWidth <= thinPen) {
                addThinStroke(rasteriser, curves, deviceWidth / 2);
                return;
            }
            agg::conv_stroke<agg::conv_curve<ElementSource>> pen(curves);
            pen.width(deviceWidth);
            pen.line_cap(agg::round_cap);
            pen.line_join(agg::round_join);
            pen.approximation_scale(curveScale);
            rasteriser.add_path(pen);
        });
    }

    static agg::rgba8 toAgg(uint32_t colour) {
        return agg::rgba8(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF, 255);
    }

    // A pen this thin (device units) is painted as one box per segment,
    // reaching half the pen past both ends: the joins and caps of so thin a
    // pen differ from round ones by less than a tenth of a pixel, and the
    // boxes cost far less than the stroker's round joins.
    static constexpr double thinPen = 2;

    template <typename Vertices>
    static void addThinStroke(Rasteriser& rasteriser, Vertices& vertices, double half) {
        double startX = 0, startY = 0, lastX = 0, lastY = 0;
        bool open = false;
        const auto segment = [&](double x0, double y0, double x1, double y1) {
            const double dx = x1 - x0, dy = y1 - y0;
            const double length = std::sqrt(dx * dx + dy * dy);
            if (!(length > 0)) return;
            const double ux = dx / length * half, uy = dy / length * half;
            rasteriser.move_to_d(x0 - ux - uy, y0 - uy + ux);
            rasteriser.line_to_d(x1 + ux - uy, y1 + uy + ux);
            rasteriser.line_to_d(x1 + ux + uy, y1 + uy - ux);
            rasteriser.line_to_d(x0 - ux + uy, y0 - uy - ux);
            rasteriser.close_polygon();
        };
        vertices.rewind(0);
        double x, y;
        for (unsigned command; !agg::is_stop(command = vertices.vertex(&x, &y));) {
            if (agg::is_move_to(command)) {
                startX = lastX = x;
                startY = lastY = y;
                open = true;
            } else if (agg::is_vertex(command)) {
                if (!open) {
                    startX = lastX;
                    startY = lastY;
                    open = true;
                }
                segment(lastX, lastY, x, y);
                lastX = x;
                lastY = y;
            } else if (agg::is_close(command) && open) {
                segment(lastX, lastY, startX, startY);
                lastX = startX;
                lastY = startY;
                open = false;
            }
        }
    }

    // One fill through a rasteriser and a scanline of its own; after a
    // failed allocation nothing more is painted.
    template <typename AddPath>
    void paint(uint32_t colour, agg::filling_rule_e rule, AddPath&& addPath) {
        if (outOfMemory_) return;
        CellPointerArrays arrays;
        paintingArrays = &arrays;
        try {
            Rasteriser rasteriser(cellBlockLimit);
            rasteriser.clip_box(rasterClip_.left, rasterClip_.top, rasterClip_.right, rasterClip_.bottom);
            // Without antialiasing a pixel takes the colour when at least
            // half of it is covered.
            if (!antialias_) rasteriser.gamma(agg::gamma_threshold(0.5));
            rasteriser.filling_rule(rule);
            addPath(rasteriser);
            agg::scanline_p8 scanline;
            agg::render_scanlines_aa_solid(rasteriser, scanline, renderer_, toAgg(colour));
        } catch (const std::bad_alloc&) {
            outOfMemory_ = true;
        } catch (const std::length_error&) {
            outOfMemory_ = true;
        }
        paintingArrays = nullptr;
        for (agg::cell_aa** array : arrays.live) delete[] array;
    }

    agg::rendering_buffer buffer_;
    PixelFormat pixels_;
    Renderer renderer_;
    PaintView view_;
    double bandTop_;
    bool antialias_;
    DeviceRect rasterClip_ = {};
    bool outOfMemory_ = false;
};

}  // namespace

std::unique_ptr<PaintBackend> makeAggImageBackend(const ImageBand& band, const DeviceRect& clip,
                                                  const PaintView& view, bool antialias) {
    try {
        return std::make_unique<AggBackend>(band, clip, view, antialias);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

}  // namespace nvvector

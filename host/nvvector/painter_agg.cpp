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
#include <cmath>
#include <new>

namespace nvvector {
namespace {

// Curves flatten to within a quarter of a device unit.
constexpr double curveScale = 2;

// Our elements as an AGG vertex source, mapped onto the band's device units.
class ElementSource {
public:
    ElementSource(PathElements path, const PaintView& view) : path_(path), view_(view) {}

    void rewind(unsigned) { next_ = 0; }

    unsigned vertex(double* x, double* y) {
        if (next_ >= path_.size()) return agg::path_cmd_stop;
        const PathElement& e = path_[next_++];
        *x = e.x * view_.scale + view_.originX;
        *y = view_.originY - e.y * view_.scale;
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
    size_t next_ = 0;
};

using PixelFormat = agg::pixfmt_bgra32;
using Renderer = agg::renderer_base<PixelFormat>;
using Rasteriser = agg::rasterizer_scanline_aa<agg::rasterizer_sl_clip_dbl>;

class AggBackend final : public PaintBackend {
public:
    AggBackend(const ImageBand& band, const DeviceRect& clip, const PaintView& view, bool antialias)
        : buffer_(band.pixels, static_cast<unsigned>(band.width), static_cast<unsigned>(band.rows), band.stride),
          pixels_(buffer_),
          renderer_(pixels_),
          view_{view.scale, view.originX, view.originY - band.top} {
        // The clip in the band's rows, which are all the rasteriser needs to see.
        const double top = std::max(clip.top - band.top, 0.0);
        const double bottom = std::min(clip.bottom - band.top, static_cast<double>(band.rows));
        rasteriser_.clip_box(clip.left, top, clip.right, bottom);
        // The rasteriser clips the shapes exactly, so that pixels the clip's
        // edge cuts are covered in part; the renderer only keeps to the
        // pixels the clip reaches into.
        renderer_.clip_box(static_cast<int>(std::floor(clip.left)), static_cast<int>(std::floor(top)),
                           static_cast<int>(std::ceil(clip.right)) - 1, static_cast<int>(std::ceil(bottom)) - 1);
        // Without antialiasing a pixel takes the colour when at least half of
        // it is covered.
        if (!antialias) rasteriser_.gamma(agg::gamma_threshold(0.5));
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
        paint(colour, rule == FillRule::evenOdd ? agg::fill_even_odd : agg::fill_non_zero, [&] {
            ElementSource source(path, view_);
            agg::conv_curve<ElementSource> curves(source);
            curves.approximation_scale(curveScale);
            rasteriser_.add_path(curves);
        });
    }

    void stroke(PathElements path, uint32_t colour, double width) override {
        const double deviceWidth = width * view_.scale;
        paint(colour, agg::fill_non_zero, [&] {
            ElementSource source(path, view_);
            agg::conv_curve<ElementSource> curves(source);
            curves.approximation_scale(curveScale);
            if (deviceWidth <= thinPen) {
                addThinStroke(curves, deviceWidth / 2);
                return;
            }
            agg::conv_stroke<agg::conv_curve<ElementSource>> pen(curves);
            pen.width(deviceWidth);
            pen.line_cap(agg::round_cap);
            pen.line_join(agg::round_join);
            pen.approximation_scale(curveScale);
            rasteriser_.add_path(pen);
        });
    }

    bool outOfMemory() const override { return outOfMemory_; }

private:
    static agg::rgba8 toAgg(uint32_t colour) {
        return agg::rgba8(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF, 255);
    }

    // A pen this thin (device units) is painted as one box per segment,
    // reaching half the pen past both ends: the joins and caps of so thin a
    // pen differ from round ones by less than a tenth of a pixel, and the
    // boxes cost far less than the stroker's round joins.
    static constexpr double thinPen = 2;

    template <typename Vertices>
    void addThinStroke(Vertices& vertices, double half) {
        double startX = 0, startY = 0, lastX = 0, lastY = 0;
        bool open = false;
        const auto segment = [&](double x0, double y0, double x1, double y1) {
            const double dx = x1 - x0, dy = y1 - y0;
            const double length = std::sqrt(dx * dx + dy * dy);
            if (!(length > 0)) return;
            const double ux = dx / length * half, uy = dy / length * half;
            rasteriser_.move_to_d(x0 - ux - uy, y0 - uy + ux);
            rasteriser_.line_to_d(x1 + ux - uy, y1 + uy + ux);
            rasteriser_.line_to_d(x1 + ux + uy, y1 + uy - ux);
            rasteriser_.line_to_d(x0 - ux + uy, y0 - uy - ux);
            rasteriser_.close_polygon();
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

    template <typename AddPath>
    void paint(uint32_t colour, agg::filling_rule_e rule, AddPath&& addPath) {
        if (outOfMemory_) return;
        try {
            rasteriser_.reset();
            rasteriser_.filling_rule(rule);
            addPath();
            agg::render_scanlines_aa_solid(rasteriser_, scanline_, renderer_, toAgg(colour));
        } catch (const std::bad_alloc&) {
            outOfMemory_ = true;
        }
    }

    agg::rendering_buffer buffer_;
    PixelFormat pixels_;
    Renderer renderer_;
    Rasteriser rasteriser_;
    agg::scanline_p8 scanline_;
    PaintView view_;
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

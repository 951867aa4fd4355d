// Paints path elements with cairo.
#include "host/nvvector/painter_cairo.h"

#include <cairo.h>

#include <new>

namespace nvvector {
namespace {

// cairo's flattening tolerance in device units: well below what shows.
constexpr double tolerance = 0.25;

struct SurfaceDeleter {
    void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
};
struct ContextDeleter {
    void operator()(cairo_t* cr) const { cairo_destroy(cr); }
};

class CairoBackend final : public PaintBackend {
public:
    // Paints on `cr`, which it keeps alive with a reference of its own.
    CairoBackend(cairo_t* cr, const DeviceRect& clip, const PaintView& view, bool antialias)
        : cr_(cairo_reference(cr)), clip_(clip), view_(view), antialias_(antialias) {
        cairo_save(cr_);
        prepare();
    }
    ~CairoBackend() override {
        cairo_restore(cr_);
        cairo_destroy(cr_);
    }
    CairoBackend(const CairoBackend&) = delete;
    CairoBackend& operator=(const CairoBackend&) = delete;

    void fillTarget(uint32_t colour) override {
        // Painted under the context's own clip, not the backend's.
        cairo_restore(cr_);
        setSource(colour);
        cairo_paint(cr_);
        cairo_save(cr_);
        prepare();
    }

    void fill(PathElements path, uint32_t colour, FillRule rule) override {
        setPath(path);
        const cairo_fill_rule_t cairoRule = rule == FillRule::evenOdd ? CAIRO_FILL_RULE_EVEN_ODD
                                                                      : CAIRO_FILL_RULE_WINDING;
        if (cairoRule != fillRule_) {
            fillRule_ = cairoRule;
            cairo_set_fill_rule(cr_, cairoRule);
        }
        setColour(colour);
        cairo_fill(cr_);
    }

    void stroke(PathElements path, uint32_t colour, double width) override {
        setPath(path);
        setColour(colour);
        if (width != lineWidth_) {
            lineWidth_ = width;
            cairo_set_line_width(cr_, width);
        }
        cairo_stroke(cr_);
    }

    bool outOfMemory() const override { return cairo_status(cr_) == CAIRO_STATUS_NO_MEMORY; }

private:
    // The state painting starts from, kept until the backend goes.
    void prepare() {
        cairo_rectangle(cr_, clip_.left, clip_.top, clip_.right - clip_.left, clip_.bottom - clip_.top);
        cairo_clip(cr_);
        cairo_matrix_t matrix = {view_.scale, 0, 0, -view_.scale, view_.originX, view_.originY};
        cairo_transform(cr_, &matrix);
        cairo_set_antialias(cr_, antialias_ ? CAIRO_ANTIALIAS_DEFAULT : CAIRO_ANTIALIAS_NONE);
        cairo_set_tolerance(cr_, tolerance);
        cairo_set_line_cap(cr_, CAIRO_LINE_CAP_ROUND);
        cairo_set_line_join(cr_, CAIRO_LINE_JOIN_ROUND);
        cairo_set_fill_rule(cr_, CAIRO_FILL_RULE_WINDING);
        cairo_set_line_width(cr_, 2);
        colourSet_ = false;
        lineWidth_ = 2;
        fillRule_ = CAIRO_FILL_RULE_WINDING;
    }

    void setPath(PathElements path) {
        cairo_new_path(cr_);
        for (size_t i = 0; i < path.size(); ++i) {
            const PathElement& e = path[i];
            switch (e.verb) {
                case PathVerb::moveTo:
                    cairo_move_to(cr_, e.x, e.y);
                    break;
                case PathVerb::lineTo:
                    cairo_line_to(cr_, e.x, e.y);
                    break;
                case PathVerb::curveTo:
                    if (i + 2 < path.size()) {
                        cairo_curve_to(cr_, e.x, e.y, path[i + 1].x, path[i + 1].y, path[i + 2].x, path[i + 2].y);
                        i += 2;
                    }
                    break;
                case PathVerb::close:
                    cairo_close_path(cr_);
                    break;
            }
        }
    }

    void setSource(uint32_t colour) {
        cairo_set_source_rgb(cr_, (colour & 0xFF) / 255.0, ((colour >> 8) & 0xFF) / 255.0,
                             ((colour >> 16) & 0xFF) / 255.0);
    }

    void setColour(uint32_t colour) {
        if (colourSet_ && colour == colour_) return;
        colourSet_ = true;
        colour_ = colour;
        setSource(colour);
    }

    cairo_t* cr_;
    DeviceRect clip_;
    PaintView view_;
    bool antialias_;
    bool colourSet_ = false;
    uint32_t colour_ = 0;
    double lineWidth_ = -1;
    cairo_fill_rule_t fillRule_ = CAIRO_FILL_RULE_WINDING;
};

// An image band: a cairo surface over the band's rows, with the view and the
// clip moved up by the rows above it.
class CairoImageBackend final : public PaintBackend {
public:
    CairoImageBackend(std::unique_ptr<cairo_surface_t, SurfaceDeleter> surface,
                      std::unique_ptr<cairo_t, ContextDeleter> cr, const DeviceRect& clip, const PaintView& view,
                      bool antialias)
        : surface_(std::move(surface)),
          cr_(std::move(cr)),
          painter_(cr_.get(), clip, view, antialias),
          antialias_(antialias) {}

    void fillTarget(uint32_t colour) override { painter_.fillTarget(colour); }
    void fill(PathElements path, uint32_t colour, FillRule rule) override { painter_.fill(path, colour, rule); }
    void stroke(PathElements path, uint32_t colour, double width) override { painter_.stroke(path, colour, width); }
    bool outOfMemory() const override { return painter_.outOfMemory(); }
    // Crisp, each row is sampled along its middle, where the edges beyond
    // a side add only their crossings; antialiased, how a row is sampled
    // depends on where any of its edges start and end.
    bool cutsBeyondSides() const override { return !antialias_; }

private:
    std::unique_ptr<cairo_surface_t, SurfaceDeleter> surface_;
    std::unique_ptr<cairo_t, ContextDeleter> cr_;
    CairoBackend painter_;
    bool antialias_;
};

}  // namespace

std::unique_ptr<PaintBackend> makeCairoBackend(cairo_t* cr, const DeviceRect& clip, const PaintView& view,
                                               bool antialias) {
    return std::unique_ptr<PaintBackend>(new (std::nothrow) CairoBackend(cr, clip, view, antialias));
}

int32_t paintDrawing(cairo_t* cr, DrawingRecord* drawing, const PaintArea& area, bool antialias) {
    const DeviceRect clip = {area.left, area.top, area.left + area.width, area.top + area.height};
    return paintDrawingWith(drawing, area, antialias,
                            [&](const PaintView& view) { return makeCairoBackend(cr, clip, view, antialias); });
}

std::unique_ptr<PaintBackend> makeCairoImageBackend(const ImageBand& band, const DeviceRect& clip,
                                                    const PaintView& view, bool antialias) {
    std::unique_ptr<cairo_surface_t, SurfaceDeleter> surface(
        cairo_image_surface_create_for_data(band.pixels, CAIRO_FORMAT_RGB24, band.width, band.rows, band.stride));
    std::unique_ptr<cairo_t, ContextDeleter> cr(cairo_create(surface.get()));
    if (cairo_status(cr.get()) != CAIRO_STATUS_SUCCESS) return nullptr;
    const DeviceRect shiftedClip = {clip.left, clip.top - band.top, clip.right, clip.bottom - band.top};
    const PaintView shiftedView = {view.scale, view.originX, view.originY - band.top};
    return std::unique_ptr<PaintBackend>(new (std::nothrow) CairoImageBackend(
        std::move(surface), std::move(cr), shiftedClip, shiftedView, antialias));
}

}  // namespace nvvector

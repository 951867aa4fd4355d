// The painter's image backend on Windows: GDI+ through its flat API, over
// the image's own rows (cairo is not built for Windows here).
#include <windows.h>
#include <objidl.h>
#include <gdiplus.h>

#include <algorithm>
#include <memory>
#include <mutex>
#include <new>
#include <vector>

#include "host/nvvector/painter_backend.h"

namespace nvvector {
namespace {

namespace flat = Gdiplus::DllExports;
using Gdiplus::GpStatus;

// GDI+ starts once for the process and stays up: it must not be shut down
// while a DLL unloads, and painting needs it until then.
bool startGdiplus() {
    static std::once_flag once;
    static bool started = false;
    std::call_once(once, [] {
        Gdiplus::GdiplusStartupInput input;
        ULONG_PTR token = 0;
        started = Gdiplus::GdiplusStartup(&token, &input, nullptr) == Gdiplus::Ok;
    });
    return started;
}

// The kernel's 0x00BBGGRR as GDI+'s opaque 0xAARRGGBB.
Gdiplus::ARGB argb(uint32_t colour) {
    return 0xFF000000u | ((colour & 0xFF) << 16) | (colour & 0xFF00) | ((colour >> 16) & 0xFF);
}

// How far flattened curves may stray from the true ones, in device units.
constexpr Gdiplus::REAL flatness = 0.25f;

// A path of one closed figure through `points`.
Gdiplus::GpPath* polygonPath(const std::vector<Gdiplus::PointF>& points) {
    std::vector<BYTE> types(points.size(), Gdiplus::PathPointTypeLine);
    types.front() = Gdiplus::PathPointTypeStart;
    types.back() |= Gdiplus::PathPointTypeCloseSubpath;
    Gdiplus::GpPath* path = nullptr;
    flat::GdipCreatePath2(points.data(), types.data(), static_cast<INT>(points.size()), Gdiplus::FillModeAlternate,
                          &path);
    return path;
}

// Whether GDI+, with every coordinate moved by `shift` device units, paints
// exactly the pixels whose centres lie inside rectangles whose edges fall on
// quarter pixels, a centre on a left or top edge counting as inside.
bool followsCentreRule(double shift) {
    constexpr int32_t size = 32;
    std::vector<uint32_t> pixels(size * size);
    for (const double low : {4.0, 4.25, 4.5, 4.75})
        for (const double high : {10.0, 10.25, 10.5, 10.75}) {
            std::fill(pixels.begin(), pixels.end(), 0u);
            Gdiplus::GpBitmap* bitmap = nullptr;
            Gdiplus::GpGraphics* graphics = nullptr;
            Gdiplus::GpSolidFill* brush = nullptr;
            flat::GdipCreateBitmapFromScan0(size, size, size * 4, PixelFormat32bppRGB,
                                            reinterpret_cast<BYTE*>(pixels.data()), &bitmap);
            if (bitmap) flat::GdipGetImageGraphicsContext(bitmap, &graphics);
            flat::GdipCreateSolidFill(0xFFFFFFFFu, &brush);
            bool ok = graphics && brush;
            if (ok) {
                flat::GdipSetSmoothingMode(graphics, Gdiplus::SmoothingModeNone);
                flat::GdipSetPixelOffsetMode(graphics, Gdiplus::PixelOffsetModeHalf);
                const auto at = [shift](double v) { return static_cast<Gdiplus::REAL>(v + shift); };
                // The same edges across and down.
                Gdiplus::GpPath* path = polygonPath({{at(low), at(low)}, {at(high), at(low)},
                                                     {at(high), at(high)}, {at(low), at(high)}});
                ok = path != nullptr;
                if (path) {
                    flat::GdipFillPath(graphics, brush, path);
                    flat::GdipDeletePath(path);
                }
                flat::GdipFlush(graphics, Gdiplus::FlushIntentionSync);
            }
            if (brush) flat::GdipDeleteBrush(brush);
            if (graphics) flat::GdipDeleteGraphics(graphics);
            if (bitmap) flat::GdipDisposeImage(bitmap);
            if (!ok) return false;
            for (int32_t y = 0; y < size; ++y)
                for (int32_t x = 0; x < size; ++x) {
                    const bool inside = low <= x + 0.5 && x + 0.5 < high && low <= y + 0.5 && y + 0.5 < high;
                    if (((pixels[static_cast<size_t>(y) * size + x] & 0xFFFFFF) != 0) != inside) return false;
                }
        }
    return true;
}

// GDI+ implementations place crisp edges differently (Wine's rounds them to
// whole pixels half a pixel away from where Windows puts them): the shift
// of every coordinate that makes this one follow the pixel-centre rule,
// measured once; 0 when none of the shifts tried does.
double crispShift() {
    static std::once_flag once;
    static double shift = 0;
    std::call_once(once, [] {
        constexpr double tieBreak = 1.0 / 64;
        for (const double candidate : {0.0, -0.5 - tieBreak, 0.5 - tieBreak, -tieBreak, tieBreak, -0.5 + tieBreak})
            if (followsCentreRule(candidate)) {
                shift = candidate;
                return;
            }
    });
    return shift;
}

// Antialiasing: GDI+ paints without it (Wine's GDI+ cannot antialias onto
// an image at all) onto a scratch image this many times finer in each
// direction, and each pixel of the band becomes the mean of its samples, so
// that an edge pixel takes the colour by the share of it that is covered.
constexpr int32_t samplesPerAxis = 4;
// A band whose scratch image would need more takes fewer samples.
constexpr int64_t maximumScratchBytes = int64_t{16} << 20;

int32_t samplesFor(const ImageBand& band, bool antialias) {
    if (!antialias) return 1;
    const int64_t bandBytes = int64_t{band.width} * band.rows * 4;
    for (int32_t samples = samplesPerAxis; samples > 1; samples /= 2)
        if (bandBytes * samples * samples <= maximumScratchBytes) return samples;
    return 1;
}

class GdiplusBackend final : public PaintBackend {
public:
    GdiplusBackend(const ImageBand& band, const DeviceRect& clip, const PaintView& view, bool antialias)
        : band_(band), clip_(clip), samples_(samplesFor(band, antialias)) {
        // Device units of the band (the rows above it move everything up),
        // in samples.
        view_ = {view.scale * samples_, view.originX * samples_ + crispShift(),
                 (view.originY - band.top) * samples_ + crispShift()};
    }

    ~GdiplusBackend() override {
        if (pen_) flat::GdipDeletePen(pen_);
        if (brush_) flat::GdipDeleteBrush(brush_);
        if (graphics_) flat::GdipDeleteGraphics(graphics_);
        if (bitmap_) flat::GdipDisposeImage(bitmap_);
        if (!scratch_.empty()) resolveSamples();
    }
    GdiplusBackend(const GdiplusBackend&) = delete;
    GdiplusBackend& operator=(const GdiplusBackend&) = delete;

    void fillTarget(uint32_t colour) override {
        // Every pixel of the band, whatever the clip: written directly.
        const uint32_t pixel = argb(colour);
        for (int32_t y = 0; y < band_.rows; ++y) {
            auto* row = reinterpret_cast<uint32_t*>(band_.pixels + static_cast<size_t>(y) * band_.stride);
            std::fill(row, row + band_.width, pixel);
        }
        std::fill(scratch_.begin(), scratch_.end(), pixel);
    }

    void fill(PathElements path, uint32_t colour, FillRule rule) override {
        if (failed_ || !ready()) return;
        try {
            fillPath(path, colour, rule);
        } catch (const std::bad_alloc&) {
            failed_ = true;
        }
    }

    void stroke(PathElements path, uint32_t colour, double width) override {
        if (failed_ || !ready()) return;
        try {
            strokePath(path, colour, width);
        } catch (const std::bad_alloc&) {
            failed_ = true;
        }
    }

    bool outOfMemory() const override { return failed_; }

private:
    // GDI+ and the scratch image are made when the first shape comes, so that
    // a backend that only fills the target costs nothing more.
    bool ready() {
        if (graphics_) return true;
        if (failed_) return false;
        try {
            makeTarget();
        } catch (const std::bad_alloc&) {
            failed_ = true;
        }
        if (!graphics_ || !brush_ || !pen_) failed_ = true;
        return !failed_;
    }

    void makeTarget() {
        unsigned char* pixels = band_.pixels;
        int32_t width = band_.width;
        int32_t rows = band_.rows;
        int32_t stride = band_.stride;
        if (samples_ > 1) {
            width *= samples_;
            rows *= samples_;
            stride = width * 4;
            scratch_.resize(static_cast<size_t>(width) * static_cast<size_t>(rows));
            // Every sample starts as the pixel it belongs to.
            for (int32_t y = 0; y < rows; ++y) {
                const auto* source =
                    reinterpret_cast<const uint32_t*>(band_.pixels + static_cast<size_t>(y / samples_) * band_.stride);
                uint32_t* target = scratch_.data() + static_cast<size_t>(y) * width;
                for (int32_t x = 0; x < width; ++x) target[x] = source[x / samples_];
            }
            pixels = reinterpret_cast<unsigned char*>(scratch_.data());
        }
        check(flat::GdipCreateBitmapFromScan0(width, rows, stride, PixelFormat32bppRGB, pixels, &bitmap_));
        if (bitmap_) check(flat::GdipGetImageGraphicsContext(bitmap_, &graphics_));
        if (!graphics_) return;
        check(flat::GdipSetSmoothingMode(graphics_, Gdiplus::SmoothingModeNone));
        // Pixel (i, j) covers [i, i+1) x [j, j+1): its centre is at (i+0.5, j+0.5).
        check(flat::GdipSetPixelOffsetMode(graphics_, Gdiplus::PixelOffsetModeHalf));
        check(flat::GdipSetCompositingMode(graphics_, Gdiplus::CompositingModeSourceOver));
        const double s = samples_;
        const double top = (clip_.top - band_.top) * s;
        const double bottom = (clip_.bottom - band_.top) * s;
        check(flat::GdipSetClipRect(graphics_, static_cast<Gdiplus::REAL>(clip_.left * s),
                                    static_cast<Gdiplus::REAL>(top),
                                    static_cast<Gdiplus::REAL>((clip_.right - clip_.left) * s),
                                    static_cast<Gdiplus::REAL>(bottom - top), Gdiplus::CombineModeReplace));
        check(flat::GdipCreateSolidFill(argb(0), &brush_));
        check(flat::GdipCreatePen1(argb(0), 1.0f, Gdiplus::UnitPixel, &pen_));
        if (pen_) {
            check(flat::GdipSetPenLineCap197819(pen_, Gdiplus::LineCapRound, Gdiplus::LineCapRound,
                                                Gdiplus::DashCapRound));
            check(flat::GdipSetPenLineJoin(pen_, Gdiplus::LineJoinRound));
        }
    }

    // Each pixel of the band: the rounded mean of its samples, per channel.
    void resolveSamples() {
        const int32_t width = band_.width * samples_;
        const uint32_t count = static_cast<uint32_t>(samples_ * samples_);
        std::vector<uint32_t> sums(static_cast<size_t>(band_.width) * 3);
        for (int32_t y = 0; y < band_.rows; ++y) {
            std::fill(sums.begin(), sums.end(), 0u);
            for (int32_t sy = 0; sy < samples_; ++sy) {
                const uint32_t* row = scratch_.data() + static_cast<size_t>(y * samples_ + sy) * width;
                for (int32_t x = 0; x < width; ++x) {
                    uint32_t* sum = &sums[static_cast<size_t>(x / samples_) * 3];
                    sum[0] += row[x] & 0xFF;
                    sum[1] += (row[x] >> 8) & 0xFF;
                    sum[2] += (row[x] >> 16) & 0xFF;
                }
            }
            auto* target = reinterpret_cast<uint32_t*>(band_.pixels + static_cast<size_t>(y) * band_.stride);
            for (int32_t x = 0; x < band_.width; ++x) {
                const uint32_t* sum = &sums[static_cast<size_t>(x) * 3];
                target[x] = 0xFF000000u | ((sum[2] + count / 2) / count) << 16 | ((sum[1] + count / 2) / count) << 8 |
                            (sum[0] + count / 2) / count;
            }
        }
    }

    void fillPath(PathElements path, uint32_t colour, FillRule rule) {
        Gdiplus::GpPath* gdiPath = makePath(path, rule == FillRule::evenOdd ? Gdiplus::FillModeAlternate
                                                                            : Gdiplus::FillModeWinding);
        if (!gdiPath) return;
        check(flat::GdipSetSolidFillColor(brush_, argb(colour)));
        check(flat::GdipFillPath(graphics_, brush_, gdiPath));
        flat::GdipDeletePath(gdiPath);
    }

    void strokePath(PathElements path, uint32_t colour, double width) {
        Gdiplus::GpPath* gdiPath = makePath(path, Gdiplus::FillModeWinding);
        if (!gdiPath) return;
        // The pen's outline filled by the same rule as every other fill, so
        // that strokes and fills meet the pixels alike (Wine draws thin pens
        // its own way otherwise).
        check(flat::GdipSetPenWidth(pen_, static_cast<Gdiplus::REAL>(width * view_.scale)));
        check(flat::GdipWidenPath(gdiPath, pen_, nullptr, flatness));
        check(flat::GdipSetPathFillMode(gdiPath, Gdiplus::FillModeWinding));
        check(flat::GdipSetSolidFillColor(brush_, argb(colour)));
        check(flat::GdipFillPath(graphics_, brush_, gdiPath));
        flat::GdipDeletePath(gdiPath);
    }

    void check(GpStatus status) {
        if (status == Gdiplus::OutOfMemory) failed_ = true;
    }

    Gdiplus::PointF device(const PathElement& e) const {
        return Gdiplus::PointF(static_cast<Gdiplus::REAL>(e.x * view_.scale + view_.originX),
                               static_cast<Gdiplus::REAL>(view_.originY - e.y * view_.scale));
    }

    // The elements as one GDI+ path of points and point types; a figure of a
    // single point is left out, as it paints nothing.
    Gdiplus::GpPath* makePath(PathElements path, Gdiplus::FillMode mode) {
        points_.clear();
        types_.clear();
        size_t figureStart = 0;
        Gdiplus::PointF start;
        bool open = false;  // a figure is under way
        auto endFigure = [&](bool close) {
            if (!open) return;
            if (points_.size() - figureStart < 2) {
                points_.resize(figureStart);
                types_.resize(figureStart);
            } else if (close) {
                types_.back() |= Gdiplus::PathPointTypeCloseSubpath;
            }
            open = false;
        };
        auto beginFigure = [&](const Gdiplus::PointF& p) {
            figureStart = points_.size();
            points_.push_back(p);
            types_.push_back(Gdiplus::PathPointTypeStart);
            start = p;
            open = true;
        };
        bool any = false;  // a figure was begun, so `start` holds its start
        for (size_t i = 0; i < path.size(); ++i) {
            const PathElement& e = path[i];
            switch (e.verb) {
                case PathVerb::moveTo:
                    endFigure(false);
                    beginFigure(device(e));
                    any = true;
                    break;
                case PathVerb::lineTo:
                    // After a close, a figure goes on from the closed figure's start.
                    if (!open) beginFigure(any ? start : device(e));
                    any = true;
                    points_.push_back(device(e));
                    types_.push_back(Gdiplus::PathPointTypeLine);
                    break;
                case PathVerb::curveTo:
                    if (i + 2 >= path.size()) break;
                    if (!open) beginFigure(any ? start : device(e));
                    any = true;
                    for (size_t k = 0; k < 3; ++k) {
                        points_.push_back(device(path[i + k]));
                        types_.push_back(Gdiplus::PathPointTypeBezier);
                    }
                    i += 2;
                    break;
                case PathVerb::close:
                    endFigure(true);
                    break;
            }
        }
        endFigure(false);
        if (points_.empty()) return nullptr;
        Gdiplus::GpPath* gdiPath = nullptr;
        check(flat::GdipCreatePath2(points_.data(), types_.data(), static_cast<INT>(points_.size()), mode, &gdiPath));
        return gdiPath;
    }

    ImageBand band_;
    DeviceRect clip_;
    int32_t samples_;
    PaintView view_{};
    std::vector<uint32_t> scratch_;  // the samples when antialiasing, row by row
    Gdiplus::GpBitmap* bitmap_ = nullptr;
    Gdiplus::GpGraphics* graphics_ = nullptr;
    Gdiplus::GpSolidFill* brush_ = nullptr;
    Gdiplus::GpPen* pen_ = nullptr;
    bool failed_ = false;
    std::vector<Gdiplus::PointF> points_;
    std::vector<BYTE> types_;
};

}  // namespace

std::unique_ptr<PaintBackend> makeImageBackend(const ImageBand& band, const DeviceRect& clip, const PaintView& view,
                                               bool antialias) {
    if (!startGdiplus() || !band.pixels || band.width <= 0 || band.rows <= 0) return nullptr;
    try {
        return std::make_unique<GdiplusBackend>(band, clip, view, antialias);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

}  // namespace nvvector

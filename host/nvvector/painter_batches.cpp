// Gathers the objects of a drawing into batches and paints them through a
// painter backend.
//
// Rasterisers spend their time on the edges they rasterise and on every fill
// or stroke they start, so objects are gathered into batches that share one path
// and are painted with one fill (and, where needed, one stroke) each. A batch
// holds objects of one style; with a single opaque colour the order of
// painting within a batch does not change the result. An object may join an
// earlier batch of its style as long as no object of a later batch touches
// its box: a grid over the target keeps, per cell, the boxes of the objects
// held back there and their batches. Batches are painted in order, so
// wherever two objects overlap the later one still wins. Fills that need the
// even-odd rule, or whose brush and pen colours differ, only share a batch
// with objects they do not touch.
#include "host/nvvector/painter_batches.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <initializer_list>
#include <memory>
#include <unordered_map>
#include <vector>

#include "host/nvvector/painter_backend.h"
#include "host/nvvector/painter_band_cut.h"
#include "host/nvvector/painter_path.h"
#include "host/nvvector/painter_shapes.h"
#include "host/nvvector/painter_stroke_parts.h"
#include "host/nvvector/store.h"
#include "kernels/object_types.h"

namespace nvvector {
namespace {

constexpr double pi = 3.14159265358979323846;
constexpr double fullTurnDegrees = 360.0;
constexpr int32_t brushFilled = 0;
// Device units per grid cell, and the boxes a cell keeps before it merges
// them into one (which can only make more batches, never wrong ones).
constexpr double gridCell = 32;
constexpr size_t boxesPerCell = 24;
// Arcs of a larger radius, in device units, get finer Bezier segments.
constexpr double fineRadiusDevice = 100;
// Path elements held back before everything is painted, about 4 MB: more
// paints no faster (a silkscreen panel of 1.3 million strokes at 2000 pixels
// and a copper one at 8000 alike) and holds more at the peak (8 MB more at
// 8 MB, 45 MB more at 32 MB, for the silkscreen).
constexpr size_t pendingLimit = (size_t{4} << 20) / sizeof(PathElement);
// Rasterisers slow down more than linearly with the edges of one fill that
// share a row, so a batch takes no more than this weight of path elements
// (PathData::weight).
constexpr size_t batchWeightLimit = 16384;
// Objects of more points than this are measured before their path is made,
// so that a band makes only its share of it (painter_band_cut.h); smaller
// ones are made once and then cut.
constexpr int32_t measuredPoints = 256;
// Points a backend may merge, in device units (painter_band_cut.h).
constexpr double mergedDevice = 1.0 / 16;

bool finite(std::initializer_list<double> values) {
    return std::all_of(values.begin(), values.end(), [](double v) { return std::isfinite(v); });
}

bool finite(const VectorPoint& p) { return finite({p.x, p.y}); }

bool finite(const VectorPoint* points, int32_t count) {
    if (!points) return false;
    for (int32_t i = 0; i < count; ++i)
        if (!finite(points[i])) return false;
    return true;
}

// How one object is painted: filled with the brush, then its outline stroked
// with the pen. Where the pen's round stroke is itself a simple shape (along
// a line or an arc, around a circle or a box) the path already takes it in
// and nothing is stroked.
struct Style {
    bool filled;
    bool stroked;
    bool evenOdd;           // the fill takes the even-odd rule
    uint32_t brushColour;   // 0x00BBGGRR
    uint32_t penColour;
    int32_t penWidth;       // drawing units; 0 is a one-pixel hairline

    bool operator==(const Style&) const = default;

    // Objects that may overlap in one batch must give the same result in any
    // order: one colour, and a fill rule under which overlaps add up.
    bool overlapsFreely() const { return !filled || (!evenOdd && (!stroked || brushColour == penColour)); }
};

struct StyleHash {
    size_t operator()(const Style& s) const {
        uint64_t key = s.penColour;
        key = key * 0x9E3779B97F4A7C15ull + s.brushColour;
        key = key * 0x9E3779B97F4A7C15ull + static_cast<uint32_t>(s.penWidth);
        key = key * 8 + s.filled * 4 + s.stroked * 2 + s.evenOdd;
        return static_cast<size_t>(key ^ (key >> 29));
    }
};

Style outlineStyle(const PenRecord& pen) { return {false, true, false, 0, pen.colour, pen.widthA}; }

Style shapeStyle(const PenRecord& pen, const BrushRecord& brush, bool evenOdd = false) {
    const bool filled = brush.fillStyle == brushFilled;
    return {filled, true, filled && evenOdd, filled ? brush.colour : 0, pen.colour, pen.widthA};
}

// A shape whose path already takes in its pen's stroke.
Style solidStyle(uint32_t colour) { return {true, false, false, colour, colour, 0}; }

// A filled shape whose pen strokes in the brush's colour.
bool fillsWithItsPen(const PenRecord& pen, const BrushRecord& brush) {
    return brush.fillStyle == brushFilled && brush.colour == pen.colour;
}

// A batch: the paths of its objects one after another (what the band keeps
// of them), and where its stroke parts end.
struct Batch {
    Style style;
    std::vector<PathElement> elements;
    size_t weight = 0;              // of the objects' whole paths
    StrokeParts parts;              // counted on the objects' whole paths
    std::vector<size_t> partEnds;
};

// An object's box in device units and the batch that holds it.
struct HeldBox {
    float left, top, right, bottom;
    int32_t batch;

    bool touches(const HeldBox& other) const {
        return left <= other.right && other.left <= right && top <= other.bottom && other.top <= bottom;
    }
    bool contains(const HeldBox& other) const {
        return left <= other.left && other.right <= right && top <= other.top && other.bottom <= bottom;
    }
};

class BoxGrid {
public:
    BoxGrid(const PaintArea& area)
        : area_(area),
          columns_(std::max(1, static_cast<int>(std::ceil(area.width / gridCell)))),
          rows_(std::max(1, static_cast<int>(std::ceil(area.height / gridCell)))),
          cells_(static_cast<size_t>(columns_) * rows_) {}

    // The latest batch holding an object whose box touches `box`; -1 for none.
    int32_t latestTouching(const HeldBox& box) const {
        int32_t latest = -1;
        forCells(box, [&](const std::vector<HeldBox>& cell) {
            for (const HeldBox& held : cell)
                if (held.batch > latest && held.touches(box)) latest = held.batch;
        });
        return latest;
    }

    void add(const HeldBox& box) {
        forCells(box, [&](std::vector<HeldBox>& cell) {
            // A box inside the new one of no later batch says nothing more.
            std::erase_if(cell, [&](const HeldBox& held) { return held.batch <= box.batch && box.contains(held); });
            cell.push_back(box);
            if (cell.size() > boxesPerCell) {
                HeldBox merged = cell.front();
                for (const HeldBox& held : cell) {
                    merged.left = std::min(merged.left, held.left);
                    merged.top = std::min(merged.top, held.top);
                    merged.right = std::max(merged.right, held.right);
                    merged.bottom = std::max(merged.bottom, held.bottom);
                    merged.batch = std::max(merged.batch, held.batch);
                }
                cell.assign(1, merged);
            }
        });
    }

    void clear() {
        for (auto& cell : cells_) cell.clear();
    }

private:
    template <typename Visit>
    void forCells(const HeldBox& box, Visit&& visit) const {
        const auto index = [](double at, int count) {
            return static_cast<int>(std::clamp(std::floor(at / gridCell), 0.0, count - 1.0));
        };
        const int firstColumn = index(box.left - area_.left, columns_);
        const int lastColumn = index(box.right - area_.left, columns_);
        const int firstRow = index(box.top - area_.top, rows_);
        const int lastRow = index(box.bottom - area_.top, rows_);
        for (int row = firstRow; row <= lastRow; ++row)
            for (int column = firstColumn; column <= lastColumn; ++column)
                visit(const_cast<std::vector<HeldBox>&>(cells_[static_cast<size_t>(row) * columns_ + column]));
    }

    PaintArea area_;
    int columns_;
    int rows_;
    std::vector<std::vector<HeldBox>> cells_;
};

// Paints batches through one backend.
class BatchPainter {
public:
    BatchPainter(PaintBackend& backend, double scale) : backend_(backend), scale_(scale) {}

    void paint(const Batch& batch) {
        const std::vector<PathElement>& elements = batch.elements;
        if (elements.empty()) return;
        const Style& style = batch.style;
        if (style.filled)
            backend_.fill(elements, style.brushColour, style.evenOdd ? FillRule::evenOdd : FillRule::nonZero);
        if (style.stroked) {
            const double width = penWidth(style.penWidth);
            forEachStrokePart(elements, batch.partEnds, part_,
                              [&](PathElements part) { backend_.stroke(part, style.penColour, width); });
        }
    }

private:
    // A pen is never narrower than one pixel, so that thin pens stay visible.
    double penWidth(int32_t width) const { return std::max(std::abs(static_cast<double>(width)), 1 / scale_); }

    PaintBackend& backend_;
    double scale_;
    std::vector<PathElement> part_;
};

// Gathers the objects into batches and hands them to `paintBatches`
// whenever enough are held back and at the end.
class Painter {
public:
    // Takes the batches held back and paints them in the order given.
    using PaintBatches = std::function<void(std::vector<Batch>&&)>;

    // At most `pendingLimit` path elements are held back; strokes are cut
    // into parts and paths beyond the sides as `backend` takes them.
    Painter(const BatchedPaint& paint, size_t pendingLimit, const PaintBackend& backend, PaintBatches paintBatches)
        : view_(paint.view),
          crisp_(paint.crisp),
          area_(paint.area),
          reach_(paint.reach),
          cutToReach_(paint.cutToReach),
          pendingLimit_(pendingLimit),
          strokePartLimit_(backend.strokePartLimit()),
          paintBatches_(std::move(paintBatches)),
          pixel_(1 / paint.view.scale),
          fineRadius_(fineRadiusDevice / paint.view.scale),
          object_(fineRadius_),
          grid_(paint.reach),
          snapping_(*this) {
        // The band's rows, and the clip's sides where the backend lets them
        // be cut, grown by what a backend may look at beyond them.
        const double margin = bandPathMargin;
        const bool sides = backend.cutsBeyondSides();
        window_ = {sides ? (reach_.left - margin - view_.originX) / view_.scale : -INFINITY,
                   (view_.originY - (reach_.top + reach_.height + margin)) / view_.scale,
                   sides ? (reach_.left + reach_.width + margin - view_.originX) / view_.scale : INFINITY,
                   (view_.originY - (reach_.top - margin)) / view_.scale};
    }

    // Takes one stored object; unknown types and objects with unusable
    // numbers are skipped.
    void paintObject(const ObjectView& object);

    // Paints every batch held back, in order.
    void flush() {
        if (!batches_.empty()) paintBatches_(std::move(batches_));
        batches_ = {};
        latestOfStyle_.clear();
        pending_ = 0;
        grid_.clear();
    }

    // The path elements gathered into batches so far.
    size_t gathered() const { return gathered_; }

private:
    // Hands the band's cut the points of a thin crisp pen moved off the
    // area's edges.
    class Snapping final : public PathSink {
    public:
        explicit Snapping(Painter& painter) : painter_(painter) {}
        void add(const PathElement& e) override {
            const VectorPoint moved = painter_.crispEdges(VectorPoint{e.x, e.y});
            painter_.cut_.add({e.verb, moved.x, moved.y});
        }

    private:
        Painter& painter_;
    };

    // The object in object_ in the style.
    void submit(const Style& style);
    // An object of many points whose path `build` makes, in the style: it is
    // measured first, then only the band's share of it is made.
    template <typename Build>
    void submitMeasured(const Style& style, int32_t points, Build&& build);
    // The batch an object of that path and style joins and its box on the
    // grid; false for an object not to paint.
    bool place(const PathData& path, const Style& style, HeldBox& box, int32_t& index);
    // The window beyond which a band cuts the runs of an object's path in
    // the style (painter_band_cut.h).
    CutWindow windowFor(const Style& style) const;
    // Starts the band's cut of an object of that path into the batch; false
    // when it keeps the whole path.
    bool beginCut(Batch& batch, const PathData& path);
    // Notes what the object placed in the batch adds.
    void placed(Batch& batch, HeldBox box, int32_t index, const PathData& path, size_t before);

    // Half the pen's width in drawing units, never below half a pixel.
    double reachOf(const PenRecord& pen) const {
        return std::max(std::abs(static_cast<double>(pen.widthA)), pixel_) / 2;
    }
    double reachOf(const Style& style) const {
        return style.stroked ? std::max(std::abs(static_cast<double>(style.penWidth)), pixel_) / 2 : 0;
    }

    // Without antialiasing a pixel is painted when its centre lies inside,
    // so a pen of one pixel whose centre line runs along the area's edge
    // falls between the last pixel and the outside: on the left and top edges
    // nothing would be painted. Points of such a pen within half a pixel of
    // an edge move to the middle of the edge's pixels.
    bool thinCrisp(int32_t penWidth) const { return crisp_ && std::abs(static_cast<double>(penWidth)) <= pixel_; }
    bool snaps(const Style& style) const { return style.stroked && thinCrisp(style.penWidth); }
    double onEdge(double at, double low, double high) const {
        if (std::abs(at - low) < 0.5) return low + 0.5;
        if (std::abs(at - high) < 0.5) return high - 0.5;
        return at;
    }
    VectorPoint crispEdges(const VectorPoint& p) const {
        const double x = onEdge(view_.originX + p.x * view_.scale, area_.left, area_.left + area_.width);
        const double y = onEdge(view_.originY - p.y * view_.scale, area_.top, area_.top + area_.height);
        return {(x - view_.originX) / view_.scale, (view_.originY - y) / view_.scale};
    }
    void crispEdges(PathData& path) const {
        for (PathElement& e : path.elements()) {
            const VectorPoint moved = crispEdges(VectorPoint{e.x, e.y});
            e.x = moved.x;
            e.y = moved.y;
        }
    }
    // A line or dot of the pen, its ends moved off the edges when thin.
    void addLine(const VectorPoint& from, const VectorPoint& to, const PenRecord& pen) {
        if (thinCrisp(pen.widthA))
            addStadium(object_, crispEdges(from), crispEdges(to), reachOf(pen));
        else
            addStadium(object_, from, to, reachOf(pen));
    }

    PaintView view_;
    bool crisp_;
    PaintArea area_;
    PaintArea reach_;
    bool cutToReach_;
    CutWindow window_ = {}; // the window of a fill (painter_band_cut.h)
    size_t pendingLimit_;
    size_t strokePartLimit_;
    PaintBatches paintBatches_;
    double pixel_;          // one device unit in drawing units
    double fineRadius_;
    PathData object_;       // the outline of the object being painted
    CachedPath outline_;    // the kernel's outline of a rounded rectangle or star
    std::vector<VectorPoint> outlinePoints_;  // the points of a stroke outline painted as a polygon
    std::vector<Batch> batches_;
    std::unordered_map<Style, int32_t, StyleHash> latestOfStyle_;
    size_t pending_ = 0;
    size_t gathered_ = 0;
    BoxGrid grid_;
    BandCut cut_;
    Snapping snapping_;
};

bool Painter::place(const PathData& path, const Style& style, HeldBox& box, int32_t& index) {
    if (path.empty()) return false;
    // The object's box in device units, with half its pen around it.
    const double reach = reachOf(style);
    const double left = view_.originX + (path.minX() - reach) * view_.scale - touchMargin;
    const double right = view_.originX + (path.maxX() + reach) * view_.scale + touchMargin;
    const double top = view_.originY - (path.maxY() + reach) * view_.scale - touchMargin;
    const double bottom = view_.originY - (path.minY() - reach) * view_.scale + touchMargin;
    if (!finite({left, right, top, bottom})) return false;
    // Rounding to float must not shrink the box.
    box = {std::nextafter(static_cast<float>(left), -INFINITY), std::nextafter(static_cast<float>(top), -INFINITY),
           std::nextafter(static_cast<float>(right), INFINITY), std::nextafter(static_cast<float>(bottom), INFINITY),
           -1};

    const int32_t latestTouching = grid_.latestTouching(box);
    index = -1;
    if (auto found = latestOfStyle_.find(style); found != latestOfStyle_.end()) {
        const int32_t candidate = found->second;
        if (style.overlapsFreely() ? candidate >= latestTouching : candidate > latestTouching) index = candidate;
        if (index >= 0 && batches_[static_cast<size_t>(index)].weight > batchWeightLimit) index = -1;
    }
    if (index < 0) {
        index = static_cast<int32_t>(batches_.size());
        batches_.push_back(Batch{style, {}, 0, StrokeParts(style.stroked ? strokePartLimit_ : 0), {}});
        latestOfStyle_[style] = index;
    }
    return true;
}

CutWindow Painter::windowFor(const Style& style) const {
    // Grown, for a stroke, by the pen's whole width and a pixel.
    const double grown = style.stroked ? 2 * reachOf(style) + pixel_ : 0;
    return {window_.left - grown, window_.bottom - grown, window_.right + grown, window_.top + grown};
}

bool Painter::beginCut(Batch& batch, const PathData& path) {
    StrokeParts* parts = batch.style.stroked && strokePartLimit_ > 0 ? &batch.parts : nullptr;
    if (!cutToReach_) {
        cut_.begin(batch.elements, batch.partEnds, parts, nullptr, 0);
        return false;
    }
    const CutWindow window = windowFor(batch.style);
    const bool inside = window.left <= path.minX() && path.maxX() <= window.right && window.bottom <= path.minY() &&
                        path.maxY() <= window.top;
    cut_.begin(batch.elements, batch.partEnds, parts, inside ? nullptr : &window, mergedDevice / view_.scale);
    return !inside;
}

void Painter::placed(Batch& batch, HeldBox box, int32_t index, const PathData& path, size_t before) {
    cut_.end();
    gathered_ += batch.elements.size() - before;
    batch.weight += path.weight();
    pending_ += path.size();
    box.batch = index;
    grid_.add(box);
    if (pending_ > pendingLimit_) flush();
}

void Painter::submit(const Style& style) {
    if (object_.empty()) return;
    if (snaps(style)) crispEdges(object_);
    HeldBox box;
    int32_t index;
    if (!place(object_, style, box, index)) return;
    Batch& batch = batches_[static_cast<size_t>(index)];
    const size_t before = batch.elements.size();
    const std::vector<PathElement>& elements = object_.elements();
    if (!beginCut(batch, object_) && batch.parts.fits(elements.size())) {
        batch.parts.addFitting(elements.size());
        batch.elements.insert(batch.elements.end(), elements.begin(), elements.end());
    } else {
        for (const PathElement& e : elements) cut_.add(e);
    }
    placed(batch, box, index, object_, before);
}

template <typename Build>
void Painter::submitMeasured(const Style& style, int32_t points, Build&& build) {
    object_.clear();
    if (points <= measuredPoints) {
        build(object_);
        submit(style);
        return;
    }
    // The measure also counts about what the band will keep, so that the
    // batch grows once.
    const CutWindow window = windowFor(style);
    CutEstimate estimate(cutToReach_ ? &window : nullptr);
    PathData measured(fineRadius_, estimate);
    build(measured);
    HeldBox box;
    int32_t index;
    if (!place(measured, style, box, index)) return;
    Batch& batch = batches_[static_cast<size_t>(index)];
    const size_t before = batch.elements.size();
    batch.elements.reserve(before + estimate.elements());
    beginCut(batch, measured);
    PathData made = snaps(style) ? PathData(fineRadius_, snapping_) : PathData(fineRadius_, cut_);
    build(made);
    placed(batch, box, index, measured, before);
}

void Painter::paintObject(const ObjectView& object) {
    const unsigned char* bytes = object.record;
    PathData& path = object_;
    path.clear();
    switch (object.type) {
        case OBJECT_POINT: {
            const auto r = loadRecord<PointRecord>(bytes);
            if (!finite(r.point)) return;
            addLine(r.point, r.point, r.pen);
            submit(solidStyle(r.pen.colour));
            return;
        }
        case OBJECT_LINE: {
            const auto r = loadRecord<LineRecord>(bytes);
            if (!finite(r.start) || !finite(r.end)) return;
            addLine(r.start, r.end, r.pen);
            submit(solidStyle(r.pen.colour));
            return;
        }
        case OBJECT_RECTANGLE: {
            const auto r = loadRecord<RectangleRecord>(bytes);
            if (!finite(r.corner1) || !finite(r.corner2) || !finite({r.header.rotation})) return;
            if (fillsWithItsPen(r.pen, r.brush)) {
                addStrokedRectangle(path, r, reachOf(r.pen));
                submit(solidStyle(r.pen.colour));
                return;
            }
            addRectangle(path, r);
            submit(shapeStyle(r.pen, r.brush));
            return;
        }
        case OBJECT_POLYLINE:
        case OBJECT_BEZIER:
        case OBJECT_POLYBEZIER:
        case OBJECT_CLOSED_POLYLINE: {
            const auto r = loadRecord<PolylineRecord>(bytes);
            if (object.count <= 0 || !finite(object.points, object.count)) return;
            submitMeasured(outlineStyle(r.pen), object.count, [&](PathData& made) {
                if (object.type == OBJECT_BEZIER || object.type == OBJECT_POLYBEZIER)
                    addBeziers(made, object.points, object.count);
                else
                    addPoints(made, object.points, object.count, object.type == OBJECT_CLOSED_POLYLINE);
            });
            return;
        }
        case OBJECT_POLYGON: {
            // Polygons fill as the platform's do, by the even-odd rule. One
            // kept as a stroke outline, filled with its pen's colour, is
            // painted as the round shape it stands for, as wide as the
            // stroke (its own pen's outline would widen it by a pixel) and
            // never narrower than a pixel.
            const auto r = loadRecord<PolygonRecord>(bytes);
            const bool outline = object.outline.kind != stroke_outline::OutlineKind::none;
            if (outline && fillsWithItsPen(r.pen, r.brush) && addStrokeOutline(path, object.outline, pixel_ / 2)) {
                if (!finite({path.minX(), path.minY(), path.maxX(), path.maxY()})) return;
                submit(solidStyle(r.pen.colour));
                return;
            }
            path.clear();
            const VectorPoint* points = outline ? viewPoints(object, outlinePoints_) : object.points;
            if (object.count <= 0 || !finite(points, object.count)) return;
            submitMeasured(shapeStyle(r.pen, r.brush, true), object.count,
                           [&](PathData& made) { addPoints(made, points, object.count, true); });
            return;
        }
        case OBJECT_ELLIPSE: {
            const auto r = loadRecord<EllipseRecord>(bytes);
            if (!finite(r.centre) || !finite({r.radiusX, r.radiusY, r.header.rotation})) return;
            addEllipse(path, r);
            submit(shapeStyle(r.pen, r.brush));
            return;
        }
        case OBJECT_CIRCLE: {
            const auto r = loadRecord<CircleRecord>(bytes);
            if (!finite(r.centre) || !finite({r.radius})) return;
            const bool solid = fillsWithItsPen(r.pen, r.brush);
            path.arc(r.centre.x, r.centre.y, std::abs(r.radius) + (solid ? reachOf(r.pen) : 0), 0, 2 * pi, false);
            path.close();
            submit(solid ? solidStyle(r.pen.colour) : shapeStyle(r.pen, r.brush));
            return;
        }
        case OBJECT_ARC: {
            const auto r = loadRecord<ArcRecord>(bytes);
            if (!finite(r.centre) || !finite({r.radius, r.start, r.sweep})) return;
            const double reach = reachOf(r.pen);
            if (reach >= std::abs(r.radius) || std::abs(r.sweep) < fullTurnDegrees) {
                addStrokedArc(path, r, reach);
                submit(solidStyle(r.pen.colour));
                return;
            }
            addArc(path, r);
            submit(outlineStyle(r.pen));
            return;
        }
        case OBJECT_PIE:
        case OBJECT_CHORD: {
            const auto r = loadRecord<ChordRecord>(bytes);
            if (!finite(r.centre) || !finite({r.radius, r.start, r.sweep})) return;
            addChordOrPie(path, r, object.type == OBJECT_PIE);
            submit(shapeStyle(r.pen, r.brush));
            return;
        }
        case OBJECT_PATH: {
            const auto r = loadRecord<PathRecord>(bytes);
            if (object.count <= 0 || !object.nodeTypes || !finite(object.points, object.count)) return;
            submitMeasured(outlineStyle(r.pen), object.count,
                           [&](PathData& made) { addNodes(made, object.points, object.nodeTypes, object.count); });
            return;
        }
        // Rounded rectangles and stars follow the outline the kernel gives
        // them, so that painting and the kernel's paths agree.
        case OBJECT_ROUNDED_RECTANGLE: {
            const auto r = loadRecord<RoundedRectangleRecord>(bytes);
            if (!finite(r.centre) || !finite({r.halfWidth, r.halfHeight, r.cornerRadius, r.header.rotation}) ||
                !roundedRectanglePath(r, outline_))
                return;
            addNodes(path, outline_.points.data(), outline_.types.data(), static_cast<int32_t>(outline_.points.size()));
            submit(outlineStyle(r.pen));
            return;
        }
        case OBJECT_STAR: {
            const auto r = loadRecord<StarRecord>(bytes);
            if (!finite(r.centre) || !finite({r.outerRadius, r.innerRadius, r.header.rotation}) ||
                !starPath(r, outline_))
                return;
            addNodes(path, outline_.points.data(), outline_.types.data(), static_cast<int32_t>(outline_.points.size()));
            submit(outlineStyle(r.pen));
            return;
        }
        default:
            return;
    }
}

}  // namespace

int32_t paintObjectsInBatches(const DrawingStore& store, PaintBackend& backend, const BatchedPaint& paint,
                              const std::function<bool(size_t)>& wanted) {
    BatchPainter painter(backend, paint.view.scale);
    return guarded([&] {
        Painter gatherer(paint, pendingLimit / paint.sharers, backend,
                         [&](std::vector<Batch>&& batches) {
                             for (const Batch& batch : batches) painter.paint(batch);
                         });
        if (wanted)
            forEachObjectWhere(store, wanted, [&](const ObjectView& object) { gatherer.paintObject(object); });
        else
            forEachObject(store, [&](const ObjectView& object) { gatherer.paintObject(object); });
        gatherer.flush();
        if (paint.gathered) *paint.gathered = gatherer.gathered();
        return resultOk;
    });
}

}  // namespace nvvector

// Gathering into a band only the share of a path that reaches its rows.
//
// A band of an image is painted from the objects that reach its rows, and a
// large object (a region of a million points, a long outline) reaches many
// bands. Each band keeps of its path only what its pixels depend on: a run of
// consecutive points that lies, with the curves between them, wholly beyond
// one side of the band's window (its rows, and the clip's sides where the
// backend allows, grown by what the backend may look at and by the pen's
// width, painter_backend.h) is cut to its first two points, a corner and its
// last two points.
//
// The band's pixels stay those of the whole path. What crosses into the
// window keeps every point, and so does every join and cap a backend makes
// at the ends of a run (where the path comes from or goes into the window),
// since each depends only on its point and the points on either side of it.
// What is left beyond one side adds nothing to the rows: a fill's edges
// there are dropped or clipped onto the window's side, where a chain of them
// counts only by its two ends (its winding), and a pen's outline there stays
// beyond it too. The first two and last two points are taken up to a point
// more than a sixteenth of a device unit away from the run's end (a backend
// may merge points closer than that), and the corner between them keeps a
// path of horizontal and vertical lines so (a rasteriser may paint those
// on a path of its own).
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "host/nvvector/painter_path.h"
#include "host/nvvector/painter_stroke_parts.h"

namespace nvvector {

// A rectangle in drawing units (y up) beyond which runs of points are cut.
struct CutWindow {
    double left;
    double bottom;
    double right;
    double top;
};

// The sides of the window (bits) a point lies beyond.
inline unsigned sidesBeyond(const CutWindow& window, double x, double y) {
    return (x < window.left ? 1u : 0u) | (x > window.right ? 2u : 0u) | (y < window.bottom ? 4u : 0u) |
           (y > window.top ? 8u : 0u);
}

// Counts about how many elements a cut keeps of a path: those within the
// window, and a few for every run beyond it.
class CutEstimate final : public PathSink {
public:
    // A cut to `window`; none: everything is kept.
    explicit CutEstimate(const CutWindow* window)
        : cutting_(window != nullptr), window_(window ? *window : CutWindow{}) {}
    void add(const PathElement& element) override {
        ++elements_;
        if (!cutting_) return;
        const unsigned sides = sidesBeyond(window_, element.x, element.y);
        if (sides == 0)
            ++within_;
        else if (sides != sides_)
            ++runs_;
        sides_ = sides;
    }
    size_t elements() const {
        return cutting_ ? std::min(elements_, within_ + elementsPerRun * (runs_ + 1)) : elements_;
    }

private:
    // About what a run keeps: its first two and last two points, or a curve
    // each, and the corner.
    static constexpr size_t elementsPerRun = 12;
    bool cutting_;
    CutWindow window_;
    unsigned sides_ = 0;
    size_t elements_ = 0;
    size_t within_ = 0;
    size_t runs_ = 0;
};

// Takes an object's path element by element and appends what the band keeps
// of it to a batch's path, counting the batch's stroke parts on the whole
// path as it goes.
class BandCut final : public PathSink {
public:
    // Starts an object whose kept elements go to the end of `out`, the ends
    // of its stroke parts (element counts of `out`) to `partEnds`, counted by
    // `parts` (none: not stroked in parts). Runs beyond `window` are cut
    // (none: everything is kept); `near`, in drawing units, is the distance
    // within which a backend may merge points.
    void begin(std::vector<PathElement>& out, std::vector<size_t>& partEnds, StrokeParts* parts,
               const CutWindow* window, double near);
    void add(const PathElement& element) override;
    // Ends the object: whatever is held back is kept.
    void end();

private:
    // One element, or a curve's three, and the point it starts from.
    struct Group {
        PathElement elements[3];
        uint32_t size;
        bool endsPart;
        double fromX;
        double fromY;
    };

    unsigned sidesOf(double x, double y) const;
    bool far(double x1, double y1, double x2, double y2) const;
    Group& held(size_t i) { return held_[(firstHeld_ + i) % held_.size()]; }
    void segment(const PathElement* elements, uint32_t size);
    void keep(const PathElement* elements, uint32_t size, bool endsPart);
    void hold(const PathElement* elements, uint32_t size, bool endsPart);
    void dropFirstHeld();
    void bridge();
    void endRun();

    std::vector<PathElement>* out_ = nullptr;
    std::vector<size_t>* partEnds_ = nullptr;
    StrokeParts* parts_ = nullptr;
    bool cutting_ = false;
    CutWindow window_ = {};
    double near_ = 0;

    // The current point and the window sides it lies beyond (bits).
    double x_ = 0;
    double y_ = 0;
    unsigned sides_ = 0;
    PathElement curve_[3] = {};
    uint32_t curveHeld_ = 0;

    // The run being cut: the sides all of it lies beyond, where it starts,
    // whether its first two points are kept, the last point kept, what was
    // left out since then, and the groups held back as its last points.
    bool inRun_ = false;
    unsigned runSides_ = 0;
    double runX_ = 0;
    double runY_ = 0;
    bool runStartKept_ = false;
    double keptX_ = 0;
    double keptY_ = 0;
    size_t leftOut_ = 0;
    bool partEndLeftOut_ = false;
    // Groups held back as a run's last points at most; past them the first
    // is kept, so that points crowding within `near` of each other cost
    // nothing more.
    static constexpr size_t mostHeld = 16;
    std::array<Group, mostHeld + 1> held_ = {};
    size_t firstHeld_ = 0;
    size_t heldCount_ = 0;
};

}  // namespace nvvector

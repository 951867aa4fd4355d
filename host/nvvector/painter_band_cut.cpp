#include "host/nvvector/painter_band_cut.h"

#include <cmath>

namespace nvvector {

void BandCut::begin(std::vector<PathElement>& out, std::vector<size_t>& partEnds, StrokeParts* parts,
                    const CutWindow* window, double near) {
    out_ = &out;
    partEnds_ = &partEnds;
    parts_ = parts;
    cutting_ = window != nullptr;
    if (window) window_ = *window;
    near_ = near;
    x_ = y_ = 0;
    sides_ = 0;
    curveHeld_ = 0;
    inRun_ = false;
    heldCount_ = 0;
}

unsigned BandCut::sidesOf(double x, double y) const {
    return cutting_ ? sidesBeyond(window_, x, y) : 0;
}

bool BandCut::far(double x1, double y1, double x2, double y2) const {
    return std::abs(x1 - x2) > near_ || std::abs(y1 - y2) > near_;
}

void BandCut::add(const PathElement& e) {
    switch (e.verb) {
        case PathVerb::moveTo:
        case PathVerb::close: {
            // A run ends with its figure; the close keeps its line back.
            endRun();
            const bool endsPart = parts_ && parts_->add(1);
            keep(&e, 1, endsPart);
            x_ = e.x;
            y_ = e.y;
            sides_ = sidesOf(e.x, e.y);
            return;
        }
        case PathVerb::lineTo:
            segment(&e, 1);
            return;
        case PathVerb::curveTo:
            curve_[curveHeld_++] = e;
            if (curveHeld_ == 3) {
                curveHeld_ = 0;
                segment(curve_, 3);
            }
            return;
    }
}

void BandCut::segment(const PathElement* elements, uint32_t size) {
    const bool endsPart = parts_ && parts_->add(size);
    const PathElement& last = elements[size - 1];
    // The sides all of the segment's points (a curve lies within its
    // control points) lie beyond.
    unsigned sides = sidesOf(last.x, last.y);
    const unsigned lastSides = sides;
    for (uint32_t i = 0; i + 1 < size; ++i) sides &= sidesOf(elements[i].x, elements[i].y);
    if (inRun_ && (runSides_ & sides) == 0) endRun();
    if (!inRun_) {
        if ((sides_ & sides) != 0) {
            inRun_ = true;
            runSides_ = sides_ & sides;
            runX_ = x_;
            runY_ = y_;
            leftOut_ = 0;
            partEndLeftOut_ = false;
        }
        keep(elements, size, endsPart);
        runStartKept_ = inRun_ && far(runX_, runY_, last.x, last.y);
    } else {
        runSides_ &= sides;
        if (!runStartKept_) {
            keep(elements, size, endsPart);
            runStartKept_ = far(runX_, runY_, last.x, last.y);
        } else {
            hold(elements, size, endsPart);
            // Only the groups from the last point that is not within `near`
            // of the run's end are its last points.
            while (heldCount_ >= 2 && far(held(1).fromX, held(1).fromY, last.x, last.y)) dropFirstHeld();
            if (heldCount_ > mostHeld) {
                bridge();
                const Group& first = held(0);
                keep(first.elements, first.size, first.endsPart);
                firstHeld_ = (firstHeld_ + 1) % held_.size();
                --heldCount_;
            }
        }
    }
    x_ = last.x;
    y_ = last.y;
    sides_ = lastSides;
}

void BandCut::keep(const PathElement* elements, uint32_t size, bool endsPart) {
    out_->insert(out_->end(), elements, elements + size);
    if (endsPart) partEnds_->push_back(out_->size());
    keptX_ = elements[size - 1].x;
    keptY_ = elements[size - 1].y;
}

void BandCut::hold(const PathElement* elements, uint32_t size, bool endsPart) {
    Group& group = held(heldCount_++);
    for (uint32_t i = 0; i < size; ++i) group.elements[i] = elements[i];
    group.size = size;
    group.endsPart = endsPart;
    group.fromX = x_;
    group.fromY = y_;
}

void BandCut::dropFirstHeld() {
    leftOut_ += held(0).size;
    partEndLeftOut_ = partEndLeftOut_ || held(0).endsPart;
    firstHeld_ = (firstHeld_ + 1) % held_.size();
    --heldCount_;
}

// Joins the last point kept to the first held back, in place of what was
// left out between them: with what it stood for when that was a single line,
// else through a corner, never with more elements than were left out.
void BandCut::bridge() {
    if (leftOut_ == 0) return;
    // A stroke part that ended in what was left out ends at the last point kept.
    if (partEndLeftOut_) partEnds_->push_back(out_->size());
    const double toX = held(0).fromX;
    const double toY = held(0).fromY;
    const bool sameX = toX == keptX_;
    const bool sameY = toY == keptY_;
    if (leftOut_ > 1 && !sameX && !sameY) out_->push_back({PathVerb::lineTo, toX, keptY_});
    if (!sameX || !sameY) out_->push_back({PathVerb::lineTo, toX, toY});
    keptX_ = toX;
    keptY_ = toY;
    leftOut_ = 0;
    partEndLeftOut_ = false;
}

void BandCut::endRun() {
    if (!inRun_) return;
    inRun_ = false;
    if (heldCount_ == 0) return;
    bridge();
    for (size_t i = 0; i < heldCount_; ++i) keep(held(i).elements, held(i).size, held(i).endsPart);
    heldCount_ = 0;
}

void BandCut::end() { endRun(); }

}  // namespace nvvector

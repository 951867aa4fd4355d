// Paths in drawing units, kept as the painter's path elements, with the box
// around their points.
#pragma once

#include <cstddef>
#include <vector>

#include "host/nvvector/painter_backend.h"

namespace nvvector {

// Takes a path's elements one by one, as they are made.
class PathSink {
public:
    virtual void add(const PathElement& element) = 0;

protected:
    ~PathSink() = default;
};

class PathData {
public:
    // Arcs whose larger radius exceeds `fineRadius` (drawing units) are split
    // into finer Bezier segments, so that large circles stay round. The
    // elements are kept.
    explicit PathData(double fineRadius = 0) : fineRadius_(fineRadius) {}
    // The same, handing every element to `sink` instead of keeping it.
    PathData(double fineRadius, PathSink& sink) : fineRadius_(fineRadius), sink_(&sink), keep_(false) {}
    // The same, keeping only the box, the count and the weight.
    static PathData measuring(double fineRadius) {
        PathData path(fineRadius);
        path.keep_ = false;
        return path;
    }

    void clear();
    bool empty() const { return count_ == 0; }
    // The elements kept (none when they go to a sink or are only measured).
    const std::vector<PathElement>& elements() const { return elements_; }
    std::vector<PathElement>& elements() { return elements_; }
    // The elements made, and their weight in a batch: a point counts two, a
    // curve four, a closing three.
    size_t size() const { return count_; }
    size_t weight() const { return weight_; }

    void moveTo(double x, double y);
    void lineTo(double x, double y);
    void curveTo(double x1, double y1, double x2, double y2, double x3, double y3);
    void close();
    bool hasCurrentPoint() const { return hasCurrent_; }

    // An arc of the ellipse about (cx, cy) whose semi-axes rx and ry are
    // turned by the angle of cosine `c` and sine `s`, from the parameter
    // angle `start` through `sweep` (radians, counter-clockwise when
    // positive). With `connect` a line joins the current point to the arc's
    // start; otherwise the arc starts a sub-path.
    void ellipticArc(double cx, double cy, double rx, double ry, double c, double s, double start, double sweep,
                     bool connect);
    void arc(double cx, double cy, double radius, double start, double sweep, bool connect) {
        ellipticArc(cx, cy, radius, radius, 1, 0, start, sweep, connect);
    }

    // The box around every point given, control points included.
    double minX() const { return minX_; }
    double minY() const { return minY_; }
    double maxX() const { return maxX_; }
    double maxY() const { return maxY_; }

private:
    void point(PathVerb verb, double x, double y) {
        if (count_ == 0) {
            minX_ = maxX_ = x;
            minY_ = maxY_ = y;
        } else {
            minX_ = x < minX_ ? x : minX_;
            maxX_ = x > maxX_ ? x : maxX_;
            minY_ = y < minY_ ? y : minY_;
            maxY_ = y > maxY_ ? y : maxY_;
        }
        put({verb, x, y});
    }
    void put(const PathElement& element) {
        ++count_;
        // A curve's three points weigh four together (see curveTo).
        if (element.verb != PathVerb::curveTo) weight_ += element.verb == PathVerb::close ? 3 : 2;
        if (keep_)
            elements_.push_back(element);
        else if (sink_)
            sink_->add(element);
    }

    std::vector<PathElement> elements_;
    double fineRadius_;
    PathSink* sink_ = nullptr;
    bool keep_ = true;
    size_t count_ = 0;
    size_t weight_ = 0;
    bool hasCurrent_ = false;
    double startX_ = 0;
    double startY_ = 0;
    double minX_ = 0;
    double minY_ = 0;
    double maxX_ = 0;
    double maxY_ = 0;
};

}  // namespace nvvector

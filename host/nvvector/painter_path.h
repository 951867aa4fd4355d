// Paths in drawing units, kept as the painter's path elements, with the box
// around their points.
#pragma once

#include <vector>

#include "host/nvvector/painter_backend.h"

namespace nvvector {

class PathData {
public:
    // Arcs whose larger radius exceeds `fineRadius` (drawing units) are split
    // into finer Bezier segments, so that large circles stay round.
    explicit PathData(double fineRadius = 0) : fineRadius_(fineRadius) {}

    void clear();
    bool empty() const { return elements_.empty(); }
    const std::vector<PathElement>& elements() const { return elements_; }
    std::vector<PathElement>& elements() { return elements_; }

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
    void point(PathVerb verb, double x, double y);

    std::vector<PathElement> elements_;
    double fineRadius_;
    bool hasCurrent_ = false;
    double startX_ = 0;
    double startY_ = 0;
    double minX_ = 0;
    double minY_ = 0;
    double maxX_ = 0;
    double maxY_ = 0;
};

}  // namespace nvvector

#include "host/nvvector/painter_path.h"

#include <algorithm>
#include <cmath>

namespace nvvector {
namespace {

constexpr double pi = 3.14159265358979323846;
// A cubic Bezier strays from a quarter circle by 2.7e-4 of its radius and
// from an eighth by 4.2e-6.
constexpr double coarseSegment = pi / 2;
constexpr double fineSegment = pi / 4;

}  // namespace

void PathData::clear() {
    elements_.clear();
    hasCurrent_ = false;
    count_ = 0;
    weight_ = 0;
}

void PathData::moveTo(double x, double y) {
    point(PathVerb::moveTo, x, y);
    hasCurrent_ = true;
    startX_ = x;
    startY_ = y;
}

void PathData::lineTo(double x, double y) {
    if (!hasCurrent_) {
        moveTo(x, y);
        return;
    }
    point(PathVerb::lineTo, x, y);
}

void PathData::curveTo(double x1, double y1, double x2, double y2, double x3, double y3) {
    if (!hasCurrent_) moveTo(x1, y1);
    weight_ += 4;
    point(PathVerb::curveTo, x1, y1);
    point(PathVerb::curveTo, x2, y2);
    point(PathVerb::curveTo, x3, y3);
}

void PathData::close() {
    if (!hasCurrent_) return;
    // The figure's start becomes the current point.
    put({PathVerb::close, startX_, startY_});
}

void PathData::ellipticArc(double cx, double cy, double rx, double ry, double c, double s, double start, double sweep,
                           bool connect) {
    auto place = [&](double u, double v, double& x, double& y) {
        x = cx + rx * u * c - ry * v * s;
        y = cy + rx * u * s + ry * v * c;
    };
    double ca = std::cos(start), sa = std::sin(start);
    double x, y;
    place(ca, sa, x, y);
    if (connect && hasCurrent_)
        lineTo(x, y);
    else
        moveTo(x, y);
    const double limit = std::max(std::abs(rx), std::abs(ry)) > fineRadius_ ? fineSegment : coarseSegment;
    const int segments = static_cast<int>(std::ceil(std::abs(sweep) / limit));
    if (segments <= 0) return;
    const double step = sweep / segments;
    // The inner control points lie along the tangents at this distance.
    const double handle = 4.0 / 3.0 * std::tan(step / 4);
    const double stepCos = std::cos(step), stepSin = std::sin(step);
    const double endCos = std::cos(start + sweep), endSin = std::sin(start + sweep);
    // Each segment's end turns the last one's by the step; the arc's own end
    // is taken exactly.
    for (int i = 0; i < segments; ++i) {
        const bool last = i + 1 == segments;
        const double cb = last ? endCos : ca * stepCos - sa * stepSin;
        const double sb = last ? endSin : sa * stepCos + ca * stepSin;
        double x1, y1, x2, y2, x3, y3;
        place(ca - handle * sa, sa + handle * ca, x1, y1);
        place(cb + handle * sb, sb - handle * cb, x2, y2);
        place(cb, sb, x3, y3);
        curveTo(x1, y1, x2, y2, x3, y3);
        ca = cb;
        sa = sb;
    }
}

}  // namespace nvvector

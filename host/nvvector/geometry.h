// Plane geometry shared by rotation, extents and paths.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "kernels/nvvector.h"

namespace nvvector {

struct SinCos {
    double sin;
    double cos;
};

// Angles in degrees, counter-clockwise; whole quarter turns are exact.
SinCos sinCosDegrees(double degrees);
void rotateAbout(VectorPoint& point, double cx, double cy, SinCos turn);

// Corners no larger than the box allows: a radius beyond half the shorter
// side would make the sides run backwards.
inline double cornerRadiusOf(const RoundedRectangleRecord& record) {
    return std::min({std::fabs(record.cornerRadius), std::fabs(record.halfWidth), std::fabs(record.halfHeight)});
}

// A star's corners before its carried rotation: tips on the circle of
// |outerRadius| alternate with points on the circle of innerRadius, the first
// tip on the positive X axis. visit(k, x, y) for k from 0.
inline int64_t starCorners(const StarRecord& record) { return record.tips < 1 ? 0 : int64_t{2} * record.tips; }

template <typename Visit>
void forEachStarCorner(const StarRecord& record, Visit&& visit) {
    const int64_t corners = starCorners(record);
    const double outer = std::fabs(record.outerRadius);
    for (int64_t k = 0; k < corners; ++k) {
        const double radius = k % 2 == 0 ? outer : record.innerRadius;
        const SinCos at = sinCosDegrees(180.0 * static_cast<double>(k) / record.tips);
        visit(k, record.centre.x + radius * at.cos, record.centre.y + radius * at.sin);
    }
}

}  // namespace nvvector

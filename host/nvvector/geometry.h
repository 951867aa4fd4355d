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

VectorPoint meanPoint(const VectorPoint* points, int32_t count);
// The centroid of the area the points enclose; their mean when they enclose none.
VectorPoint areaCentroid(const VectorPoint* points, int32_t count);

// Corners no larger than the box allows: a radius beyond half the shorter
// side would make the sides run backwards.
inline double cornerRadiusOf(const RoundedRectangleRecord& record) {
    return std::min({std::fabs(record.cornerRadius), std::fabs(record.halfWidth), std::fabs(record.halfHeight)});
}

}  // namespace nvvector

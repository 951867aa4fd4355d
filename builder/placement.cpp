// Placements: similarities of the plane, their composition and how they map
// points, lengths and arc angles.
#include "builder/placement.h"

#include <cmath>

#include "kernels/portable_math.h"

namespace {

constexpr double radiansPerDegree = 3.14159265358979323846 / 180.0;
constexpr double fullTurn = 360.0;
constexpr double halfTurn = 180.0;
constexpr double quarterTurn = 90.0;

Placement linear(double xx, double xy, double yx, double yy, double scale, double degrees) {
    Placement placement = {};
    placement.xx = xx;
    placement.xy = xy;
    placement.yx = yx;
    placement.yy = yy;
    placement.scale = scale;
    placement.degrees = degrees;
    return placement;
}

// An angle in [0, 360); one that is not finite stays as it is.
double normalisedAngle(double degrees) {
    if (!std::isfinite(degrees)) return degrees;
    double angle = std::fmod(degrees, fullTurn);
    if (angle < 0.0) angle += fullTurn;
    return angle;
}

}  // namespace

Placement identityPlacement() { return linear(1.0, 0.0, 0.0, 1.0, 1.0, 0.0); }

Placement translation(double x, double y) {
    Placement placement = identityPlacement();
    placement.dx = x;
    placement.dy = y;
    return placement;
}

Placement rotation(double degrees) {
    // The quarter turns are exact, so that a shape turned by them keeps its
    // coordinates exactly; fmod is exact too. -0 is no turn.
    const double quarter = normalisedAngle(degrees);
    if (quarter == 0.0) return linear(1.0, 0.0, 0.0, 1.0, 1.0, degrees);
    if (quarter == quarterTurn) return linear(0.0, -1.0, 1.0, 0.0, 1.0, degrees);
    if (quarter == halfTurn) return linear(-1.0, 0.0, 0.0, -1.0, 1.0, degrees);
    if (quarter == fullTurn - quarterTurn) return linear(0.0, 1.0, -1.0, 0.0, 1.0, degrees);
    const portable::SinCos turn = portable::sinCos(degrees * radiansPerDegree);
    return linear(turn.cos, -turn.sin, turn.sin, turn.cos, 1.0, degrees);
}

Placement scaling(double factor) { return linear(factor, 0.0, 0.0, factor, std::fabs(factor), factor < 0.0 ? halfTurn : 0.0); }

Placement mirroring(bool mirrorX, bool mirrorY) {
    const double xx = mirrorX ? -1.0 : 1.0;
    const double yy = mirrorY ? -1.0 : 1.0;
    // A mirror about the X axis is one about the Y axis turned a half turn.
    return linear(xx, 0.0, 0.0, yy, 1.0, mirrorY ? halfTurn : 0.0);
}

Placement transformPlacement(const ApertureTransform* transform) {
    const Placement mirror = mirroring(transform->mirrorX != 0, transform->mirrorY != 0);
    const Placement turn = rotation(transform->degrees);
    const Placement size = scaling(transform->scale);
    const Placement turned = compose(&turn, &mirror);
    return compose(&size, &turned);
}

Placement compose(const Placement* outer, const Placement* inner) {
    const Placement& a = *outer;
    const Placement& b = *inner;
    Placement placement = linear(a.xx * b.xx + a.xy * b.yx, a.xx * b.xy + a.xy * b.yy, a.yx * b.xx + a.yy * b.yx,
                                 a.yx * b.xy + a.yy * b.yy, a.scale * b.scale,
                                 a.degrees + (isMirrored(outer) ? -b.degrees : b.degrees));
    // An inner placement without a shift keeps the outer's exactly.
    if (b.dx == 0.0 && b.dy == 0.0) {
        placement.dx = a.dx;
        placement.dy = a.dy;
    } else {
        const PlanePoint shift = mapPoint(outer, b.dx, b.dy);
        placement.dx = shift.x;
        placement.dy = shift.y;
    }
    return placement;
}

bool isMirrored(const Placement* placement) {
    return placement->xx * placement->yy - placement->xy * placement->yx < 0.0;
}

bool isTranslation(const Placement* placement) {
    return placement->xx == 1.0 && placement->xy == 0.0 && placement->yx == 0.0 && placement->yy == 1.0;
}

PlanePoint mapPoint(const Placement* placement, double x, double y) {
    if (x == 0.0 && y == 0.0) return PlanePoint{placement->dx, placement->dy};
    return PlanePoint{placement->dx + (placement->xx * x + placement->xy * y),
                      placement->dy + (placement->yx * x + placement->yy * y)};
}

double mapDistance(const Placement* placement, double length) { return length * placement->scale; }

double mapArcStart(const Placement* placement, double start, double sweep) {
    // A mirror takes the direction a to 180 - a, so the arc's far end becomes its start.
    if (isMirrored(placement)) return normalisedAngle(placement->degrees + halfTurn - (start + sweep));
    if (placement->degrees == 0.0) return start;
    return normalisedAngle(start + placement->degrees);
}

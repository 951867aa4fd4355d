// Circular arcs of G02/G03 statements and of the thermal primitive, and arcs
// of region contours as straight pieces.
#include <cmath>

#include "builder/builder.h"
#include "builder/shapes.h"
#include "kernels/result_codes.h"
#include "kernels/portable_math.h"

namespace {

// 180 divided by the single-precision value of pi; stored drawings carry the
// angles this factor gives.
constexpr double degreesPerRadian = 57.29577791868205;
constexpr double fullTurn = 360.0;
constexpr double halfTurn = 180.0;
constexpr double quarterTurn = 90.0;

// The angle of (x, y) around the centre in degrees, in [0, 360). Quadrants are
// tested in a fixed order, so points on the axes fall in the first that holds.
double angleAround(double x, double y, double centreX, double centreY) {
    const double base =
        x == centreX ? quarterTurn : portable::atan(std::fabs((y - centreY) / (x - centreX))) * degreesPerRadian;
    if (x >= centreX && y >= centreY) return base;
    if (x < centreX && y >= centreY) return halfTurn - base;
    if (x <= centreX && y < centreY) return halfTurn + base;
    if (x > centreX && y < centreY) return fullTurn - base;
    // Only a NaN coordinate falls in no quadrant; its angle stays as computed.
    return base;
}

}  // namespace

int32_t drawArc(DrawingRecord* drawing, GraphicsState* graphics, double startX, double endX, double startY,
                double endY, double centreX, double centreY, double rotation, int32_t widthA, int32_t widthB,
                int32_t inRegion) {
    if (startX == centreX && startY == centreY) return resultStopped;
    const double dx = endX - centreX;
    const double dy = endY - centreY;
    const double radius = std::sqrt(dx * dx + dy * dy);
    const double startAngle = angleAround(startX, startY, centreX, centreY);
    const double endAngle = angleAround(endX, endY, centreX, centreY);
    // The object is always described counter-clockwise from its start angle.
    double start = startAngle;
    double sweep = endAngle - startAngle;
    if (graphics->clockwise == 1) {
        start = endAngle;
        sweep = startAngle - endAngle;
    }
    if (sweep <= 0.0) sweep += fullTurn;
    if (graphics->singleQuadrant == 1 && sweep > halfTurn) sweep = fullTurn - sweep;
    graphics->drawnSomething = 1;
    const int32_t flag = darkFlag(graphics->operation, graphics->layerPolarity, graphics->imagePolarity);
    if (graphics->emitObjects != 1) return resultOk;
    // A region's arcs go into its contour (addArcToContour); a caller that
    // still asks for one inside a region gets the filled chord.
    if (inRegion == 1) return addChord(drawing, centreX, centreY, radius, start, sweep, flag);
    return addArc(drawing, centreX, centreY, radius, start, sweep, rotation, widthA, widthB, flag);
}

namespace {

constexpr double pi = 3.14159265358979323846;
constexpr double twoPi = 2.0 * pi;
// More pieces than any real board needs; an absurd radius against a fine
// resolution is held to this many, a little beyond the tolerance.
constexpr int32_t maxContourPieces = 1 << 16;

// How many straight pieces keep every point of an arc of this radius and
// sweep (radians) within tolerance of its chords: a chord over the angle a
// lies r (1 - cos(a / 2)) from the arc at most. A tenth is kept in hand for
// an arc whose end radius differs a little from its start's. In a coarse
// format a thousandth of the radius, finer than the format, keeps the arc
// round at any size it is painted.
int32_t contourPieces(double radius, double sweep, double tolerance) {
    if (!(radius > 0.0) || !(sweep > 0.0) || !std::isfinite(radius) || !std::isfinite(sweep)) return 1;
    const double roundness = radius * 1e-3;
    if (!(tolerance > 0.0) || !std::isfinite(tolerance) || tolerance > roundness) tolerance = roundness;
    double widest = pi * 0.5;
    if (tolerance < radius) {
        const double chordAngle = 2.0 * std::acos(1.0 - tolerance * 0.9 / radius);
        if (chordAngle < widest) widest = chordAngle;
    }
    const double pieces = std::ceil(sweep / widest);
    if (!(pieces < maxContourPieces)) return maxContourPieces;
    return pieces < 1.0 ? 1 : static_cast<int32_t>(pieces);
}

}  // namespace

int32_t addArcToContour(RegionBuffer* region, GraphicsState* graphics, double centreX, double centreY,
                        double tolerance) {
    if (region->contourOpen == 0) {
        const int32_t opened = openContour(region, graphics);
        if (opened != resultOk) return opened;
        region->count = 1;  // the start point; the arc's points follow
        region->contourOpen = 1;
    }
    const double startX = graphics->previousX - centreX;
    const double startY = graphics->previousY - centreY;
    const double endX = graphics->currentX - centreX;
    const double endY = graphics->currentY - centreY;
    const double startAngle = portable::atan2(startY, startX);
    const double startRadius = portable::hypot(startX, startY);
    const double endRadius = portable::hypot(endX, endY);
    // The same turn as the arc object's: an end on the start is a full circle,
    // and single-quadrant mode folds a sweep beyond a half turn back.
    double direction = graphics->clockwise == 1 ? -1.0 : 1.0;
    double sweep = direction * (portable::atan2(endY, endX) - startAngle);
    while (sweep <= 0.0) sweep += twoPi;
    while (sweep > twoPi) sweep -= twoPi;
    if (graphics->singleQuadrant == 1 && sweep > pi) {
        sweep = twoPi - sweep;
        direction = -direction;
    }
    if (startRadius == 0.0 && endRadius == 0.0) sweep = 0.0;
    const double radius = startRadius > endRadius ? startRadius : endRadius;
    const int32_t pieces = contourPieces(radius, sweep, tolerance);
    // The radius runs from the start's to the end's, so the contour meets both
    // points of the statement exactly.
    for (int32_t k = 1; k < pieces; ++k) {
        const double t = static_cast<double>(k) / pieces;
        const double angle = startAngle + direction * sweep * t;
        const double r = startRadius + (endRadius - startRadius) * t;
        const portable::SinCos turn = portable::sinCos(angle);
        const int32_t added = appendContourPoint(region, centreX + r * turn.cos, centreY + r * turn.sin);
        if (added != resultOk) return added;
    }
    return appendContourPoint(region, graphics->currentX, graphics->currentY);
}

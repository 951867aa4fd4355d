// Circular arcs of G02/G03 statements and of the thermal primitive.
#include <cmath>

#include "builder/builder.h"
#include "filter/result_codes.h"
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
    // In a region the contour takes the arc's end point as a straight edge and
    // the chord fills the segment between that edge and the arc.
    if (inRegion == 1) return addChord(drawing, centreX, centreY, radius, start, sweep, flag);
    return addArc(drawing, centreX, centreY, radius, start, sweep, rotation, widthA, widthB, flag);
}

// Arcs whose end lies off the circle through their start: the format asks
// for equal radii, and a file that breaks it is drawn as gerbv draws it.
// Measured on gerbv 2.9 with arcs of radii 1 and 2 about the origin:
// - a stroke in multi-quadrant mode runs on the start's circle, from the
//   start's angle to the end's (strokeArc takes the start's radius);
// - a stroke in single-quadrant mode is a quarter ellipse about the centre,
//   whose X semi-axis is the distance of the end lying nearer the X axis
//   (the larger |cos| of its angle) and whose Y semi-axis is the other end's,
//   each point at its true angle: from (1, 0) to (0, 2) it passes through
//   neither end's neighbourhood of the circle but reaches (0, 2);
// - a region contour, in either mode, follows the start's circle to the
//   end's angle and goes on from that point, leaving the statement's end
//   point out (see addContourArc).
#include <cmath>

#include "builder/budget.h"
#include "builder/extents.h"
#include "builder/flattening.h"
#include "builder/shapes.h"
#include "kernels/portable_math.h"
#include "kernels/result_codes.h"

namespace {

// 180 divided by the single-precision value of pi: arcAngles' degrees.
constexpr double degreesPerRadian = 57.29577791868205;

double distance(double x, double y) { return portable::hypot(x, y); }

}  // namespace

bool endOffCircle(const BuildState* builder, const Operation* arc) {
    const double startRadius = distance(arc->from.x - arc->centre.x, arc->from.y - arc->centre.y);
    const double endRadius = distance(arc->to.x - arc->centre.x, arc->to.y - arc->centre.y);
    return std::fabs(startRadius - endRadius) > builder->resolution;
}

int32_t strokeEllipticalArc(BuildState* builder, const Operation* arc, const ArcAngles* angles,
                            const StrokePen* pen) {
    const double cx = arc->centre.x;
    const double cy = arc->centre.y;
    const double startX = arc->from.x - cx;
    const double startY = arc->from.y - cy;
    const double endX = arc->to.x - cx;
    const double endY = arc->to.y - cy;
    const double startRadius = distance(startX, startY);
    const double endRadius = distance(endX, endY);
    // |cos| of each end's angle, compared without dividing by the radii.
    const bool startNearerX = std::fabs(startX) * endRadius >= std::fabs(endX) * startRadius;
    const double semiX = startNearerX ? startRadius : endRadius;
    const double semiY = startNearerX ? endRadius : startRadius;
    const double from = angles->start / degreesPerRadian;
    const double sweep = angles->sweep / degreesPerRadian;
    const double larger = semiX > semiY ? semiX : semiY;
    const int32_t pieces = arcPieces(larger, sweep, roundTolerance(builder->resolution, larger));
    // A description is charged for every piece, as a load is (what a stroke
    // of the pen costs), and needs only the first to know that the arc draws.
    const int32_t drawnPieces = builder->emitObjects == 1 ? pieces : 1;
    const int32_t charged = chargeBudget(builder, (pieces - drawnPieces) * strokeUnits(pen));
    if (charged != resultOk) return charged;
    // The pieces' ends lie on the quarter ellipse, within the box of its ends
    // (as the first and the last piece reach them) and of where it passes the
    // axes: a description, which strokes only the first piece, measures that
    // box as a load of all its pieces does.
    if (measuresExtents(builder)) {
        BuildExtents ellipse = {};
        extendBoxByArcAxes(&ellipse, cx, cy, semiX, semiY, from, sweep);
        const portable::SinCos first = portable::sinCos(from);
        const portable::SinCos last = portable::sinCos(from + sweep * pieces / pieces);
        extendBox(&ellipse, cx + semiX * first.cos, cy + semiY * first.sin);
        extendBox(&ellipse, cx + semiX * last.cos, cy + semiY * last.sin);
        extendByBoxAround(builder, &ellipse, strokeMargin(pen));
    }
    Operation piece = *arc;
    piece.kind = operationDraw;
    portable::SinCos turn = portable::sinCos(from);
    piece.to = PlanePoint{cx + semiX * turn.cos, cy + semiY * turn.sin};
    for (int32_t k = 1; k <= drawnPieces; ++k) {
        piece.from = piece.to;
        turn = portable::sinCos(from + sweep * k / pieces);
        piece.to = PlanePoint{cx + semiX * turn.cos, cy + semiY * turn.sin};
        const int32_t drawn = strokeWithPen(builder, &piece, pen);
        if (drawn != resultOk) return drawn;
    }
    return resultOk;
}

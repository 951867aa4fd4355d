// Strokes: what a draw or an arc outside a region becomes with its aperture.
// Every pen width is worked out here in inches from the aperture's sizes; the
// kernel's pens hold whole inches (makePen). A round stroke whose width a pen
// holds exactly (penHoldsWidth) is a line or arc of that pen; any other is one
// filled polygon, the outline of kernels/stroke_outline.h, which the writer
// and the vector kernel recognise as the stroke it is.
#include <cmath>
#include <cstring>

#include "builder/block_size.h"
#include "builder/budget.h"
#include "builder/extents.h"
#include "builder/flattening.h"
#include "builder/shapes.h"
#include "kernels/nvimage.h"
#include "kernels/portable_math.h"
#include "kernels/result_codes.h"
#include "kernels/stroke_outline.h"

namespace {

constexpr double noWidth = 0.0;         // a draw without aperture: a hairline
constexpr double pi = 3.14159265358979323846;
constexpr double fullTurnDegrees = 360.0;
// Degrees to radians, as the painter turns an arc object's degrees: arcAngles'
// quarter turns are whole degrees, and the rest lies within 3e-8 of its own
// size of the true angle.
constexpr double radiansPerDegree = pi / 180.0;
// Pieces per round end at most. A file's resolution asks for more only
// where they would not show: a 4.6 format (1 nm) asks for hundreds on any
// real pen, and 16 keep the outline within 0.5 % of the pen's half width.
constexpr int32_t maxRoundEndPieces = 16;
// Pieces along a full turn of a stroke's arc at most, fewer than the
// flattening's own most (maxPiecesPerTurn), since a host's kernel keeps every
// point of every stroke: within 0.008 % of the outer radius.
constexpr int32_t maxTurnPieces = 256;
// A stroke's arc is recomputed from its outline's anchors; where its shape
// (a sweep of hardly any angle) does not survive that, the stroke is straight.
constexpr double arcAgreement = 1e-9;
constexpr int32_t hullCorners = 8;

// An aperture size in inches.
double inches(const ApertureShape* aperture, double size) { return size / aperture->unitsPerInch; }

// The pen a standard aperture strokes with: C and P their size, O its X size
// (gerbv draws obround strokes so), R its X size (on an arc, as gerbv draws
// it; a straight draw sweeps the rectangle). The widths are the pen's in
// inches, the drawing's unit, A and B. False when it lacks the sizes, or
// strokes nothing (lower-case r, letters of no standard shape).
bool roundPen(const ApertureShape* aperture, double* widthA, double* widthB) {
    const double* m = aperture->modifiers;
    const int32_t held = heldModifiers(aperture);
    switch (aperture->shape) {
    case 'C':
    case 'c':
    case 'P':
    case 'p':
    case 'R':
        if (held < 1) return false;
        *widthA = inches(aperture, m[0]);
        *widthB = *widthA;
        return true;
    case 'O':
    case 'o':
        if (held < 2) return false;
        *widthA = inches(aperture, m[0]);
        *widthB = inches(aperture, m[1]);
        return true;
    default:
        return false;
    }
}

bool samePoint(PlanePoint a, PlanePoint b) { return a.x == b.x && a.y == b.y; }

// Pieces per round end: the flattening's tolerance is at most a thousandth
// of the pen's half width (roundTolerance), which asks 37 pieces of a half
// turn, so every round end has the most; the test of the stroke rules sees
// that the flattening still asks as many.
constexpr int32_t roundEndPieces = maxRoundEndPieces;
// What a straight stroke's outline is charged: its points and its polygon.
constexpr int32_t segmentOutlineUnits = stroke_outline::segmentPointCount(roundEndPieces) + 1;

// Pieces along a stroke's arc of the outer radius and sweep (radians); even
// on a full turn.
int32_t strokeArcPieces(const BuildState* builder, double outerRadius, double sweep, bool fullTurn) {
    int32_t pieces = arcPieces(outerRadius, sweep, roundTolerance(builder->resolution, outerRadius));
    const double turnShare = std::ceil(maxTurnPieces * sweep / (2.0 * pi));
    const int32_t most = turnShare < 1.0 ? 1 : static_cast<int32_t>(turnShare);
    if (pieces > most) pieces = most;
    if (fullTurn) pieces += pieces % 2;
    return fullTurn && pieces < 2 ? 2 : pieces;
}

// A draw of no length: the pen's dot, a filled circle of its size.
int32_t strokeDot(BuildState* builder, PlanePoint at, double size) {
    if (const int32_t charged = chargeBudget(builder, 1); charged != resultOk) return charged;
    builder->drawnSomething = 1;
    extendByCircle(builder, at.x, at.y, size * 0.5);
    if (builder->emitObjects != 1) return resultOk;
    return addCircle(builder->drawing, at.x, at.y, size * 0.5, shapeFlag(builder, exposedByDraw));
}

// The filled outline of a round pen along the segment, whose ends differ.
int32_t strokeOutlineSegment(BuildState* builder, PlanePoint from, PlanePoint to, double halfWidth) {
    if (const int32_t charged = chargeBudget(builder, segmentOutlineUnits); charged != resultOk) return charged;
    builder->drawnSomething = 1;
    // The kernel measures the outline as the stroke its anchors stand for,
    // this segment grown by the half width (to the last bits of the anchors'
    // rounding), which a description measures without making the outline.
    extendBySegment(builder, from.x, from.y, to.x, to.y, halfWidth);
    if (builder->emitObjects != 1) return resultOk;
    const int32_t pieces = roundEndPieces;
    const stroke_outline::SegmentOutline outline =
        stroke_outline::segmentOutline({from.x, from.y}, {to.x, to.y}, halfWidth, pieces);
    VectorPoint points[stroke_outline::segmentPointCount(stroke_outline::maxCapPieces)];
    if (!stroke_outline::writeSegmentOutline(outline, points)) return resultStopped;
    return addPolygon(builder->drawing, points, stroke_outline::segmentPointCount(pieces),
                      shapeFlag(builder, exposedByDraw));
}

stroke_outline::Point direction(double degrees) {
    const portable::SinCos turn = portable::sinCos(degrees * radiansPerDegree);
    return {turn.cos, turn.sin};
}

// The filled outline of a round pen along the arc of the angles (degrees,
// as arcAngles gives them).
int32_t strokeOutlineArc(BuildState* builder, PlanePoint centre, const ArcAngles& arc, double halfWidth) {
    const stroke_outline::Point start = direction(arc.start);
    const stroke_outline::Point end = direction(arc.start + arc.sweep);
    const PlanePoint from = {centre.x + arc.radius * start.x, centre.y + arc.radius * start.y};
    const PlanePoint to = {centre.x + arc.radius * end.x, centre.y + arc.radius * end.y};
    // An arc of no sweep or no radius is its pen's dot.
    if (!(arc.sweep > 0.0) || !(arc.radius > 0.0)) return strokeDot(builder, from, halfWidth * 2.0);
    const bool fullTurn = arc.sweep >= fullTurnDegrees;
    const double sweep = fullTurn ? 2.0 * pi : arc.sweep * radiansPerDegree;
    const int32_t capPieces = fullTurn ? 1 : roundEndPieces;
    const int32_t arcPieceCount = strokeArcPieces(builder, arc.radius + halfWidth, sweep, fullTurn);
    const stroke_outline::ArcOutline outline = stroke_outline::arcOutline(
        {centre.x, centre.y}, arc.radius, halfWidth, start, end, fullTurn, capPieces, arcPieceCount);
    stroke_outline::ArcStroke made = {};
    const double reach = arc.radius + halfWidth;
    if (!stroke_outline::arcStroke(outline, &made) || !(std::fabs(made.radius - arc.radius) <= arcAgreement * reach) ||
        !(std::fabs(made.sweep - sweep) <= arcAgreement * 2.0 * pi)) {
        if (samePoint(from, to)) return strokeDot(builder, from, halfWidth * 2.0);
        return strokeOutlineSegment(builder, from, to, halfWidth);
    }
    const int32_t count = stroke_outline::arcPointCount(capPieces, arcPieceCount);
    if (const int32_t charged = chargeBudget(builder, int64_t{count} + 1); charged != resultOk) return charged;
    builder->drawnSomething = 1;
    extendByArcOutline(builder, &made);
    if (builder->emitObjects != 1) return resultOk;
    const uint32_t bytes = blockBytes(count, pointBytes);
    auto* points = static_cast<VectorPoint*>(krnAlloc(bytes));
    if (points == nullptr) return resultOutOfMemory;
    const bool written = stroke_outline::writeArcOutline(outline, points);
    const int32_t flag = shapeFlag(builder, exposedByDraw);
    // Anchors the construction takes (all that arcStroke accepted) always
    // make an outline; should any not, the arc keeps the pen it had.
    const int32_t result = written ? addPolygon(builder->drawing, points, count, flag)
                                   : addArc(builder->drawing, centre.x, centre.y, arc.radius, arc.start, arc.sweep,
                                            halfWidth * 2.0, halfWidth * 2.0, flag);
    krnFree(points);
    return result;
}

// An arc drawn with a rectangle aperture, as gerbv draws it: the annular
// sector of the rectangle's X size, its ends square, each reaching half that
// size on beyond the arc's end along its tangent. Counter-clockwise: the
// outer arc from the start, the end's square, the inner arc back, the
// start's square. Its extents are the outer arc's box and the squares'
// corners, which hold the pieces.
int32_t strokeSquareEndedArc(BuildState* builder, PlanePoint centre, const ArcAngles& arc, double halfWidth) {
    const double sweep = arc.sweep * radiansPerDegree;
    const double outer = arc.radius + halfWidth;
    const double inner = arc.radius - halfWidth;
    const int32_t pieces = strokeArcPieces(builder, outer, sweep, false);
    const int32_t count = 2 * (pieces + 1) + 4;
    if (const int32_t charged = chargeBudget(builder, int64_t{count} + 1); charged != resultOk) return charged;
    builder->drawnSomething = 1;
    if (!placesShapes(builder)) return resultOk;
    const stroke_outline::Point start = direction(arc.start);
    const stroke_outline::Point end = direction(arc.start + arc.sweep);
    const auto at = [&](stroke_outline::Point along, double radius, double tangent) {
        // The point at the radius along the direction, moved along the
        // counter-clockwise tangent there.
        VectorPoint point = {};
        point.x = centre.x + radius * along.x - tangent * along.y;
        point.y = centre.y + radius * along.y + tangent * along.x;
        return point;
    };
    const VectorPoint corners[4] = {at(end, outer, halfWidth), at(end, inner, halfWidth), at(start, inner, -halfWidth),
                                    at(start, outer, -halfWidth)};
    if (measuresExtents(builder)) {
        BuildExtents box = {};
        extendBoxByArcAxes(&box, centre.x, centre.y, outer, outer, arc.start * radiansPerDegree, sweep);
        for (const VectorPoint& corner : corners) extendBox(&box, corner.x, corner.y);
        extendByBoxAround(builder, &box, 0.0);
    }
    if (builder->emitObjects != 1) return resultOk;
    const uint32_t bytes = blockBytes(count, pointBytes);
    auto* points = static_cast<VectorPoint*>(krnAlloc(bytes));
    if (points == nullptr) return resultOutOfMemory;
    // Each arc's directions by one turn a piece from its first, the last
    // one the arc's end itself.
    const portable::SinCos step = portable::sinCos(sweep / pieces);
    stroke_outline::Point along = start;
    for (int32_t k = 0; k <= pieces; ++k) {
        const stroke_outline::Point d = k == pieces ? end : along;
        points[k] = at(d, outer, 0.0);
        points[2 * pieces + 3 - k] = at(d, inner, 0.0);
        along = {along.x * step.cos - along.y * step.sin, along.x * step.sin + along.y * step.cos};
    }
    // Between the arcs the end's square, after them the start's.
    points[pieces + 1] = corners[0];
    points[pieces + 2] = corners[1];
    points[2 * pieces + 4] = corners[2];
    points[2 * pieces + 5] = corners[3];
    const int32_t result = addPolygon(builder->drawing, points, count, shapeFlag(builder, exposedByDraw));
    krnFree(points);
    return result;
}

// The turn (and mirror) a rectangle aperture's stroke takes from the
// build's placement and aperture transform: their matrix without its scale,
// which the aperture's sizes already carry.
struct RectangleTurn {
    double xx, xy;
    double yx, yy;
};

RectangleTurn rectangleTurn(const BuildState* builder) {
    if (isIdentity(&builder->placement) && isIdentity(&builder->apertureTransform)) return {1.0, 0.0, 0.0, 1.0};
    const Placement p = compose(&builder->placement, &builder->apertureTransform);
    if (!(p.scale > 0.0)) return {1.0, 0.0, 0.0, 1.0};
    return {p.xx / p.scale, p.xy / p.scale, p.yx / p.scale, p.yy / p.scale};
}

// The convex hull, counter-clockwise, of a rectangle of the sizes centred on
// both ends of the draw, turned as the aperture is: the ground it sweeps,
// four corners for a draw along its sides or of no length, six for any
// other. Returns the corners' count.
int32_t rectangleStrokeHull(const Operation* draw, const RectangleTurn& turn, double width, double height,
                            VectorPoint* hull) {
    const double hx = width * 0.5;
    const double hy = height * 0.5;
    PlanePoint corners[hullCorners];
    int32_t k = 0;
    for (const PlanePoint end : {draw->from, draw->to}) {
        for (const PlanePoint corner : {PlanePoint{-hx, -hy}, PlanePoint{hx, -hy}, PlanePoint{hx, hy}, PlanePoint{-hx, hy}})
            corners[k++] = {end.x + (turn.xx * corner.x + turn.xy * corner.y),
                            end.y + (turn.yx * corner.x + turn.yy * corner.y)};
    }
    // Monotone chain: sorted by x then y, the lower and then the upper chain,
    // dropping corners on a straight side.
    for (int32_t i = 1; i < hullCorners; ++i) {
        const PlanePoint p = corners[i];
        int32_t j = i - 1;
        while (j >= 0 && (corners[j].x > p.x || (corners[j].x == p.x && corners[j].y > p.y))) {
            corners[j + 1] = corners[j];
            --j;
        }
        corners[j + 1] = p;
    }
    const auto turnsLeft = [](PlanePoint o, PlanePoint a, PlanePoint b) {
        return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x) > 0.0;
    };
    PlanePoint chain[2 * hullCorners];
    int32_t n = 0;
    for (int32_t i = 0; i < hullCorners; ++i) {
        while (n >= 2 && !turnsLeft(chain[n - 2], chain[n - 1], corners[i])) --n;
        chain[n++] = corners[i];
    }
    const int32_t lower = n + 1;
    for (int32_t i = hullCorners - 2; i >= 0; --i) {
        while (n >= lower && !turnsLeft(chain[n - 2], chain[n - 1], corners[i])) --n;
        chain[n++] = corners[i];
    }
    const int32_t count = n - 1;  // the last is the first again
    for (int32_t i = 0; i < count; ++i) {
        hull[i] = VectorPoint{};
        hull[i].x = chain[i].x;
        hull[i].y = chain[i].y;
    }
    return count;
}

// A rectangle stroke is the filled ground the rectangle sweeps, in the colour
// of a draw.
int32_t strokeRectangle(BuildState* builder, const Operation* draw, double width, double height) {
    VectorPoint hull[hullCorners];
    const int32_t count = rectangleStrokeHull(draw, rectangleTurn(builder), width, height, hull);
    if (count < 3) return resultStopped;
    if (const int32_t charged = chargeBudget(builder, int64_t{count} + 1); charged != resultOk) return charged;
    builder->drawnSomething = 1;
    extendByPoints(builder, hull, count);
    if (builder->emitObjects != 1) return resultOk;
    return addPolygon(builder->drawing, hull, count, shapeFlag(builder, exposedByDraw));
}

}  // namespace

int32_t strokeLine(BuildState* builder, const Operation* draw, double widthA, double widthB, int32_t exposure) {
    const int32_t flag = shapeFlag(builder, exposure);
    if (const int32_t charged = chargeBudget(builder, 1); charged != resultOk) return charged;
    builder->drawnSomething = 1;
    extendByLine(builder, draw->from.x, draw->from.y, draw->to.x, draw->to.y, widthA);
    if (builder->emitObjects != 1) return resultOk;
    return addLine(builder->drawing, draw->from.x, draw->from.y, draw->to.x, draw->to.y, widthA, widthB, flag);
}

int32_t strokeWithPen(BuildState* builder, const Operation* draw, const StrokePen* pen) {
    if (!pen->round) return strokeLine(builder, draw, pen->widthA, pen->widthB, exposedByDraw);
    if (samePoint(draw->from, draw->to)) return strokeDot(builder, draw->to, pen->widthA);
    if (penHoldsWidth(pen->widthA)) return strokeLine(builder, draw, pen->widthA, pen->widthB, exposedByDraw);
    return strokeOutlineSegment(builder, draw->from, draw->to, pen->widthA * 0.5);
}

double strokeMargin(const StrokePen* pen) {
    return pen->round && !penHoldsWidth(pen->widthA) ? std::fabs(pen->widthA) * 0.5 : penMargin(pen->widthA);
}

int64_t strokeUnits(const StrokePen* pen) {
    return pen->round && !penHoldsWidth(pen->widthA) ? segmentOutlineUnits : 1;
}

// A stroke reads m0 (and m1 for O and R); an aperture that lacks the sizes its
// stroke reads draws nothing, as its flash does.
int32_t strokeSegment(BuildState* builder, const Operation* draw) {
    const ApertureShape* aperture = draw->aperture;
    if (aperture == nullptr) return strokeLine(builder, draw, noWidth, noWidth, exposedByDraw);
    if (aperture->shape == 0) {
        if (aperture->instance == nullptr) return resultOk;
        return strokeMacroAperture(builder, aperture, draw);
    }
    if (aperture->shape == 'R') {
        const int32_t held = heldModifiers(aperture);
        if (held < 1) return resultOk;
        const double* m = aperture->modifiers;
        return strokeRectangle(builder, draw, inches(aperture, m[0]), inches(aperture, held >= 2 ? m[1] : m[0]));
    }
    StrokePen pen = {noWidth, noWidth, true};
    if (!roundPen(aperture, &pen.widthA, &pen.widthB)) return resultOk;
    return strokeWithPen(builder, draw, &pen);
}

// An arc is one arc object, drawn with the pen its aperture strokes with (a
// hairline without aperture), or the outline of a round pen along it where
// the pen cannot hold that width. An aperture that strokes nothing along a
// straight draw strokes nothing along an arc either.
int32_t strokeArc(BuildState* builder, const Operation* arc) {
    const ApertureShape* aperture = arc->aperture;
    StrokePen pen = {noWidth, noWidth, false};
    if (aperture != nullptr) {
        bool found = false;
        if (aperture->shape != 0) {
            found = roundPen(aperture, &pen.widthA, &pen.widthB);
            pen.round = true;
        } else if (aperture->instance != nullptr) {
            const int32_t walked = macroArcPen(builder, aperture, &pen.widthA, &pen.widthB, &found);
            if (walked != resultOk) return walked;
        }
        if (!found) return resultOk;
    }
    ArcAngles angles = {};
    if (!arcAngles(arc, &angles)) return resultStopped;
    if (arc->singleQuadrant == 1 && endOffCircle(builder, arc)) return strokeEllipticalArc(builder, arc, &angles, &pen);
    if (pen.round && !penHoldsWidth(pen.widthA)) {
        // A rectangle's square ends, where its arc is part of a turn and
        // lies outside the inner edge.
        const double halfWidth = pen.widthA * 0.5;
        if (aperture->shape == 'R' && angles.sweep < fullTurnDegrees && angles.sweep > 0.0 && halfWidth < angles.radius)
            return strokeSquareEndedArc(builder, arc->centre, angles, halfWidth);
        return strokeOutlineArc(builder, arc->centre, angles, halfWidth);
    }
    if (const int32_t charged = chargeBudget(builder, 1); charged != resultOk) return charged;
    builder->drawnSomething = 1;
    const int32_t flag = shapeFlag(builder, exposedByDraw);
    extendByArc(builder, arc->centre.x, arc->centre.y, angles.radius, angles.start, angles.sweep, pen.widthA);
    if (builder->emitObjects != 1) return resultOk;
    return addArc(builder->drawing, arc->centre.x, arc->centre.y, angles.radius, angles.start, angles.sweep,
                  pen.widthA, pen.widthB, flag);
}

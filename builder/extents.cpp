// The build's extents, object by object as the vector kernel measures them.
#include "builder/extents.h"

#include <cmath>

#include "builder/builder.h"
#include "builder/shapes.h"
#include "kernels/portable_math.h"
#include "kernels/result_codes.h"

namespace {

constexpr double pi = 3.14159265358979323846;
constexpr double radiansPerDegree = pi / 180.0;
// Radians to degrees as the kernel turns a recognised arc stroke's angles.
constexpr double degreesPerRadian = 180.0 / pi;
constexpr double quarterTurnDegrees = 90.0;
constexpr double fullTurnDegrees = 360.0;
constexpr double quarterTurn = pi * 0.5;
constexpr double twoPi = 2.0 * pi;
constexpr double noWidth = 0.0;
constexpr int32_t spanFlag = 1;

struct SinCos {
    double sin;
    double cos;
};

// The sine and cosine of an angle in degrees as the kernel takes them:
// quarter turns exactly, other angles through the portable functions.
SinCos sinCosDegrees(double degrees) {
    if (degrees == 0.0) return {0.0, 1.0};
    const double turns = degrees / quarterTurnDegrees;
    if (std::isfinite(turns) && turns == std::floor(turns)) {
        switch (static_cast<int32_t>(std::fmod(turns, 4.0) + 4.0) % 4) {
        case 0: return {0.0, 1.0};
        case 1: return {1.0, 0.0};
        case 2: return {0.0, -1.0};
        default: return {-1.0, 0.0};
        }
    }
    const portable::SinCos turn = portable::sinCos(degrees * radiansPerDegree);
    return {turn.sin, turn.cos};
}

void extendCentredBox(BuildExtents* box, double cx, double cy, double halfX, double halfY) {
    extendBox(box, cx - halfX, cy - halfY);
    extendBox(box, cx + halfX, cy + halfY);
}

void extendAt(BuildExtents* box, double cx, double cy, double radius, double degrees, double margin) {
    const SinCos at = sinCosDegrees(degrees);
    extendBoxAround(box, cx + radius * at.cos, cy + radius * at.sin, margin);
}

// An arc object's swept part of its circle: its two ends and every axis
// point between them; a sweep of a full turn or more, the whole circle.
void extendByArcObject(BuildExtents* box, double cx, double cy, double radius, double start, double sweep,
                       double margin) {
    if (!(std::fabs(sweep) < fullTurnDegrees) || !std::isfinite(start)) {
        const double r = std::fabs(radius);
        extendBoxAround(box, cx - r, cy - r, margin);
        extendBoxAround(box, cx + r, cy + r, margin);
        return;
    }
    const double from = std::fmod(sweep >= 0.0 ? start : start + sweep, fullTurnDegrees);
    const double to = from + std::fabs(sweep);
    extendAt(box, cx, cy, radius, from, margin);
    extendAt(box, cx, cy, radius, to, margin);
    for (double quarter = std::ceil(from / quarterTurnDegrees) * quarterTurnDegrees; quarter <= to;
         quarter += quarterTurnDegrees)
        extendAt(box, cx, cy, radius, quarter, margin);
}

}  // namespace

void extendBoxByArcAxes(BuildExtents* box, double cx, double cy, double semiX, double semiY, double from,
                        double sweep) {
    if (!std::isfinite(from) || !std::isfinite(sweep)) return;
    if (sweep > twoPi) sweep = twoPi;
    if (sweep < -twoPi) sweep = -twoPi;
    const double low = sweep < 0.0 ? from + sweep : from;
    const double high = low + std::fabs(sweep);
    // Angles of whole quarter turns, exactly on the axes; five at most lie in
    // a sweep of a full turn.
    const double first = std::ceil(low / quarterTurn);
    const auto quarter = static_cast<int32_t>(std::fmod(std::fmod(first, 4.0) + 4.0, 4.0));
    for (int32_t k = 0; k < 5 && (first + k) * quarterTurn <= high; ++k) {
        switch ((quarter + k) % 4) {
        case 0: extendBox(box, cx + semiX, cy); break;
        case 1: extendBox(box, cx, cy + semiY); break;
        case 2: extendBox(box, cx - semiX, cy); break;
        default: extendBox(box, cx, cy - semiY); break;
        }
    }
}

void extendByPoints(BuildState* builder, const VectorPoint* points, int32_t count) {
    if (!measuresExtents(builder)) return;
    for (int32_t k = 0; k < count; ++k) extendBox(&builder->extents, points[k].x, points[k].y);
}

void extendByRectangle(BuildState* builder, double x1, double y1, double x2, double y2, double rotation) {
    if (!measuresExtents(builder)) return;
    // The kernel turns a rectangle about its centre; its box is that of the
    // turned sides.
    const SinCos turn = sinCosDegrees(rotation);
    const double c = std::fabs(turn.cos);
    const double s = std::fabs(turn.sin);
    const double halfX = std::fabs(x2 - x1) / 2;
    const double halfY = std::fabs(y2 - y1) / 2;
    extendCentredBox(&builder->extents, (x1 + x2) / 2, (y1 + y2) / 2, halfX * c + halfY * s, halfX * s + halfY * c);
}

void extendByCircle(BuildState* builder, double cx, double cy, double radius) {
    if (!measuresExtents(builder)) return;
    extendCentredBox(&builder->extents, cx, cy, std::fabs(radius), std::fabs(radius));
}

void extendByArc(BuildState* builder, double cx, double cy, double radius, double start, double sweep,
                 double widthA) {
    if (!measuresExtents(builder)) return;
    extendByArcObject(&builder->extents, cx, cy, radius, start, sweep, penMargin(widthA));
}

void extendByArcAxes(BuildState* builder, double cx, double cy, double radius, double start, double sweep) {
    if (!measuresExtents(builder) || !std::isfinite(start)) return;
    BuildExtents* box = &builder->extents;
    if (!(std::fabs(sweep) < fullTurnDegrees)) {
        extendCentredBox(box, cx, cy, std::fabs(radius), std::fabs(radius));
        return;
    }
    const double from = std::fmod(sweep >= 0.0 ? start : start + sweep, fullTurnDegrees);
    const double to = from + std::fabs(sweep);
    for (double quarter = std::ceil(from / quarterTurnDegrees) * quarterTurnDegrees; quarter <= to;
         quarter += quarterTurnDegrees)
        extendAt(box, cx, cy, radius, quarter, 0.0);
}

void extendByBox(BuildState* builder, const BuildExtents* box, double widthA) {
    extendByBoxAround(builder, box, penMargin(widthA));
}

void extendByBoxAround(BuildState* builder, const BuildExtents* box, double margin) {
    if (!measuresExtents(builder) || box->found != 1) return;
    extendBoxAround(&builder->extents, box->minX, box->minY, margin);
    extendBoxAround(&builder->extents, box->maxX, box->maxY, margin);
}

void extendByArcOutline(BuildState* builder, const stroke_outline::ArcStroke* stroke) {
    if (!measuresExtents(builder)) return;
    const stroke_outline::ArcStroke& s = *stroke;
    const double start = portable::atan2(s.startDirection.y, s.startDirection.x) * degreesPerRadian;
    BuildExtents arc = {};
    extendByArcObject(&arc, s.centre.x, s.centre.y, s.radius, start, s.sweep * degreesPerRadian, 0.0);
    extendByBoxAround(builder, &arc, s.halfWidth);
}

void turnExtents(BuildState* builder, int32_t quarterTurns) {
    BuildExtents* box = &builder->extents;
    if (box->found != 1) return;
    const BuildExtents was = *box;
    switch (((quarterTurns % 4) + 4) % 4) {
    case 1: *box = BuildExtents{-was.maxY, was.minX, -was.minY, was.maxX, 1}; break;
    case 2: *box = BuildExtents{-was.maxX, -was.maxY, -was.minX, -was.minY, 1}; break;
    case 3: *box = BuildExtents{was.minY, -was.maxX, was.maxY, -was.minX, 1}; break;
    default: break;
    }
}

void shiftExtents(BuildState* builder, double dx, double dy) {
    BuildExtents* box = &builder->extents;
    if (box->found != 1) return;
    box->minX += dx;
    box->maxX += dx;
    box->minY += dy;
    box->maxY += dy;
}

// The kernel measures only the objects of a drawing. A description adds none,
// so its own drawing (never painted nor handed out) gets this one line, whose
// box is exactly the extents, for vecFitSize to fit the size to.
int32_t addExtentsSpan(BuildState* builder) {
    const BuildExtents* box = &builder->extents;
    if (box->found != 1) return resultOk;
    return addLine(builder->drawing, box->minX, box->minY, box->maxX, box->maxY, noWidth, noWidth, spanFlag);
}

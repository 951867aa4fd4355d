// Shape emitters: moves, draws, arcs, flashes and regions of the plain shapes.
#include "writer/shape_emitters.h"

#include <cmath>

#include "kernels/result_codes.h"
#include "kernels/portable_math.h"
#include "kernels/stroke_outline.h"
#include "writer/output_stream.h"

namespace {

constexpr double outputScale = 1000.0;
// Degrees to radians with the single-precision value of pi, as stored files
// were written: a quarter arc's end X comes out a hair below zero ("-0").
constexpr double radiansPerDegree = 0.017453293005625408;

struct OutputPoint {
    double x;
    double y;
};

OutputPoint toOutput(const VectorPoint* point) { return {point->x * outputScale, point->y * outputScale}; }

// An arc's centre offset (I or J) along one axis, in output units: from the
// written start to the written centre, both rounded as written (half away
// from zero), so that the reader, which adds the offset to the start it read,
// puts the centre exactly at the written centre.
double writtenOffset(double centre, double start) { return std::round(centre) - std::round(start); }

// A move (dCode 2) or draw (dCode 1) to (x, y) in output units, writing only
// the coordinates that changed, and nothing at all for the current position.
int32_t writeCoordinate(GerberWriteState* state, double x, double y, int32_t dCode) {
    // The statement goes out in pieces: both numbers are checked first.
    int32_t r = requireWritable(state, {x, y});
    if (r != resultOk) return r;
    // Unrounded comparison: a change below the printed precision is written again.
    if (x == state->lastX && y == state->lastY) return resultOk;
    // G02 and G03 are modal: the first straight draw after an arc says G01.
    if (dCode == 1 && state->circularMode == 1) {
        r = writeStatement(state, "\r\nG01*");
        if (r != resultOk) return r;
        state->circularMode = 0;
    }
    r = writeStatement(state, "\r\n");
    if (r == resultOk && x != state->lastX) {
        state->lastX = x;
        r = writeStatement(state, "X%.0f", x);
    }
    if (r == resultOk && y != state->lastY) {
        state->lastY = y;
        r = writeStatement(state, "Y%.0f", y);
    }
    if (r == resultOk) r = writeStatement(state, "D0%d*", dCode);
    return r;
}

// A flash at (x, y) in drawing units, both coordinates always written.
int32_t writeFlash(GerberWriteState* state, double x, double y) {
    state->lastX = x * outputScale;
    state->lastY = y * outputScale;
    return writeStatement(state, "\r\nX%.0fY%.0fD03*", state->lastX, state->lastY);
}

// How a filled or outlined shape is written: a region when it is filled, and
// once more as a dark outline when it is filled with the background colour
// (clear) and has a visible pen.
struct FillScheme {
    int32_t filled;
    int32_t twice;
};

FillScheme fillScheme(const GerberWriteState* state) {
    return {state->filled == 1 ? 1 : 0, state->polarity == polarityClear && state->penVisible == 1 ? 1 : 0};
}

int32_t beginRegion(GerberWriteState* state, const FillScheme& scheme) {
    return scheme.filled ? writeStatement(state, "\r\nG36*") : resultOk;
}

int32_t endRegion(GerberWriteState* state, const FillScheme& scheme) {
    return scheme.filled ? writeStatement(state, "\r\nG37*") : resultOk;
}

// Switches to dark for the outline drawing, the LP statement on a line of its
// own or on the G37's. polarityPending stays as it is, so the next object
// compares its polarity with dark.
int32_t beginOutline(GerberWriteState* state, int32_t ownLine) {
    const int32_t r = writeStatement(state, ownLine == 1 ? "\r\n%%LPD*%%" : "%%LPD*%%");
    state->polarity = polarityDark;
    return r;
}

int32_t drawRectangle(GerberWriteState* state, const OutputPoint& a, const OutputPoint& b) {
    int32_t r = writeCoordinate(state, a.x, a.y, 2);
    if (r == resultOk) r = writeCoordinate(state, b.x, a.y, 1);
    if (r == resultOk) r = writeCoordinate(state, b.x, b.y, 1);
    if (r == resultOk) r = writeCoordinate(state, a.x, b.y, 1);
    if (r == resultOk) r = writeCoordinate(state, a.x, a.y, 1);
    return r;
}

// A rectangle the drawing turns about its centre: its four corners, turned
// counter-clockwise by `rotation` degrees, and back to the first.
int32_t drawTurnedRectangle(GerberWriteState* state, const OutputPoint& a, const OutputPoint& b, double rotation) {
    const double turn = rotation * (3.14159265358979323846 / 180.0);
    const portable::SinCos turning = portable::sinCos(turn);
    const double c = turning.cos;
    const double s = turning.sin;
    const double cx = (a.x + b.x) / 2;
    const double cy = (a.y + b.y) / 2;
    const double hx = std::fabs(b.x - a.x) / 2;
    const double hy = std::fabs(b.y - a.y) / 2;
    const double corners[5][2] = {{-hx, -hy}, {hx, -hy}, {hx, hy}, {-hx, hy}, {-hx, -hy}};
    int32_t r = resultOk;
    for (int32_t i = 0; i < 5 && r == resultOk; ++i) {
        const double x = cx + corners[i][0] * c - corners[i][1] * s;
        const double y = cy + corners[i][0] * s + corners[i][1] * c;
        r = writeCoordinate(state, x, y, i == 0 ? 2 : 1);
    }
    return r;
}

int32_t drawPolygon(GerberWriteState* state, const VectorPoint* points, int32_t count) {
    if (count <= 0) return resultOk;
    const OutputPoint first = toOutput(&points[0]);
    int32_t r = writeCoordinate(state, first.x, first.y, 2);
    for (int32_t i = 1; i < count && r == resultOk; ++i) {
        const OutputPoint next = toOutput(&points[i]);
        r = writeCoordinate(state, next.x, next.y, 1);
    }
    if (r == resultOk) r = writeCoordinate(state, first.x, first.y, 1);
    return r;
}

// One half circle of an obround: a clockwise (horizontal) or counter-clockwise
// arc to (x, y) with the centre offsets i and j (see writtenOffset).
int32_t drawHalfCircle(GerberWriteState* state, int32_t horizontal, double x, double y, double i, double j) {
    state->lastX = x;
    state->lastY = y;
    state->circularMode = 1;
    return writeStatement(state,
                          horizontal == 1 ? "\r\nG75*\r\nG02X%.0fY%.0fI%.0fJ%.0fD01*"
                                          : "\r\nG75*\r\nG03X%.0fY%.0fI%.0fJ%.0fD01*",
                          x, y, i, j);
}

int32_t drawObround(GerberWriteState* state, const OutputPoint& p, const OutputPoint& q, double u, double v,
                    double w, int32_t horizontal) {
    int32_t r;
    if (horizontal == 1) {
        r = drawHalfCircle(state, 1, p.x, q.y, writtenOffset(u, p.x), writtenOffset(v, p.y));
        if (r == resultOk) r = writeCoordinate(state, q.x, q.y, 1);
        if (r == resultOk) r = drawHalfCircle(state, 1, q.x, p.y, writtenOffset(w, q.x), writtenOffset(v, q.y));
    } else {
        r = drawHalfCircle(state, 0, q.x, p.y, writtenOffset(u, p.x), writtenOffset(v, p.y));
        if (r == resultOk) r = writeCoordinate(state, q.x, q.y, 1);
        if (r == resultOk) r = drawHalfCircle(state, 0, p.x, q.y, writtenOffset(u, q.x), writtenOffset(w, q.y));
    }
    if (r == resultOk) r = writeCoordinate(state, p.x, p.y, 1);
    return r;
}

// True when two output coordinates are written as the same whole number:
// rounded half away from zero, as the written numbers are (0 and -0 alike).
bool sameWhenWritten(double a, double b) { return std::round(a) == std::round(b); }

// True when an arc from S to E about C, as written (in whole output units),
// would read back as a full turn: its ends are written alike, or lie on one
// ray from the written centre, so that they make the same angle about it.
bool readsAsFullTurn(const OutputPoint& S, const OutputPoint& E, const OutputPoint& C) {
    if (sameWhenWritten(S.x, E.x) && sameWhenWritten(S.y, E.y)) return true;
    // The reader puts the centre where it is written (see writtenOffset).
    const double cx = std::round(C.x);
    const double cy = std::round(C.y);
    const double ax = std::round(S.x) - cx, ay = std::round(S.y) - cy;
    const double bx = std::round(E.x) - cx, by = std::round(E.y) - cy;
    return ax * by - ay * bx == 0.0 && ax * bx + ay * by > 0.0;
}

// The outline of an obround from p to q (drawing units) whose half circles
// turn about (u, v) and (w, v) when horizontal is 1, about (u, v) and (u, w)
// when it is 0: a region when filled, then the outline again when the scheme
// asks for it.
int32_t writeObround(GerberWriteState* state, const VectorPoint* p, const VectorPoint* q, double u, double v,
                     double w, int32_t horizontal) {
    const OutputPoint P = toOutput(p);
    const OutputPoint Q = toOutput(q);
    u *= outputScale;
    v *= outputScale;
    w *= outputScale;
    const FillScheme scheme = fillScheme(state);
    int32_t r = writeCoordinate(state, P.x, P.y, 2);
    if (r == resultOk) r = beginRegion(state, scheme);
    if (r == resultOk) r = drawObround(state, P, Q, u, v, w, horizontal);
    if (r == resultOk) r = endRegion(state, scheme);
    if (r == resultOk && scheme.twice) {
        r = beginOutline(state, 0);
        if (r == resultOk) r = drawObround(state, P, Q, u, v, w, horizontal);
    }
    return r;
}

}  // namespace

int32_t emitPoint(GerberWriteState* state, const VectorPoint* point) { return writeFlash(state, point->x, point->y); }

int32_t emitStroke(GerberWriteState* state, const VectorPoint* from, const VectorPoint* to) {
    // A stroke of no length is its pen's dot: a move and a draw to the same
    // place would write nothing.
    if (from->x == to->x && from->y == to->y) return writeFlash(state, to->x, to->y);
    return emitLine(state, from, to);
}

int32_t emitFlash(GerberWriteState* state, double x, double y) { return writeFlash(state, x, y); }

int32_t emitLine(GerberWriteState* state, const VectorPoint* from, const VectorPoint* to) {
    const OutputPoint a = toOutput(from);
    const OutputPoint b = toOutput(to);
    int32_t r = writeCoordinate(state, a.x, a.y, 2);
    if (r == resultOk) r = writeCoordinate(state, b.x, b.y, 1);
    return r;
}

int32_t emitPolyline(GerberWriteState* state, const VectorPoint* points, int32_t count) {
    int32_t r = resultOk;
    for (int32_t i = 0; i < count && r == resultOk; ++i) {
        const OutputPoint next = toOutput(&points[i]);
        r = writeCoordinate(state, next.x, next.y, i == 0 ? 2 : 1);
    }
    return r;
}

int32_t emitRectangle(GerberWriteState* state, const VectorPoint* corner1, const VectorPoint* corner2,
                      double rotation) {
    const FillScheme scheme = fillScheme(state);
    const OutputPoint a = toOutput(corner1);
    const OutputPoint b = toOutput(corner2);
    auto draw = [&] { return rotation == 0.0 ? drawRectangle(state, a, b) : drawTurnedRectangle(state, a, b, rotation); };
    int32_t r = beginRegion(state, scheme);
    if (r == resultOk) r = draw();
    if (r == resultOk) r = endRegion(state, scheme);
    if (r == resultOk && scheme.twice) {
        r = beginOutline(state, 1);
        if (r == resultOk) r = draw();
    }
    return r;
}

int32_t emitPolygon(GerberWriteState* state, const VectorPoint* points, int32_t count) {
    const FillScheme scheme = fillScheme(state);
    int32_t r = beginRegion(state, scheme);
    if (r == resultOk) r = drawPolygon(state, points, count);
    if (r == resultOk) r = endRegion(state, scheme);
    if (r == resultOk && scheme.twice) {
        r = beginOutline(state, 1);
        if (r == resultOk) r = drawPolygon(state, points, count);
    }
    return r;
}

namespace {

// An arc from s to e about the centre, clockwise when sweep (degrees, only its
// sign and size count) is negative; closed as a pie or chord by kind. A full
// turn has e equal to s.
int32_t writeArc(GerberWriteState* state, const VectorPoint* centre, const VectorPoint& s, const VectorPoint& e,
                 double sweep, int32_t kind) {
    const OutputPoint S = toOutput(&s);
    const OutputPoint E = toOutput(&e);
    const OutputPoint C = toOutput(centre);
    const double i = writtenOffset(C.x, S.x);
    const double j = writtenOffset(C.y, S.y);

    // The move and the arc statement go out in pieces: all checked first.
    int32_t r = requireWritable(state, {S.x, S.y, E.x, E.y, C.x, C.y, i, j});
    if (r != resultOk) return r;
    r = writeCoordinate(state, S.x, S.y, 2);
    if (r != resultOk) return r;
    if (std::fabs(sweep) < 180.0 && readsAsFullTurn(S, E, C)) {
        // Shorter than the written thousandths resolve: end points written
        // alike, or on one ray from the written centre, would read back as a
        // full turn, so it is a straight draw. (A longer arc with ends
        // written alike is nearly a full turn, and reads back as one.) A
        // stroke's draw to where it already is would write nothing: it is
        // its pen's dot, a flash.
        if (kind == OBJECT_ARC && E.x == state->lastX && E.y == state->lastY)
            r = writeFlash(state, e.x, e.y);
        else
            r = writeCoordinate(state, E.x, E.y, 1);
    } else {
        state->lastX = E.x;
        state->lastY = E.y;
        state->circularMode = 1;
        r = writeStatement(state, "\r\nG75*");
        if (r == resultOk) r = writeStatement(state, sweep < 0.0 ? "\r\nG02" : "\r\nG03");
        if (r == resultOk) r = writeStatement(state, "X%.0fY%.0fI%.0fJ%.0fD01*", E.x, E.y, i, j);
    }
    if (r != resultOk) return r;
    if (kind == OBJECT_CHORD) return writeCoordinate(state, S.x, S.y, 1);
    if (kind == OBJECT_PIE) {
        r = emitLine(state, &e, centre);
        if (r == resultOk) r = emitLine(state, centre, &s);
    }
    return r;
}

VectorPoint drawingPoint(stroke_outline::Point p) { return VectorPoint{p.x, p.y, 0.0, 0}; }

}  // namespace

int32_t emitArc(GerberWriteState* state, const VectorPoint* centre, double radius, double start, double sweep,
                int32_t kind) {
    const double a0 = start * radiansPerDegree;
    const double a1 = (start + sweep) * radiansPerDegree;
    const portable::SinCos from = portable::sinCos(a0);
    const VectorPoint s{centre->x + radius * from.cos, centre->y + radius * from.sin, 0.0, 0};
    // A full turn ends exactly where it starts, so that the written end point
    // rounds as the start does and reads back as a full circle.
    const portable::SinCos to = portable::sinCos(a1);
    const VectorPoint e = std::fabs(sweep) >= 360.0
                              ? s
                              : VectorPoint{centre->x + radius * to.cos, centre->y + radius * to.sin, 0.0, 0};
    return writeArc(state, centre, s, e, sweep, kind);
}

int32_t emitStrokeOutline(GerberWriteState* state, const stroke_outline::StrokeOutline* outline) {
    if (outline->kind == stroke_outline::OutlineKind::segment) {
        const stroke_outline::SegmentStroke stroke = stroke_outline::segmentEnds(outline->segment);
        const VectorPoint from = drawingPoint(stroke.from);
        const VectorPoint to = drawingPoint(stroke.to);
        return emitStroke(state, &from, &to);
    }
    stroke_outline::ArcStroke stroke{};
    if (!stroke_outline::arcStroke(outline->arc, &stroke)) return resultOk;
    const stroke_outline::Point c = stroke.centre;
    const VectorPoint centre = drawingPoint(c);
    const VectorPoint s = drawingPoint({c.x + stroke.radius * stroke.startDirection.x,
                                        c.y + stroke.radius * stroke.startDirection.y});
    const VectorPoint e = stroke.fullTurn ? s
                                          : drawingPoint({c.x + stroke.radius * stroke.endDirection.x,
                                                          c.y + stroke.radius * stroke.endDirection.y});
    const double degrees = stroke.fullTurn ? 360.0 : stroke.sweep * (180.0 / 3.14159265358979323846);
    return writeArc(state, &centre, s, e, degrees, OBJECT_ARC);
}

int32_t emitPieChord(GerberWriteState* state, const ChordRecord* record) {
    const FillScheme scheme = fillScheme(state);
    const int32_t kind = record->header.type;
    int32_t r = beginRegion(state, scheme);
    if (r == resultOk) r = emitArc(state, &record->centre, record->radius, record->start, record->sweep, kind);
    if (r == resultOk) r = endRegion(state, scheme);
    if (r == resultOk && scheme.twice) {
        r = beginOutline(state, 1);
        if (r == resultOk) r = emitArc(state, &record->centre, record->radius, record->start, record->sweep, kind);
    }
    return r;
}

// RS-274X has no ellipse: it becomes the obround of the same width and height.
int32_t emitEllipse(GerberWriteState* state, const EllipseRecord* record) {
    const double cx = record->centre.x;
    const double cy = record->centre.y;
    const double rx = record->radiusX;
    const double ry = record->radiusY;
    if (rx > ry) {
        const double h = rx - ry;
        const VectorPoint p{cx - h, cy - ry, 0.0, 0};
        const VectorPoint q{cx + h, cy + ry, 0.0, 0};
        return writeObround(state, &p, &q, cx - h, cy, cx + h, 1);
    }
    const double k = ry - rx;
    const VectorPoint p{cx - rx, cy - k, 0.0, 0};
    const VectorPoint q{cx + rx, cy + k, 0.0, 0};
    return writeObround(state, &p, &q, cx, cy - k, cy + k, 0);
}


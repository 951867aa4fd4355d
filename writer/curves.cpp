// Bezier flattening and path walking. All output goes through emitLine, so
// modal coordinates and suppressed moves apply here as well.
#include "writer/curves.h"

#include "kernels/result_codes.h"
#include "writer/shape_emitters.h"

namespace {

// One coordinate of a cubic Bezier as b·u³ + a·u² + d·u + e with u = 2t − 1.
struct CubicInU {
    double a;
    double b;
    double d;
    double e;
};

CubicInU cubicInU(double p0, double p1, double p2, double p3) {
    CubicInU c;
    c.a = 0.375 * (p0 - p1 - p2 + p3);
    c.b = 0.125 * (3.0 * (p1 - p2) + p3 - p0);
    c.d = 0.5 * (p3 - p0) - c.b;
    c.e = 0.5 * (p0 + p3) - c.a;
    return c;
}

double evaluate(const CubicInU& c, double u) {
    const double u2 = u * u;
    const double u3 = u2 * u;
    return c.b * u3 + c.a * u2 + c.d * u + c.e;
}

// Walks path nodes. With closeFigures (a PathRecord), a line with the close
// bit, and a Bezier node with it, is a line followed by a draw back to the
// figure's start.
//
// The walk always advances and never reads past `count`: a node of an unknown
// type is skipped; a Bezier node without two nodes after it is drawn as
// straight lines through the nodes that remain. Until a move sets a current
// point, a line or Bezier node only makes its end point the current point.
int32_t walkNodes(GerberWriteState* state, const VectorPoint* points, const uint8_t* types, int32_t count,
                  int32_t closeFigures) {
    const VectorPoint* current = nullptr;
    // The last plain move before the node being walked (a move with the close
    // bit does not start a figure here), or the first node: where a closing
    // node draws back to. Kept as the walk passes every node, control points
    // and skipped nodes included, so that a close costs no search.
    int32_t figureStart = 0;
    int32_t passed = 0;
    int32_t r = resultOk;
    int32_t i = 0;
    while (i < count && r == resultOk) {
        for (; passed < i; ++passed) {
            if (types[passed] == PATH_MOVE_TO) figureStart = passed;
        }
        const uint8_t type = types[i];
        const bool closing = closeFigures == 1 && (type == PATH_LINE_TO_CLOSE || type == PATH_BEZIER_TO_CLOSE);
        if (closing) {
            if (current) {
                r = emitLine(state, current, &points[i]);
                if (r == resultOk) r = emitLine(state, &points[i], &points[figureStart]);
            }
            current = &points[i];
            i += 1;
            continue;
        }
        switch (type) {
            case PATH_MOVE_TO:
            case PATH_MOVE_TO_CLOSE:
                current = &points[i];
                i += 1;
                break;
            case PATH_LINE_TO:
            case PATH_LINE_TO_CLOSE:
                if (current) r = emitLine(state, current, &points[i]);
                current = &points[i];
                i += 1;
                break;
            case PATH_BEZIER_TO:
            case PATH_BEZIER_TO_CLOSE:
                if (i + 2 >= count) {
                    for (; i < count && r == resultOk; ++i) {
                        if (current) r = emitLine(state, current, &points[i]);
                        current = &points[i];
                    }
                    break;
                }
                if (current) {
                    VectorPoint control[4];
                    vecCopyPoint(&control[0], current);
                    vecCopyPoint(&control[1], &points[i]);
                    vecCopyPoint(&control[2], &points[i + 1]);
                    vecCopyPoint(&control[3], &points[i + 2]);
                    r = emitBezier(state, control);
                }
                current = &points[i + 2];
                i += 3;
                break;
            default:
                i += 1;
                break;
        }
    }
    return r;
}

}  // namespace

int32_t emitBezier(GerberWriteState* state, const VectorPoint* controlPoints) {
    const VectorPoint* P = controlPoints;
    const CubicInU x = cubicInU(P[0].x, P[1].x, P[2].x, P[3].x);
    const CubicInU y = cubicInU(P[0].y, P[1].y, P[2].y, P[3].y);
    VectorPoint previous;
    vecCopyPoint(&previous, &P[0]);
    // t by repeated addition of 0.1: eleven samples, the last one a hair below
    // 1.0, so the first piece (P0 to P0) writes nothing and ten are visible.
    int32_t r = resultOk;
    for (double t = 0.0; !(t > 1.0) && r == resultOk; t += 0.1) {
        const double u = 2.0 * t - 1.0;
        const VectorPoint current{evaluate(x, u), evaluate(y, u), 0.0, 0};
        r = emitLine(state, &previous, &current);
        previous = current;
    }
    return r;
}

int32_t walkPath(GerberWriteState* state, const PathDescription* path) {
    return walkNodes(state, path->points, path->types, path->count, 0);
}

int32_t emitPathRecord(GerberWriteState* state, const PathRecord* record) {
    return walkNodes(state, record->points, record->types, record->count, 1);
}

int32_t emitObjectPath(GerberWriteState* state, const ObjectHandle* object) {
    const PathDescription* path = vecGetObjectPath(&state->drawing, object);
    if (!path) return resultNone;
    return walkPath(state, path);
}

int32_t emitExplodedObject(GerberWriteState* state, const void* record) {
    PathDescription path{};
    int32_t r = vecObjectToPath(record, &path);
    if (r != resultOk) return r;
    r = walkPath(state, &path);
    vecFreePath(&path);
    return r;
}

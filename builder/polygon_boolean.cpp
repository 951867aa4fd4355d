// The polygon boolean of polygon_boolean.h: snap, split, merge, classify,
// link, nest and join.
#include "builder/polygon_boolean.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "kernels/nvimage.h"
#include "kernels/result_codes.h"

namespace {

// Grid steps across the loops' box. Vertices sit on even numbers up to twice
// this, so that an edge's middle is a whole number too: every difference is
// below 2^24, every cross product of two below 2^48 and exact.
constexpr double gridSteps = 4194304.0;  // 2^22

struct GridPoint {
    double x;
    double y;
};

bool before(GridPoint a, GridPoint b) { return a.x < b.x || (a.x == b.x && a.y < b.y); }
bool same(GridPoint a, GridPoint b) { return a.x == b.x && a.y == b.y; }
double cross(GridPoint o, GridPoint a, GridPoint b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); }
int32_t signOf(double v) { return v > 0.0 ? 1 : (v < 0.0 ? -1 : 0); }

// An edge from a to b with a before b, the winding it adds (+1 when the loop
// ran from a to b, -1 when from b to a) and its loop's group.
struct Edge {
    GridPoint a;
    GridPoint b;
    int32_t group;
    int32_t direction;
};

struct Split {
    int32_t edge;
    GridPoint at;
};

// Grows a kernel block to hold `needed` elements: true, or false when out of
// memory (the block is then as it was).
bool reserve(void** block, int32_t* capacity, int64_t needed, uint32_t elementBytes) {
    if (needed <= *capacity) return true;
    int64_t grown = *capacity < 16 ? 16 : int64_t{*capacity} * 2;
    if (grown < needed) grown = needed;
    if (grown > INT32_MAX / static_cast<int64_t>(elementBytes)) return false;
    const uint32_t bytes = static_cast<uint32_t>(grown) * elementBytes;
    void* next = *block == nullptr ? krnAlloc(bytes) : krnRealloc(*block, bytes);
    if (next == nullptr) return false;
    *block = next;
    *capacity = static_cast<int32_t>(grown);
    return true;
}

template <typename T>
bool reserveArray(T** block, int32_t* capacity, int64_t needed) {
    void* raw = *block;
    const bool ok = reserve(&raw, capacity, needed, sizeof(T));
    *block = static_cast<T*>(raw);
    return ok;
}

// A growable array of the working state, freed at the end of a run.
template <typename T>
struct Array {
    T* items = nullptr;
    int32_t count = 0;
    int32_t capacity = 0;
};

template <typename T>
bool push(Array<T>* array, const T& item) {
    if (!reserveArray(&array->items, &array->capacity, int64_t{array->count} + 1)) return false;
    array->items[array->count++] = item;
    return true;
}

template <typename T>
void release(Array<T>* array) {
    krnFree(array->items);
    *array = Array<T>{};
}

// An edge after merging: its ends (a before b) and the winding it adds,
// by group, crossing it from its right to its left (deltas at delta * groups).
struct Merged {
    GridPoint a;
    GridPoint b;
    int32_t delta;
};

// A kept edge, directed with the covered side on its left.
struct Kept {
    GridPoint from;
    GridPoint to;
    int32_t used;
};

// The pairs of edges the sweep may look at (every edge still open when
// another begins, whether or not their heights overlap), the pairs the rays
// of the classification may look at (every edge of a strip for each edge
// whose middle lies in it), and the splits the sweep may find, as multiples
// of the edges: beyond them a boolean is refused (2), so that its time stays
// a multiple of its edges.
constexpr int64_t pairsPerEdge = 512;
constexpr int64_t splitsPerEdge = 16;

struct Work {
    bool tooComplex;
    const uint8_t* exposes;
    int32_t groups;
    double originX, originY, scale;
    Array<Edge> edges;
    Array<Split> splits;
    Array<Edge> pieces;
    Array<Merged> merged;
    Array<int16_t> deltas;
    Array<int32_t> stripEdges;  // edge indices by strip, for the rays
    Array<int32_t> stripStarts;
    double stripLow, stripHeight;
    int32_t strips;
    bool stripsByX;
    Array<Kept> kept;
    Array<GridPoint> loopPoints;
    Array<int32_t> loopEnds;
};

void releaseWork(Work* w) {
    release(&w->edges);
    release(&w->splits);
    release(&w->pieces);
    release(&w->merged);
    release(&w->deltas);
    release(&w->stripEdges);
    release(&w->stripStarts);
    release(&w->kept);
    release(&w->loopPoints);
    release(&w->loopEnds);
}

GridPoint toGrid(const Work* w, const VectorPoint& p) {
    return {2.0 * std::round((p.x - w->originX) * w->scale), 2.0 * std::round((p.y - w->originY) * w->scale)};
}

VectorPoint fromGrid(const Work* w, GridPoint p) {
    VectorPoint out = {};
    out.x = w->originX + p.x * 0.5 / w->scale;
    out.y = w->originY + p.y * 0.5 / w->scale;
    return out;
}

// Whether p lies strictly between the ends of the edge it is collinear with.
bool strictlyInside(const Edge& e, GridPoint p) { return before(e.a, p) && before(p, e.b); }

// The split points of two edges where they cross, touch or overlap.
bool splitPair(Work* w, int32_t i, int32_t j) {
    const Edge& e = w->edges.items[i];
    const Edge& f = w->edges.items[j];
    const int32_t o1 = signOf(cross(e.a, e.b, f.a));
    const int32_t o2 = signOf(cross(e.a, e.b, f.b));
    const int32_t o3 = signOf(cross(f.a, f.b, e.a));
    const int32_t o4 = signOf(cross(f.a, f.b, e.b));
    bool ok = true;
    if (o1 == 0 && strictlyInside(e, f.a)) ok = ok && push(&w->splits, Split{i, f.a});
    if (o2 == 0 && strictlyInside(e, f.b)) ok = ok && push(&w->splits, Split{i, f.b});
    if (o3 == 0 && strictlyInside(f, e.a)) ok = ok && push(&w->splits, Split{j, e.a});
    if (o4 == 0 && strictlyInside(f, e.b)) ok = ok && push(&w->splits, Split{j, e.b});
    if (o1 * o2 < 0 && o3 * o4 < 0) {
        // A proper crossing, rounded to the nearest vertex of the grid.
        const double ex = e.b.x - e.a.x;
        const double ey = e.b.y - e.a.y;
        const double fx = f.b.x - f.a.x;
        const double fy = f.b.y - f.a.y;
        const double t = ((f.a.x - e.a.x) * fy - (f.a.y - e.a.y) * fx) / (ex * fy - ey * fx);
        const GridPoint at = {2.0 * std::round((e.a.x + ex * t) * 0.5), 2.0 * std::round((e.a.y + ey * t) * 0.5)};
        if (!same(at, e.a) && !same(at, e.b)) ok = ok && push(&w->splits, Split{i, at});
        if (!same(at, f.a) && !same(at, f.b)) ok = ok && push(&w->splits, Split{j, at});
    }
    return ok;
}

// Finds every split: a sweep over the edges by their left ends.
bool findSplits(Work* w) {
    Array<int32_t> order;
    Array<int32_t> active;
    bool ok = reserveArray(&order.items, &order.capacity, w->edges.count);
    for (int32_t i = 0; ok && i < w->edges.count; ++i) order.items[order.count++] = i;
    const Edge* edges = w->edges.items;
    std::sort(order.items, order.items + order.count, [edges](int32_t x, int32_t y) { return edges[x].a.x < edges[y].a.x; });
    int64_t pairs = 0;
    const int64_t maxPairs = pairsPerEdge * w->edges.count + 100000;
    const int64_t maxSplits = splitsPerEdge * w->edges.count + 10000;
    for (int32_t k = 0; ok && k < order.count; ++k) {
        if (pairs > maxPairs || w->splits.count > maxSplits) {
            w->tooComplex = true;
            break;
        }
        const int32_t i = order.items[k];
        const Edge& e = edges[i];
        const double low = e.a.y < e.b.y ? e.a.y : e.b.y;
        const double high = e.a.y < e.b.y ? e.b.y : e.a.y;
        int32_t kept = 0;
        for (int32_t m = 0; m < active.count; ++m) {
            const int32_t j = active.items[m];
            const Edge& f = edges[j];
            if (f.b.x < e.a.x) continue;  // ends before this one begins: never again
            active.items[kept++] = j;
            ++pairs;
            const double fLow = f.a.y < f.b.y ? f.a.y : f.b.y;
            const double fHigh = f.a.y < f.b.y ? f.b.y : f.a.y;
            if (fHigh < low || fLow > high) continue;
            if (!splitPair(w, i, j)) ok = false;
        }
        active.count = kept;
        if (ok) ok = push(&active, i);
    }
    release(&order);
    release(&active);
    return ok;
}

// Cuts the edges at their splits into pieces, each with a before b.
bool cutPieces(Work* w) {
    const Edge* edges = w->edges.items;
    std::sort(w->splits.items, w->splits.items + w->splits.count, [](const Split& x, const Split& y) {
        return x.edge < y.edge || (x.edge == y.edge && before(x.at, y.at));
    });
    int32_t s = 0;
    for (int32_t i = 0; i < w->edges.count; ++i) {
        const Edge& e = edges[i];
        GridPoint from = e.a;
        auto piece = [&](GridPoint to) {
            if (same(from, to)) return true;
            Edge p = {from, to, e.group, e.direction};
            if (before(to, from)) p = Edge{to, from, e.group, -e.direction};
            from = to;
            return push(&w->pieces, p);
        };
        for (; s < w->splits.count && w->splits.items[s].edge == i; ++s)
            if (!piece(w->splits.items[s].at)) return false;
        if (!piece(e.b)) return false;
    }
    return true;
}

// Merges pieces that coincide, adding up their windings by group; drops
// edges that add none (an edge taken there and back).
bool mergePieces(Work* w) {
    Edge* pieces = w->pieces.items;
    std::sort(pieces, pieces + w->pieces.count, [](const Edge& x, const Edge& y) {
        if (!same(x.a, y.a)) return before(x.a, y.a);
        return before(x.b, y.b);
    });
    const int32_t groups = w->groups;
    for (int32_t i = 0; i < w->pieces.count;) {
        int32_t j = i;
        int16_t sums[maxBooleanGroups] = {};
        bool any = false;
        for (; j < w->pieces.count && same(pieces[j].a, pieces[i].a) && same(pieces[j].b, pieces[i].b); ++j)
            sums[pieces[j].group] = static_cast<int16_t>(sums[pieces[j].group] + pieces[j].direction);
        for (int32_t g = 0; g < groups; ++g) any = any || sums[g] != 0;
        if (any) {
            if (!push(&w->merged, Merged{pieces[i].a, pieces[i].b, w->deltas.count})) return false;
            for (int32_t g = 0; g < groups; ++g)
                if (!push(&w->deltas, sums[g])) return false;
        }
        i = j;
    }
    return true;
}

// Strips of the edges by their Y (or X) range, for the rays across them.
bool buildStrips(Work* w, bool byX) {
    w->stripEdges.count = 0;
    w->stripStarts.count = 0;
    w->stripsByX = byX;
    const int32_t n = w->merged.count;
    int32_t strips = static_cast<int32_t>(std::sqrt(static_cast<double>(n))) + 1;
    if (strips > 4096) strips = 4096;
    double low = 0.0;
    double high = 0.0;
    for (int32_t i = 0; i < n; ++i) {
        const Merged& m = w->merged.items[i];
        const double a = byX ? m.a.x : m.a.y;
        const double b = byX ? m.b.x : m.b.y;
        const double lo = a < b ? a : b;
        const double hi = a < b ? b : a;
        if (i == 0 || lo < low) low = lo;
        if (i == 0 || hi > high) high = hi;
    }
    w->strips = strips;
    w->stripLow = low;
    w->stripHeight = (high - low) / strips + 1.0;
    auto stripOf = [w](double v) {
        int32_t s = static_cast<int32_t>((v - w->stripLow) / w->stripHeight);
        return s < 0 ? 0 : (s >= w->strips ? w->strips - 1 : s);
    };
    // The first and last strip an edge reaches.
    const auto stripsOf = [&](const Merged& m, int32_t* first, int32_t* last) {
        const double a = byX ? m.a.x : m.a.y;
        const double b = byX ? m.b.x : m.b.y;
        *first = stripOf(a < b ? a : b);
        *last = stripOf(a < b ? b : a);
    };
    // Counting, then filling.
    if (!reserveArray(&w->stripStarts.items, &w->stripStarts.capacity, int64_t{strips} + 1)) return false;
    w->stripStarts.count = strips + 1;
    std::memset(w->stripStarts.items, 0, sizeof(int32_t) * static_cast<size_t>(strips + 1));
    int64_t total = 0;
    for (int32_t i = 0; i < n; ++i) {
        int32_t s0 = 0;
        int32_t s1 = 0;
        stripsOf(w->merged.items[i], &s0, &s1);
        for (int32_t s = s0; s <= s1; ++s) w->stripStarts.items[s + 1] += 1;
        total += s1 - s0 + 1;
    }
    for (int32_t s = 0; s < strips; ++s) w->stripStarts.items[s + 1] += w->stripStarts.items[s];
    if (!reserveArray(&w->stripEdges.items, &w->stripEdges.capacity, total)) return false;
    w->stripEdges.count = static_cast<int32_t>(total);
    Array<int32_t> fill;
    if (!reserveArray(&fill.items, &fill.capacity, strips)) return false;
    std::memcpy(fill.items, w->stripStarts.items, sizeof(int32_t) * static_cast<size_t>(strips));
    for (int32_t i = 0; i < n; ++i) {
        int32_t s0 = 0;
        int32_t s1 = 0;
        stripsOf(w->merged.items[i], &s0, &s1);
        for (int32_t s = s0; s <= s1; ++s) w->stripEdges.items[fill.items[s]++] = i;
    }
    release(&fill);
    return true;
}

// The windings on the left of merged edge e, by group: a ray from its middle
// along +X (or +Y for a level edge) counts the other edges it crosses, each
// by the winding it adds, with the half-open rule at their ends.
void windingLeft(const Work* w, int32_t e, int32_t* winding) {
    const Merged& me = w->merged.items[e];
    const int16_t* de = w->deltas.items + me.delta;
    const GridPoint mid = {(me.a.x + me.b.x) * 0.5, (me.a.y + me.b.y) * 0.5};
    const bool level = me.a.y == me.b.y;
    for (int32_t g = 0; g < w->groups; ++g) winding[g] = 0;
    const double along = level ? mid.x : mid.y;
    int32_t s = static_cast<int32_t>((along - w->stripLow) / w->stripHeight);
    s = s < 0 ? 0 : (s >= w->strips ? w->strips - 1 : s);
    for (int32_t k = w->stripStarts.items[s]; k < w->stripStarts.items[s + 1]; ++k) {
        const int32_t f = w->stripEdges.items[k];
        if (f == e) continue;
        const Merged& mf = w->merged.items[f];
        const int16_t* df = w->deltas.items + mf.delta;
        int32_t sign = 0;
        if (!level) {
            if ((mf.a.y > mid.y) == (mf.b.y > mid.y)) continue;
            const double d = mf.b.y - mf.a.y;
            const double n = (mf.a.x - mid.x) * d + (mid.y - mf.a.y) * (mf.b.x - mf.a.x);
            if (!(n * d > 0.0)) continue;
            sign = d > 0.0 ? 1 : -1;
        } else {
            if ((mf.a.x > mid.x) == (mf.b.x > mid.x)) continue;
            const double d = mf.b.x - mf.a.x;
            const double n = (mf.a.y - mid.y) * d + (mid.x - mf.a.x) * (mf.b.y - mf.a.y);
            if (!(n * d > 0.0)) continue;
            sign = d > 0.0 ? -1 : 1;
        }
        for (int32_t g = 0; g < w->groups; ++g) winding[g] += sign * df[g];
    }
    // The edge's own winding where its left lies before the ray's start.
    if (!level && me.b.y > me.a.y) {
        for (int32_t g = 0; g < w->groups; ++g) winding[g] += de[g];
    }
}

bool covered(const Work* w, const int32_t* winding) {
    bool in = false;
    for (int32_t g = 0; g < w->groups; ++g)
        if (winding[g] != 0) in = w->exposes[g] == 1;
    return in;
}

// The edges the rays of one pass look at: for each edge of the pass, all of
// its middle's strip.
int64_t raysWork(const Work* w, bool level) {
    int64_t looked = 0;
    for (int32_t e = 0; e < w->merged.count; ++e) {
        const Merged& m = w->merged.items[e];
        if ((m.a.y == m.b.y) != level) continue;
        const double along = level ? (m.a.x + m.b.x) * 0.5 : (m.a.y + m.b.y) * 0.5;
        int32_t s = static_cast<int32_t>((along - w->stripLow) / w->stripHeight);
        s = s < 0 ? 0 : (s >= w->strips ? w->strips - 1 : s);
        looked += w->stripStarts.items[s + 1] - w->stripStarts.items[s];
    }
    return looked;
}

// Keeps every merged edge whose two sides differ in cover, directed with the
// covered side on its left; sets tooComplex instead where its rays would look
// at more pairs of edges than the sweep may (edges side by side, each
// spanning every strip).
bool classify(Work* w) {
    const int64_t maxLooked = pairsPerEdge * w->merged.count + 100000;
    int64_t looked = 0;
    for (int32_t pass = 0; pass < 2; ++pass) {
        const bool level = pass == 1;
        if (!buildStrips(w, level)) return false;
        looked += raysWork(w, level);
        if (looked > maxLooked) {
            w->tooComplex = true;
            return true;
        }
        for (int32_t e = 0; e < w->merged.count; ++e) {
            const Merged& m = w->merged.items[e];
            if ((m.a.y == m.b.y) != level) continue;
            int32_t left[maxBooleanGroups];
            int32_t right[maxBooleanGroups];
            windingLeft(w, e, left);
            const int16_t* d = w->deltas.items + m.delta;
            for (int32_t g = 0; g < w->groups; ++g) right[g] = left[g] - d[g];
            const bool inLeft = covered(w, left);
            const bool inRight = covered(w, right);
            if (inLeft == inRight) continue;
            const Kept k = inLeft ? Kept{m.a, m.b, 0} : Kept{m.b, m.a, 0};
            if (!push(&w->kept, k)) return false;
        }
    }
    return true;
}

// Where `d` lies counter-clockwise from `r`: 0 for (0, pi), 1 for [pi, 2 pi).
int32_t halfOf(GridPoint r, GridPoint d) {
    const double c = r.x * d.y - r.y * d.x;
    if (c > 0.0) return 0;
    if (c < 0.0) return 1;
    return (r.x * d.x + r.y * d.y) < 0.0 ? 1 : 2;  // 2: along r itself
}

// Whether d1 lies further counter-clockwise from r than d2.
bool furtherFrom(GridPoint r, GridPoint d1, GridPoint d2) {
    const int32_t h1 = halfOf(r, d1);
    const int32_t h2 = halfOf(r, d2);
    if (h1 != h2) return h1 > h2;
    return d2.x * d1.y - d2.y * d1.x > 0.0;
}

// Links the kept edges into loops: from each vertex the edge turning the
// sharpest right, so that loops that touch at a vertex stay apart.
bool linkLoops(Work* w) {
    Kept* kept = w->kept.items;
    const int32_t n = w->kept.count;
    std::sort(kept, kept + n, [](const Kept& x, const Kept& y) { return before(x.from, y.from); });
    for (int32_t start = 0; start < n; ++start) {
        if (kept[start].used) continue;
        const int32_t mark = w->loopPoints.count;
        int32_t at = start;
        bool closed = false;
        for (int32_t steps = 0; steps <= n; ++steps) {
            kept[at].used = 1;
            if (!push(&w->loopPoints, kept[at].from)) return false;
            const GridPoint v = kept[at].to;
            if (same(v, kept[start].from)) {
                closed = true;
                break;
            }
            const GridPoint back = {kept[at].from.x - v.x, kept[at].from.y - v.y};
            // The edges leaving v.
            int32_t lo = 0;
            int32_t hi = n;
            while (lo < hi) {
                const int32_t mid = (lo + hi) / 2;
                if (before(kept[mid].from, v)) lo = mid + 1; else hi = mid;
            }
            int32_t best = -1;
            for (int32_t k = lo; k < n && same(kept[k].from, v); ++k) {
                if (kept[k].used) continue;
                const GridPoint d = {kept[k].to.x - v.x, kept[k].to.y - v.y};
                if (best < 0) {
                    best = k;
                    continue;
                }
                const GridPoint bd = {kept[best].to.x - v.x, kept[best].to.y - v.y};
                if (furtherFrom(back, d, bd)) best = k;
            }
            if (best < 0) break;
            at = best;
        }
        if (closed && w->loopPoints.count - mark >= 3) {
            if (!push(&w->loopEnds, w->loopPoints.count)) return false;
        } else {
            w->loopPoints.count = mark;  // a chain that does not close is dropped
        }
    }
    return true;
}

double loopArea(const GridPoint* p, int32_t count) {
    double twice = 0.0;
    for (int32_t i = 0, j = count - 1; i < count; j = i++) twice += (p[j].x - p[i].x) * (p[j].y + p[i].y);
    return twice * 0.5;
}

// Whether the point lies inside the loop (winding, half-open rule).
bool insideLoop(const GridPoint* p, int32_t count, GridPoint q) {
    int32_t winding = 0;
    for (int32_t i = 0, j = count - 1; i < count; j = i++) {
        const GridPoint a = p[j];
        const GridPoint b = p[i];
        if ((a.y > q.y) == (b.y > q.y)) continue;
        const double d = b.y - a.y;
        const double n = (a.x - q.x) * d + (q.y - a.y) * (b.x - a.x);
        if (n * d > 0.0) winding += d > 0.0 ? 1 : -1;
    }
    return winding != 0;
}

// Writes one outer loop with its holes joined in: each hole, from its
// leftmost point, by the edge to the nearest point of the polygon so far
// along -X, taken there and back.
bool emitPolygon(PolygonBoolean* b, Work* w, int32_t outer, const int32_t* holes, int32_t holeCount) {
    const GridPoint* points = w->loopPoints.items;
    const int32_t* ends = w->loopEnds.items;
    auto startOf = [ends](int32_t loop) { return loop == 0 ? 0 : ends[loop - 1]; };
    Array<GridPoint> poly;
    bool ok = true;
    for (int32_t i = startOf(outer); ok && i < ends[outer]; ++i) ok = push(&poly, points[i]);
    for (int32_t h = 0; ok && h < holeCount; ++h) {
        const int32_t s = startOf(holes[h]);
        const int32_t count = ends[holes[h]] - s;
        int32_t left = s;
        for (int32_t i = s; i < s + count; ++i)
            if (points[i].x < points[left].x || (points[i].x == points[left].x && points[i].y < points[left].y)) left = i;
        const GridPoint m = points[left];
        int32_t hit = -1;
        double hitX = 0.0;
        for (int32_t i = 0; i < poly.count; ++i) {
            const GridPoint a = poly.items[i];
            const GridPoint c = poly.items[(i + 1) % poly.count];
            if ((a.y > m.y) == (c.y > m.y)) continue;
            const double x = a.x + (m.y - a.y) * (c.x - a.x) / (c.y - a.y);
            if (x > m.x) continue;
            if (hit < 0 || x > hitX) {
                hit = i;
                hitX = x;
            }
        }
        Array<GridPoint> next;
        const int32_t after = hit < 0 ? poly.count - 1 : hit;
        const GridPoint at = hit < 0 ? poly.items[poly.count - 1] : GridPoint{hitX, m.y};
        for (int32_t i = 0; ok && i <= after; ++i) ok = push(&next, poly.items[i]);
        ok = ok && push(&next, at);
        for (int32_t k = 0; ok && k <= count; ++k) ok = push(&next, points[s + (left - s + k) % count]);
        ok = ok && push(&next, at);
        for (int32_t i = after + 1; ok && i < poly.count; ++i) ok = push(&next, poly.items[i]);
        release(&poly);
        poly = next;
    }
    if (ok) ok = reserveArray(&b->output, &b->outputCapacity, int64_t{b->outputCount} + poly.count);
    if (ok) ok = reserveArray(&b->outputCounts, &b->outputPolygonCapacity, int64_t{b->outputPolygons} + 1);
    if (ok) {
        for (int32_t i = 0; i < poly.count; ++i) b->output[b->outputCount++] = fromGrid(w, poly.items[i]);
        b->outputCounts[b->outputPolygons++] = poly.count;
    }
    release(&poly);
    return ok;
}

// Sorts the loops into outers (counter-clockwise) and holes, gives each hole
// the smallest outer around it, and writes the polygons.
bool emitPolygons(PolygonBoolean* b, Work* w) {
    const int32_t loops = w->loopEnds.count;
    const GridPoint* points = w->loopPoints.items;
    const int32_t* ends = w->loopEnds.items;
    auto startOf = [ends](int32_t loop) { return loop == 0 ? 0 : ends[loop - 1]; };
    Array<double> areas;
    Array<int32_t> owner;
    bool ok = reserveArray(&areas.items, &areas.capacity, loops) && reserveArray(&owner.items, &owner.capacity, loops);
    for (int32_t l = 0; ok && l < loops; ++l) {
        areas.items[l] = loopArea(points + startOf(l), ends[l] - startOf(l));
        owner.items[l] = -1;
    }
    for (int32_t l = 0; ok && l < loops; ++l) {
        if (!(areas.items[l] < 0.0)) continue;
        const GridPoint a = points[startOf(l)];
        const GridPoint c = points[startOf(l) + 1];
        const GridPoint probe = {(a.x + c.x) * 0.5, (a.y + c.y) * 0.5};
        for (int32_t o = 0; o < loops; ++o) {
            if (!(areas.items[o] > 0.0)) continue;
            if (owner.items[l] >= 0 && areas.items[o] >= areas.items[owner.items[l]]) continue;
            if (insideLoop(points + startOf(o), ends[o] - startOf(o), probe)) owner.items[l] = o;
        }
    }
    Array<int32_t> holes;
    for (int32_t o = 0; ok && o < loops; ++o) {
        if (!(areas.items[o] > 0.0)) continue;
        holes.count = 0;
        for (int32_t l = 0; ok && l < loops; ++l)
            if (owner.items[l] == o) ok = push(&holes, l);
        // Holes from the left, so that each one's edge along -X meets the
        // outer loop or a hole already joined, never one still to come.
        const GridPoint* p = points;
        std::sort(holes.items, holes.items + holes.count, [&](int32_t x, int32_t y) {
            double lx = p[startOf(x)].x;
            double ly = p[startOf(y)].x;
            for (int32_t i = startOf(x); i < ends[x]; ++i) lx = p[i].x < lx ? p[i].x : lx;
            for (int32_t i = startOf(y); i < ends[y]; ++i) ly = p[i].x < ly ? p[i].x : ly;
            return lx < ly;
        });
        if (ok) ok = emitPolygon(b, w, o, holes.items, holes.count);
    }
    release(&holes);
    release(&areas);
    release(&owner);
    return ok;
}

}  // namespace

void initBoolean(PolygonBoolean* boolean) { std::memset(boolean, 0, sizeof *boolean); }

int32_t addBooleanLoop(PolygonBoolean* b, const VectorPoint* points, int32_t count, int32_t group) {
    if (group < 0 || group >= maxBooleanGroups) return resultStopped;
    if (count < 3) return resultOk;
    for (int32_t i = 0; i < count; ++i)
        if (!std::isfinite(points[i].x) || !std::isfinite(points[i].y)) return resultOk;
    if (!reserveArray(&b->points, &b->pointCapacity, int64_t{b->pointCount} + count)) return resultOutOfMemory;
    if (!reserveArray(&b->loopEnds, &b->loopCapacity, int64_t{b->loopCount} + 1)) return resultOutOfMemory;
    if (!reserveArray(&b->loopGroups, &b->loopGroupCapacity, int64_t{b->loopCount} + 1)) return resultOutOfMemory;
    std::memcpy(b->points + b->pointCount, points, sizeof(VectorPoint) * static_cast<size_t>(count));
    b->pointCount += count;
    b->loopEnds[b->loopCount] = b->pointCount;
    b->loopGroups[b->loopCount] = group;
    b->loopCount += 1;
    if (group + 1 > b->groupCount) b->groupCount = group + 1;
    return resultOk;
}

int32_t runBoolean(PolygonBoolean* b, const uint8_t* exposes, int32_t edgeLimit) {
    b->outputCount = 0;
    b->outputPolygons = 0;
    if (b->loopCount == 0) return resultOk;
    if (b->pointCount > edgeLimit) return resultStopped;
    Work w = {};
    w.exposes = exposes;
    w.groups = b->groupCount;
    double minX = b->points[0].x, maxX = minX, minY = b->points[0].y, maxY = minY;
    for (int32_t i = 1; i < b->pointCount; ++i) {
        // Copied out: the points are packed records.
        const double x = b->points[i].x;
        const double y = b->points[i].y;
        minX = x < minX ? x : minX;
        maxX = x > maxX ? x : maxX;
        minY = y < minY ? y : minY;
        maxY = y > maxY ? y : maxY;
    }
    const double span = std::max(maxX - minX, maxY - minY);
    if (!(span > 0.0) || !std::isfinite(span)) return resultOk;
    w.originX = minX;
    w.originY = minY;
    w.scale = gridSteps / span;
    bool ok = true;
    int32_t start = 0;
    for (int32_t l = 0; ok && l < b->loopCount; ++l) {
        const int32_t end = b->loopEnds[l];
        for (int32_t i = start; ok && i < end; ++i) {
            const GridPoint p = toGrid(&w, b->points[i]);
            const GridPoint q = toGrid(&w, b->points[i + 1 < end ? i + 1 : start]);
            if (same(p, q)) continue;
            const Edge e = before(p, q) ? Edge{p, q, b->loopGroups[l], 1} : Edge{q, p, b->loopGroups[l], -1};
            ok = push(&w.edges, e);
        }
        start = end;
    }
    ok = ok && findSplits(&w);
    if (ok && w.tooComplex) {
        releaseWork(&w);
        return resultStopped;
    }
    ok = ok && cutPieces(&w) && mergePieces(&w) && classify(&w);
    if (ok && w.tooComplex) {
        releaseWork(&w);
        return resultStopped;
    }
    ok = ok && linkLoops(&w) && emitPolygons(b, &w);
    releaseWork(&w);
    return ok ? resultOk : resultOutOfMemory;
}

void releaseBoolean(PolygonBoolean* b) {
    krnFree(b->points);
    krnFree(b->loopEnds);
    krnFree(b->loopGroups);
    krnFree(b->output);
    krnFree(b->outputCounts);
    initBoolean(b);
}

// The polygon boolean against Debian's Clipper (libpolyclipping) as an
// oracle, over random and degenerate inputs: the area of what the two
// results do not share is next to nothing, and sample points away from any
// edge are covered exactly where the fold of the groups covers them.
#include <gtest/gtest.h>

#include <polyclipping/clipper.hpp>

#include <cmath>
#include <functional>
#include <random>
#include <vector>

#include "builder/polygon_boolean.h"
#include "host/nvimage/nvimage_host.h"

namespace {

using Loop = std::vector<VectorPoint>;

struct Group {
    std::vector<Loop> loops;
    bool exposes;
};

VectorPoint at(double x, double y) {
    VectorPoint p = {};
    p.x = x;
    p.y = y;
    return p;
}

Loop regular(double cx, double cy, double r, int n, double turn, bool clockwise = false) {
    Loop loop;
    for (int k = 0; k < n; ++k) {
        const double a = turn + (clockwise ? -1 : 1) * 2 * M_PI * k / n;
        loop.push_back(at(cx + r * std::cos(a), cy + r * std::sin(a)));
    }
    return loop;
}

Loop box(double x0, double y0, double x1, double y1) { return {at(x0, y0), at(x1, y0), at(x1, y1), at(x0, y1)}; }

// A star-shaped loop of random radii about the centre.
Loop star(std::mt19937& random, double cx, double cy, double r, int n) {
    std::uniform_real_distribution<double> radius(0.3 * r, r);
    Loop loop;
    for (int k = 0; k < n; ++k) {
        const double a = 2 * M_PI * k / n;
        const double q = radius(random);
        loop.push_back(at(cx + q * std::cos(a), cy + q * std::sin(a)));
    }
    return loop;
}

constexpr double clipperScale = 1e6;

ClipperLib::Path toClipper(const Loop& loop) {
    ClipperLib::Path path;
    for (const VectorPoint& p : loop)
        path.push_back(ClipperLib::IntPoint(static_cast<ClipperLib::cInt>(std::llround(p.x * clipperScale)),
                                            static_cast<ClipperLib::cInt>(std::llround(p.y * clipperScale))));
    return path;
}

double areaOf(const ClipperLib::Paths& paths) {
    double sum = 0.0;
    for (const ClipperLib::Path& path : paths) sum += ClipperLib::Area(path);
    return sum / (clipperScale * clipperScale);
}

// The fold by Clipper: each group's loops (nonzero) added or taken away in order.
ClipperLib::Paths oracle(const std::vector<Group>& groups) {
    ClipperLib::Paths result;
    for (const Group& group : groups) {
        ClipperLib::Paths shape;
        for (const Loop& loop : group.loops) shape.push_back(toClipper(loop));
        ClipperLib::Clipper clipper;
        clipper.AddPaths(result, ClipperLib::ptSubject, true);
        clipper.AddPaths(shape, ClipperLib::ptClip, true);
        ClipperLib::Paths next;
        clipper.Execute(group.exposes ? ClipperLib::ctUnion : ClipperLib::ctDifference, next, ClipperLib::pftNonZero,
                        ClipperLib::pftNonZero);
        result = next;
    }
    return result;
}

int windingOf(const Loop& loop, double x, double y) {
    int w = 0;
    for (size_t i = 0, j = loop.size() - 1; i < loop.size(); j = i++) {
        const VectorPoint& a = loop[j];
        const VectorPoint& b = loop[i];
        if ((a.y > y) == (b.y > y)) continue;
        const double cx = a.x + (y - a.y) * (b.x - a.x) / (b.y - a.y);
        if (cx > x) w += b.y > a.y ? 1 : -1;
    }
    return w;
}

bool foldCovers(const std::vector<Group>& groups, double x, double y) {
    bool in = false;
    for (const Group& g : groups) {
        int w = 0;
        for (const Loop& loop : g.loops) w += windingOf(loop, x, y);
        if (w != 0) in = g.exposes;
    }
    return in;
}

double distanceToSegment(const VectorPoint& a, const VectorPoint& b, double x, double y) {
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double l2 = dx * dx + dy * dy;
    double t = l2 > 0 ? ((x - a.x) * dx + (y - a.y) * dy) / l2 : 0;
    t = std::max(0.0, std::min(1.0, t));
    return std::hypot(x - (a.x + t * dx), y - (a.y + t * dy));
}

double nearestEdge(const std::vector<Group>& groups, double x, double y) {
    double best = 1e300;
    for (const Group& g : groups)
        for (const Loop& loop : g.loops)
            for (size_t i = 0, j = loop.size() - 1; i < loop.size(); j = i++)
                best = std::min(best, distanceToSegment(loop[j], loop[i], x, y));
    return best;
}

struct Result {
    std::vector<Loop> polygons;
};

Result run(const std::vector<Group>& groups) {
    PolygonBoolean boolean;
    initBoolean(&boolean);
    std::vector<uint8_t> exposes;
    for (size_t g = 0; g < groups.size(); ++g) {
        exposes.push_back(groups[g].exposes ? 1 : 0);
        for (const Loop& loop : groups[g].loops)
            EXPECT_EQ(addBooleanLoop(&boolean, loop.data(), static_cast<int32_t>(loop.size()), static_cast<int32_t>(g)), 1);
    }
    EXPECT_EQ(runBoolean(&boolean, exposes.data(), 1000000), 1);
    Result result;
    int32_t at = 0;
    for (int32_t p = 0; p < boolean.outputPolygons; ++p) {
        result.polygons.emplace_back(boolean.output + at, boolean.output + at + boolean.outputCounts[p]);
        at += boolean.outputCounts[p];
    }
    releaseBoolean(&boolean);
    return result;
}

bool evenOdd(const Loop& loop, double x, double y) { return windingOf(loop, x, y) % 2 != 0; }

void check(const std::vector<Group>& groups, std::mt19937& random, double extent) {
    const int32_t liveBefore = krnTestLiveBlocks();
    const Result ours = run(groups);
    EXPECT_EQ(krnTestLiveBlocks(), liveBefore) << "blocks left";
    // What the two results do not share.
    ClipperLib::Paths ourPaths;
    for (const Loop& polygon : ours.polygons) ourPaths.push_back(toClipper(polygon));
    const ClipperLib::Paths theirs = oracle(groups);
    ClipperLib::Clipper clipper;
    clipper.AddPaths(ourPaths, ClipperLib::ptSubject, true);
    clipper.AddPaths(theirs, ClipperLib::ptClip, true);
    ClipperLib::Paths apart;
    clipper.Execute(ClipperLib::ctXor, apart, ClipperLib::pftEvenOdd, ClipperLib::pftNonZero);
    const double total = std::fabs(areaOf(theirs));
    EXPECT_LE(std::fabs(areaOf(apart)), 1e-6 * extent * extent + 1e-6 * total) << "area " << total;
    // Points away from every edge.
    std::uniform_real_distribution<double> coordinate(-extent, extent);
    for (int i = 0; i < 400; ++i) {
        const double x = coordinate(random), y = coordinate(random);
        if (nearestEdge(groups, x, y) < 1e-4 * extent) continue;
        bool covered = false;
        for (const Loop& polygon : ours.polygons) covered = covered || evenOdd(polygon, x, y);
        EXPECT_EQ(covered, foldCovers(groups, x, y)) << x << ", " << y;
    }
}

TEST(PolygonBoolean, DegenerateCasesMacrosMake) {
    std::mt19937 random(7);
    struct Case {
        const char* name;
        std::vector<Group> groups;
    };
    const std::vector<Case> cases = {
        {"a round hole in a disc", {{{regular(0, 0, 1, 64, 0)}, true}, {{regular(0, 0, 0.5, 48, 0)}, false}}},
        {"a hole sharing the disc's edge points", {{{regular(0, 0, 1, 64, 0)}, true}, {{regular(0, 0, 1, 64, 0)}, false}}},
        {"rectangles sharing an edge", {{{box(0, 0, 1, 1), box(1, 0, 2, 1)}, true}}},
        {"a rectangle taking away half of another along shared edges",
         {{{box(0, 0, 2, 1)}, true}, {{box(1, 0, 2, 1)}, false}}},
        {"boxes touching at a corner", {{{box(0, 0, 1, 1), box(1, 1, 2, 2)}, true}, {{box(0.25, 0.25, 0.75, 0.75)}, false}}},
        {"collinear overlapping edges", {{{box(0, 0, 3, 1)}, true}, {{box(1, 0, 2, 2)}, false}, {{box(0.5, 0.5, 2.5, 1.5)}, true}}},
        {"exact containment, three deep",
         {{{box(-3, -3, 3, 3)}, true}, {{box(-2, -2, 2, 2)}, false}, {{box(-1, -1, 1, 1)}, true}}},
        {"a clockwise outline", {{{regular(0, 0, 1, 5, 0.3, true)}, true}, {{box(-0.2, -0.2, 0.2, 0.2)}, false}}},
        {"a thermal's cross taken out of a disc",
         {{{regular(0, 0, 1, 96, 0)}, true}, {{regular(0, 0, 0.7, 96, 0)}, false},
          {{box(-1.2, -0.1, 1.2, 0.1), box(-0.1, -1.2, 0.1, 1.2)}, false}}},
        {"a ring given as one loop there and back",
         {{{[] {
              Loop ring = regular(0, 0, 1, 32, 0);
              ring.push_back(ring.front());
              Loop hole = regular(0, 0, 0.5, 32, 0, true);
              for (const VectorPoint& p : hole) ring.push_back(p);
              ring.push_back(hole.front());
              return ring;
          }()},
           true},
          {{box(-0.1, -2, 0.1, 2)}, false}}},
        {"everything taken away", {{{box(0, 0, 1, 1)}, true}, {{box(-1, -1, 2, 2)}, false}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        check(c.groups, random, 3.5);
    }
}

// The result of a boolean of the groups, with no limit on its points.
int32_t resultOf(const std::vector<Group>& groups) {
    PolygonBoolean boolean;
    initBoolean(&boolean);
    std::vector<uint8_t> exposes;
    for (size_t g = 0; g < groups.size(); ++g) {
        exposes.push_back(groups[g].exposes ? 1 : 0);
        for (const Loop& loop : groups[g].loops)
            addBooleanLoop(&boolean, loop.data(), static_cast<int32_t>(loop.size()), static_cast<int32_t>(g));
    }
    const int32_t result = runBoolean(&boolean, exposes.data(), 1000000);
    releaseBoolean(&boolean);
    return result;
}

// Bars one above the other across the same width: every edge is still open
// when every other begins, although no two heights overlap. Bars side by side
// across the same height: every upright edge spans every strip of the
// classification's rays. Looking at each such pair cost the square of the
// edges (a macro of 8,000 of them took a second a flash), so they count
// towards the boolean's limit as tested pairs do: a few hundred bars fold,
// thousands are refused (2) and flashed as they are.
TEST(PolygonBoolean, BarsCountTowardsTheLimitOfPairsLookedAt) {
    auto stacked = [](int count) {
        Group exposed{{}, true};
        for (int i = 0; i < count; ++i) exposed.loops.push_back(box(0, i * 0.01, 1, i * 0.01 + 0.001));
        return std::vector<Group>{exposed, {{box(0.4, -1, 0.6, count * 0.01 + 1)}, false}};
    };
    auto sideBySide = [](int count) {
        Group exposed{{}, true};
        for (int i = 0; i < count; ++i) exposed.loops.push_back(box(i * 0.01, 0, i * 0.01 + 0.001, 1));
        return std::vector<Group>{exposed, {{box(-1, 0.4, count * 0.01 + 1, 0.6)}, false}};
    };
    struct Case {
        const char* name;
        std::function<std::vector<Group>(int)> bars;
    };
    const Case cases[] = {{"one above the other", stacked}, {"side by side", sideBySide}};
    std::mt19937 random(11);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        check(c.bars(200), random, 3.0);
        EXPECT_EQ(resultOf(c.bars(200)), 1);
        EXPECT_EQ(resultOf(c.bars(4000)), 2);
    }
}

TEST(PolygonBoolean, RandomFoldsAgreeWithClipper) {
    std::mt19937 random(20260103);
    std::uniform_real_distribution<double> centre(-1.0, 1.0);
    std::uniform_real_distribution<double> size(0.2, 1.5);
    std::uniform_int_distribution<int> kind(0, 3);
    std::uniform_int_distribution<int> vertices(3, 40);
    std::uniform_int_distribution<int> groupCount(2, 5);
    std::uniform_int_distribution<int> loopCount(1, 3);
    for (int trial = 0; trial < 300; ++trial) {
        SCOPED_TRACE(trial);
        std::vector<Group> groups;
        const int n = groupCount(random);
        for (int g = 0; g < n; ++g) {
            Group group;
            group.exposes = g == 0 || random() % 2 == 0;
            const int loops = loopCount(random);
            for (int l = 0; l < loops; ++l) {
                // Coordinates on a grid of eighths often, so that edges meet,
                // overlap and touch exactly.
                const bool snapped = random() % 2 == 0;
                auto snap = [snapped](double v) { return snapped ? std::round(v * 8) / 8 : v; };
                const double cx = snap(centre(random)), cy = snap(centre(random)), r = snap(size(random));
                switch (kind(random)) {
                case 0: group.loops.push_back(regular(cx, cy, r, vertices(random), centre(random))); break;
                case 1: group.loops.push_back(box(cx - r, cy - r / 2, cx + r, cy + r / 2)); break;
                case 2: group.loops.push_back(star(random, cx, cy, r, vertices(random))); break;
                default: group.loops.push_back(box(snap(cx), snap(cy), snap(cx + r), snap(cy + r))); break;
                }
            }
            groups.push_back(group);
        }
        check(groups, random, 2.6);
    }
}

}  // namespace

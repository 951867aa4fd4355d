// Macros with exposure-off primitives: each primitive removes only from the
// flash's own shape, so that what lay below shows through. The primitives
// are flashed as they are into a scratch drawing of the vector kernel, read
// back as polygons in order (a run of primitives of one exposure one group)
// and folded by the polygon boolean; the result is the flash's objects.
#include <cmath>
#include <cstring>

#include "builder/block_size.h"
#include "builder/budget.h"
#include "builder/extents.h"
#include "builder/flattening.h"
#include "builder/polygon_boolean.h"
#include "builder/shapes.h"
#include "kernels/nvimage.h"
#include "kernels/object_types.h"
#include "kernels/portable_math.h"
#include "kernels/result_codes.h"

namespace {

constexpr double twoPi = 2.0 * 3.14159265358979323846;
constexpr double degreesPerRadian = 360.0 / twoPi;
// The most points a macro's boolean takes; beyond them its primitives are
// flashed as they are.
constexpr int32_t booleanPointLimit = 50000;
constexpr int32_t circleMinimumPoints = 8;
constexpr int32_t rectangleCorners = 4;

// The buffer vecGetObject fills, large enough for every record read here.
union ScratchRecord {
    ObjectHeader header;
    RectangleRecord rectangle;
    PolygonRecord polygon;
    CircleRecord circle;
    uint8_t bytes[384];
};

struct Gather {
    DrawingRecord* scratch;
    PolygonBoolean* boolean;
    double resolution;
    int32_t onFlag;         // the flag of an exposed primitive under the build's polarities
    int32_t group;          // the current group, -1 before the first shape
    int32_t lastExposed;
    uint8_t exposes[maxBooleanGroups];
    int32_t result;         // 1, -1, or 2 for too many groups
};

// Adds the shape's loop to the group of its exposure.
int32_t gatherLoop(Gather* g, const VectorPoint* points, int32_t count, bool exposed) {
    const int32_t e = exposed ? 1 : 0;
    if (g->group < 0 || e != g->lastExposed) {
        g->group += 1;
        if (g->group >= maxBooleanGroups) return resultStopped;
        g->exposes[g->group] = static_cast<uint8_t>(e);
        g->lastExposed = e;
    }
    return addBooleanLoop(g->boolean, points, count, g->group);
}

int32_t gatherCircle(Gather* g, const CircleRecord& c, bool exposed) {
    const double r = std::fabs(c.radius);
    int32_t n = arcPieces(r, twoPi, roundTolerance(g->resolution, r));
    if (n < circleMinimumPoints) n = circleMinimumPoints;
    auto* points = static_cast<VectorPoint*>(krnAlloc(blockBytes(n, pointBytes)));
    if (points == nullptr) return resultOutOfMemory;
    for (int32_t k = 0; k < n; ++k) {
        const portable::SinCos t = portable::sinCos(twoPi * k / n);
        points[k] = VectorPoint{c.centre.x + r * t.cos, c.centre.y + r * t.sin, 0.0, 0};
    }
    const int32_t result = gatherLoop(g, points, n, exposed);
    krnFree(points);
    return result;
}

int32_t gatherRectangle(Gather* g, const RectangleRecord& q, bool exposed) {
    const double cx = (q.corner1.x + q.corner2.x) * 0.5;
    const double cy = (q.corner1.y + q.corner2.y) * 0.5;
    const double hx = std::fabs(q.corner2.x - q.corner1.x) * 0.5;
    const double hy = std::fabs(q.corner2.y - q.corner1.y) * 0.5;
    const portable::SinCos t = portable::sinCos(q.header.rotation / degreesPerRadian);
    const double corners[rectangleCorners][2] = {{-hx, -hy}, {hx, -hy}, {hx, hy}, {-hx, hy}};
    VectorPoint points[rectangleCorners];
    for (int32_t k = 0; k < rectangleCorners; ++k) {
        const double x = corners[k][0];
        const double y = corners[k][1];
        points[k] = VectorPoint{cx + x * t.cos - y * t.sin, cy + x * t.sin + y * t.cos, 0.0, 0};
    }
    return gatherLoop(g, points, rectangleCorners, exposed);
}

int32_t NV_CALL gatherEach(void* /*unused*/, ObjectHandle* object, void* user) {
    auto* g = static_cast<Gather*>(user);
    const int32_t type = object->type;
    if (type != OBJECT_CIRCLE && type != OBJECT_RECTANGLE && type != OBJECT_POLYGON) return resultOk;
    ScratchRecord record;
    std::memset(&record, 0, sizeof record);
    const int32_t read = vecGetObject(g->scratch, object, type, &record);
    if (read != resultOk) {
        g->result = read;
        return read;
    }
    // The brush tells the exposure: the flash's own colour, or the other.
    const uint32_t colour = type == OBJECT_CIRCLE      ? record.circle.brush.colour
                            : type == OBJECT_RECTANGLE ? record.rectangle.brush.colour
                                                       : record.polygon.brush.colour;
    const bool exposed = (colour != 0) == (g->onFlag == 1);
    int32_t r = resultOk;
    if (type == OBJECT_CIRCLE) r = gatherCircle(g, record.circle, exposed);
    if (type == OBJECT_RECTANGLE) r = gatherRectangle(g, record.rectangle, exposed);
    if (type == OBJECT_POLYGON) r = gatherLoop(g, record.polygon.points, record.polygon.count, exposed);
    vecFreeObject(type, &record);
    if (r != resultOk) g->result = r;
    return r == resultOk ? resultOk : r;
}

}  // namespace

// What the last macro with exposure-off primitives made, about its flash
// point: flashes of the same aperture under the same turn and scale are
// those polygons shifted, charged what the first was.
struct MacroCache {
    const ApertureShape* aperture;
    const double* instance;
    int32_t valueCount;
    double* values;             // a copy of the evaluated values
    double xx, xy, yx, yy;      // the placement's turn and scale
    double resolution;
    int32_t onFlag;
    int64_t walkUnits;          // what the walk was charged
    int32_t walkResult;
    int32_t drawn;              // the walk's drawn flag
    int32_t asTheyAre;          // 1: the boolean could not be had
    VectorPoint* points;        // the polygons, one after another
    int32_t* counts;
    int32_t polygons;
    BuildExtents box;           // the box of their points
};

namespace {

void freeCacheContents(MacroCache* c) {
    krnFree(c->values);
    krnFree(c->points);
    krnFree(c->counts);
    c->values = nullptr;
    c->points = nullptr;
    c->counts = nullptr;
}

bool cacheMatches(const MacroCache* c, const ApertureShape* aperture, const Placement* p, double resolution,
                  int32_t onFlag) {
    return c != nullptr && c->aperture == aperture && c->instance == aperture->instance &&
           c->valueCount == aperture->valueCount && c->xx == p->xx && c->xy == p->xy && c->yx == p->yx &&
           c->yy == p->yy && c->resolution == resolution && c->onFlag == onFlag &&
           (c->valueCount == 0 ||
            std::memcmp(c->values, aperture->instance, sizeof(double) * static_cast<size_t>(c->valueCount)) == 0);
}

// Works out the macro's polygons about the origin into the builder's cache:
// 1, or the walk's or the memory's failure.
int32_t fillCache(BuildState* builder, const ApertureShape* aperture, const Placement* placement, int32_t onFlag) {
    if (builder->macroCache == nullptr) {
        builder->macroCache = static_cast<MacroCache*>(krnAlloc(sizeof(MacroCache)));
        if (builder->macroCache == nullptr) return resultOutOfMemory;
        std::memset(builder->macroCache, 0, sizeof(MacroCache));
    }
    MacroCache* c = builder->macroCache;
    freeCacheContents(c);
    c->aperture = nullptr;
    Placement about = *placement;
    about.dx = 0.0;
    about.dy = 0.0;
    DrawingRecord scratch;
    std::memset(&scratch, 0, sizeof scratch);
    if (vecInit(&scratch) != resultOk) {
        vecFree(&scratch);
        return resultOutOfMemory;
    }
    // The walk into the scratch drawing, as a load makes it.
    BuildState walk = *builder;
    walk.drawing = &scratch;
    walk.emitObjects = buildObjects;
    walk.hasImageLayer = 0;
    walk.drawnSomething = 0;
    const int32_t result = flashMacroPrimitives(&walk, aperture, &about);
    if (result < resultNone) {
        vecFree(&scratch);
        return result;
    }
    PolygonBoolean boolean;
    initBoolean(&boolean);
    Gather gather = {};
    gather.scratch = &scratch;
    gather.boolean = &boolean;
    gather.resolution = builder->resolution;
    gather.onFlag = onFlag;
    gather.group = -1;
    gather.result = resultOk;
    const int32_t walked = vecEnumObjects(&scratch, gatherEach, &gather, 0);
    vecFree(&scratch);
    int32_t folded = gather.result != resultOk ? gather.result : walked;
    if (folded == resultOk) folded = runBoolean(&boolean, gather.exposes, booleanPointLimit);
    if (folded < resultNone) {
        releaseBoolean(&boolean);
        return folded;
    }
    c->asTheyAre = folded != resultOk || boolean.outputPolygons == 0 ? 1 : 0;
    if (c->asTheyAre == 0) {
        c->points = static_cast<VectorPoint*>(krnAlloc(blockBytes(boolean.outputCount, pointBytes)));
        c->counts = static_cast<int32_t*>(krnAlloc(blockBytes(boolean.outputPolygons, sizeof(int32_t))));
        if (c->points == nullptr || c->counts == nullptr) {
            releaseBoolean(&boolean);
            freeCacheContents(c);
            return resultOutOfMemory;
        }
        std::memcpy(c->points, boolean.output, sizeof(VectorPoint) * static_cast<size_t>(boolean.outputCount));
        std::memcpy(c->counts, boolean.outputCounts, sizeof(int32_t) * static_cast<size_t>(boolean.outputPolygons));
        c->polygons = boolean.outputPolygons;
        c->box = BuildExtents{};
        for (int32_t k = 0; k < boolean.outputCount; ++k) extendBox(&c->box, c->points[k].x, c->points[k].y);
    }
    releaseBoolean(&boolean);
    if (aperture->valueCount > 0) {
        c->values = static_cast<double*>(krnAlloc(blockBytes(aperture->valueCount, sizeof(double))));
        if (c->values == nullptr) {
            freeCacheContents(c);
            return resultOutOfMemory;
        }
        std::memcpy(c->values, aperture->instance, sizeof(double) * static_cast<size_t>(aperture->valueCount));
    }
    c->aperture = aperture;
    c->instance = aperture->instance;
    c->valueCount = aperture->valueCount;
    c->xx = placement->xx;
    c->xy = placement->xy;
    c->yx = placement->yx;
    c->yy = placement->yy;
    c->resolution = builder->resolution;
    c->onFlag = onFlag;
    c->walkUnits = walk.budget.used - builder->budget.used;
    c->walkResult = result;
    c->drawn = walk.drawnSomething;
    return resultOk;
}

}  // namespace

void releaseMacroCache(BuildState* builder) {
    if (builder->macroCache == nullptr) return;
    freeCacheContents(builder->macroCache);
    krnFree(builder->macroCache);
    builder->macroCache = nullptr;
}

int32_t flashMacroByBoolean(BuildState* builder, const ApertureShape* aperture, const Placement* placement) {
    const int32_t onFlag = shapeFlag(builder, exposedByFlash);
    if (!cacheMatches(builder->macroCache, aperture, placement, builder->resolution, onFlag)) {
        const int32_t filled = fillCache(builder, aperture, placement, onFlag);
        // The walk's failure (memory, the kernel's, the budget's) is the flash's.
        if (filled != resultOk) return filled;
    }
    const MacroCache* c = builder->macroCache;
    // Too many groups or points, or nothing left: the primitives as they are.
    if (c->asTheyAre == 1) return flashMacroPrimitives(builder, aperture, placement);
    // The walk and the result, in a description as in a load: each polygon and its points.
    int64_t units = c->walkUnits;
    for (int32_t p = 0; p < c->polygons; ++p) units += int64_t{c->counts[p]} + 1;
    if (const int32_t charged = chargeBudget(builder, units); charged != resultOk) return charged;
    if (c->drawn == 1) builder->drawnSomething = 1;
    // The polygons' points where the flash shifts them: their box, shifted,
    // to the last bit (a shift keeps the order of the coordinates).
    if (measuresExtents(builder) && c->box.found == 1) {
        extendByPoint(builder, c->box.minX + placement->dx, c->box.minY + placement->dy);
        extendByPoint(builder, c->box.maxX + placement->dx, c->box.maxY + placement->dy);
    }
    if (builder->emitObjects != 1) return c->walkResult;
    int32_t result = c->walkResult;
    int32_t at = 0;
    for (int32_t p = 0; p < c->polygons && result >= resultOk; ++p) {
        const int32_t count = c->counts[p];
        auto* shifted = static_cast<VectorPoint*>(krnAlloc(blockBytes(count, pointBytes)));
        if (shifted == nullptr) return resultOutOfMemory;
        for (int32_t k = 0; k < count; ++k) {
            shifted[k] = c->points[at + k];
            shifted[k].x += placement->dx;
            shifted[k].y += placement->dy;
        }
        const int32_t added = addPolygon(builder->drawing, shifted, count, onFlag);
        krnFree(shifted);
        if (added != resultOk) result = added;
        at += count;
    }
    return result;
}

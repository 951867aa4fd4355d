// Painting speed: a board of 100,000 objects onto a 4000 by 4000 bitmap.
//
// The board is a grid of cells shaped like the drawings the filter loads:
// hairline traces and an arc, a round pad with a clear hole, square and
// turned rectangular pads, a hexagonal pad, a small poured region and the
// chord an arc in a region leaves.
#include <benchmark/benchmark.h>
#include <cairo.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "host/nvimage/nvimage_host.h"
#include "host/nvvector/nvvector_host.h"
#include "kernels/object_types.h"

namespace {

constexpr uint32_t dark = 200;
constexpr uint32_t clear = 0;
constexpr int32_t cellsPerSide = 100;
constexpr int32_t imageSide = 4000;

VectorPoint at(double x, double y) {
    VectorPoint point = {};
    point.x = x;
    point.y = y;
    return point;
}

template <typename Record>
Record begin(int32_t type, uint32_t colour) {
    Record record;
    std::memset(&record, 0, sizeof record);
    record.header.size = sizeof record;
    record.header.type = type;
    record.pen.size = sizeof record.pen;
    record.pen.colour = colour;
    if constexpr (requires { record.brush; }) {
        record.brush.size = sizeof record.brush;
        record.brush.colour = colour;
    }
    return record;
}

class Board {
public:
    Board() {
        std::memset(&drawing_, 0, sizeof drawing_);
        vecInit(&drawing_);
        LayerRecord layer = {};
        layer.size = sizeof layer;
        std::memcpy(layer.name, "Layer1", 7);
        layer.flag = 1;
        LayerHandle handle = {};
        vecAddLayer(&drawing_, &layer, &handle, 4);
        vecSetActiveLayer(&drawing_, &handle);
        for (int32_t row = 0; row < cellsPerSide; ++row)
            for (int32_t column = 0; column < cellsPerSide; ++column) addCell(column, row);
    }
    ~Board() { vecFree(&drawing_); }
    Board(const Board&) = delete;
    Board& operator=(const Board&) = delete;

    DrawingRecord* get() { return &drawing_; }

    int64_t objectCount() {
        int64_t count = 0;
        vecEnumObjects(
            &drawing_, [](void*, ObjectHandle*, void* user) -> int32_t {
                ++*static_cast<int64_t*>(user);
                return 1;
            },
            &count, 0);
        return count;
    }

private:
    ObjectHandle add(const void* record) {
        ObjectHandle handle = {};
        vecAddObject(&drawing_, 0, static_cast<const ObjectHeader*>(record)->type, record, &handle);
        return handle;
    }

    void line(double x1, double y1, double x2, double y2) {
        auto r = begin<LineRecord>(OBJECT_LINE, dark);
        r.start = at(x1, y1);
        r.end = at(x2, y2);
        add(&r);
    }

    void circle(double x, double y, double radius, uint32_t colour) {
        auto r = begin<CircleRecord>(OBJECT_CIRCLE, colour);
        r.centre = at(x, y);
        r.radius = radius;
        add(&r);
    }

    void rectangle(double x, double y, double halfWidth, double halfHeight, double rotation) {
        auto r = begin<RectangleRecord>(OBJECT_RECTANGLE, dark);
        r.corner1 = at(x - halfWidth, y - halfHeight);
        r.corner2 = at(x + halfWidth, y + halfHeight);
        const ObjectHandle handle = add(&r);
        if (rotation != 0) {
            VectorPoint angle = {};
            angle.z = rotation;
            vecRotateObject(&drawing_, &angle, &handle, nullptr, 1);
        }
    }

    void polygon(std::vector<VectorPoint> points) {
        auto r = begin<PolygonRecord>(OBJECT_POLYGON, dark);
        r.points = points.data();
        r.count = static_cast<int32_t>(points.size());
        r.closed = 1;
        add(&r);
    }

    void addCell(int32_t column, int32_t row) {
        const double x = column;
        const double y = row;
        line(x + 0.05, y + 0.05, x + 0.45, y + 0.05);
        line(x + 0.45, y + 0.05, x + 0.45, y + 0.45);

        auto arc = begin<ArcRecord>(OBJECT_ARC, dark);
        arc.centre = at(x + 0.65, y + 0.45);
        arc.radius = 0.2;
        arc.start = 180;
        arc.sweep = 90;
        add(&arc);

        circle(x + 0.75, y + 0.25, 0.08, dark);
        circle(x + 0.75, y + 0.25, 0.03, clear);
        rectangle(x + 0.26, y + 0.74, 0.06, 0.04, 0);
        rectangle(x + 0.5, y + 0.75, 0.06, 0.03, 30);

        std::vector<VectorPoint> hexagon;
        for (int i = 0; i < 6; ++i) {
            const double angle = (30 + 60 * i) * 3.14159265358979323846 / 180;
            hexagon.push_back(at(x + 0.8 + 0.07 * std::cos(angle), y + 0.75 + 0.07 * std::sin(angle)));
        }
        polygon(hexagon);
        polygon({at(x + 0.1, y + 0.2), at(x + 0.35, y + 0.2), at(x + 0.4, y + 0.35), at(x + 0.25, y + 0.5),
                 at(x + 0.1, y + 0.4)});

        auto chord = begin<ChordRecord>(OBJECT_CHORD, dark);
        chord.centre = at(x + 0.25, y + 0.55);
        chord.radius = 0.1;
        chord.start = 0;
        chord.sweep = 180;
        add(&chord);
    }

    DrawingRecord drawing_;
};

Board& board() {
    static Board shared;
    return shared;
}

class Bitmap {
public:
    Bitmap() {
        std::memset(&record_, 0, sizeof record_);
        krnBitmapInit(&record_, sizeof record_, imageSide, imageSide, 24);
        krnBitmapAllocate(&record_, 1);
    }
    ~Bitmap() { krnBitmapFree(&record_); }
    Bitmap(const Bitmap&) = delete;
    Bitmap& operator=(const Bitmap&) = delete;

    BitmapRecord* get() { return &record_; }

private:
    BitmapRecord record_;
};

int32_t paint(DrawingRecord* drawing, KrnSurface* surface, bool crisp) {
    drawing->bounds = {0, 0, imageSide, imageSide};
    const uint8_t options[8] = {};
    vecPreparePaint(drawing, options);
    drawing->paintOption = crisp ? 1 : 0;
    return vecPaintToSurface(surface, drawing, 1);
}

// vecPaintToSurface alone, onto a surface made once.
void paintSurface(benchmark::State& state, bool crisp) {
    Board& shared = board();
    Bitmap bitmap;
    KrnSurface* surface = krnBitmapCreateSurface(bitmap.get());
    for (auto _ : state) benchmark::DoNotOptimize(paint(shared.get(), surface, crisp));
    krnBitmapDeleteSurface(surface);
    state.counters["objects"] = static_cast<double>(shared.objectCount());
    state.SetItemsProcessed(state.iterations() * shared.objectCount());
}

void PaintAntialiased(benchmark::State& state) { paintSurface(state, false); }
void PaintCrisp(benchmark::State& state) { paintSurface(state, true); }

// What a raster load spends after parsing: the surface, the paint, and the
// surface's conversion back into the 24-bit bitmap.
void PaintIntoBitmap(benchmark::State& state) {
    Board& shared = board();
    Bitmap bitmap;
    for (auto _ : state) {
        KrnSurface* surface = krnBitmapCreateSurface(bitmap.get());
        benchmark::DoNotOptimize(paint(shared.get(), surface, false));
        krnBitmapDeleteSurface(surface);
    }
    state.SetItemsProcessed(state.iterations() * shared.objectCount());
}

// The same through vecPaintToCairo onto an image of cairo's: the whole image
// on one thread.
void PaintOnOneThread(benchmark::State& state) {
    Board& shared = board();
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, imageSide, imageSide);
    cairo_t* cr = cairo_create(surface);
    for (auto _ : state) benchmark::DoNotOptimize(vecPaintToCairo(cr, shared.get(), imageSide, imageSide, 1));
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    state.SetItemsProcessed(state.iterations() * shared.objectCount());
}

BENCHMARK(PaintAntialiased)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(PaintCrisp)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(PaintIntoBitmap)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(PaintOnOneThread)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();

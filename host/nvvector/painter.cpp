// Paints a drawing through a painter backend: fits it into the target and
// hands its objects to the batches (painter_batches.h).
//
// On an image the target is cut into bands of rows painted side by side on
// threads, each band gathering its own batches from the objects that reach
// into it, so that no thread waits for another, and keeping of each path only
// its share (painter_band_cut.h), so that memory does not grow with the
// number of bands.
#include "host/nvvector/painter.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <new>
#include <system_error>
#include <thread>
#include <vector>

#include "host/nvvector/painter_backend.h"
#include "host/nvvector/painter_batches.h"
#include "host/nvvector/store.h"

namespace nvvector {
namespace {

// Rows below which an image is not worth another thread.
constexpr int32_t minimumBandRows = 64;
constexpr unsigned maximumThreads = 16;
constexpr int32_t bandsPerThread = 2;

// An object's extents from bottom to top, drawing units, rounded outwards;
// the whole plane for an object without usable extents.
struct Span {
    float low;
    float high;
};

Span spanOf(const ObjectView& object, Extents& drawing) {
    const Extents extents = objectExtents(object);
    drawing.add(extents);
    if (extents.empty || !std::isfinite(extents.minY) || !std::isfinite(extents.maxY)) return {-INFINITY, INFINITY};
    return {std::nextafter(static_cast<float>(extents.minY), -INFINITY),
            std::nextafter(static_cast<float>(extents.maxY), INFINITY)};
}

// Whether an object of that span may paint anything in the device rows
// [top, bottom): room for the thinnest pen, the margin that keeps neighbours
// apart and Bezier arcs straying outside the true arc.
bool reachesRows(const Span& span, const PaintView& view, double top, double bottom) {
    const double high = view.originY - span.high * view.scale;
    const double low = view.originY - span.low * view.scale;
    if (!std::isfinite(high) || !std::isfinite(low)) return true;
    const double margin = 0.5 + touchMargin + 1 + (low - high) * 1e-3;
    return high - margin < bottom && low + margin >= top;
}

}  // namespace

PaintView fitView(double minX, double minY, double maxX, double maxY, const PaintArea& area) {
    const double width = maxX - minX;
    const double height = maxY - minY;
    double scale = 1;
    if (width > 0 && height > 0)
        scale = std::min(area.width / width, area.height / height);
    else if (width > 0)
        scale = area.width / width;
    else if (height > 0)
        scale = area.height / height;
    if (!(std::isfinite(scale) && scale > 0)) scale = 1;
    const double left = area.left + (area.width - width * scale) / 2;
    const double top = area.top + (area.height - height * scale) / 2;
    return {scale, left - minX * scale, top + maxY * scale};
}

namespace {

// The view that fits the drawing's window, or else its extents, into the area.
PaintView viewOf(const DrawingStore& store, const Extents& extents, const PaintArea& area) {
    const Extents& shown = store.viewWindow.empty ? extents : store.viewWindow;
    return fitView(shown.minX, shown.minY, shown.maxX, shown.maxY, area);
}

}  // namespace

int32_t paintDrawingWith(DrawingRecord* drawing, const PaintArea& area, bool antialias, const MakeBackend& makeBackend) {
    const DrawingStore* store = storeOf(drawing);
    if (!store) return resultUnusable;
    return guarded([&]() -> int32_t {
        const Extents extents = drawingExtents(*store);
        const PaintView view = extents.empty ? PaintView{1, 0, 0} : viewOf(*store, extents, area);
        const std::unique_ptr<PaintBackend> backend = makeBackend(view);
        if (!backend) return resultOutOfMemory;
        backend->fillTarget(store->background);
        int32_t result = resultOk;
        if (area.width > 0 && area.height > 0 && !extents.empty) {
            result = paintObjectsInBatches(*store, *backend, BatchedPaint{view, area, area, !antialias, 1});
        }
        if (backend->outOfMemory()) return resultOutOfMemory;
        return result;
    });
}

namespace {

// paintDrawingOnPixels once the store is known. Whatever runs out of memory
// before the bands start gives -1 through the caller's guard; once they have
// started nothing throws, so that every thread is joined.
int32_t paintStoreOnPixels(unsigned char* data, int32_t width, int32_t height, int32_t stride,
                           const DrawingStore& store, const PaintArea& area, bool antialias, const ImageBands& bands) {
    const DeviceRect clip = {area.left, area.top, area.left + area.width, area.top + area.height};
    const MakeBandBackend& makeBackend = bands.makeBackend ? bands.makeBackend : MakeBandBackend(makeImageBackend);
    // The extents of the drawing, and those of every object for the bands.
    Extents extents;
    std::vector<Span> spans;
    size_t objects = 0;
    for (const Layer& layer : store.layers) objects += layer.objects.size();
    spans.reserve(objects);
    forEachObject(store, [&](const ObjectView& object) { spans.push_back(spanOf(object, extents)); });
    if (!(area.width > 0 && area.height > 0) || extents.empty) {
        const std::unique_ptr<PaintBackend> whole =
            makeBackend({data, width, height, stride, 0}, clip, PaintView{1, 0, 0}, antialias);
        if (!whole) return resultOutOfMemory;
        whole->fillTarget(store.background);
        return whole->outOfMemory() ? resultOutOfMemory : resultOk;
    }
    const PaintView view = viewOf(store, extents, area);

    const unsigned threads = std::max(1u, std::min(std::thread::hardware_concurrency(), maximumThreads));
    const int32_t count = bands.count > 0 ? std::min(bands.count, std::max(height, 1))
                                    : std::clamp(height / minimumBandRows, 1, static_cast<int32_t>(threads) * bandsPerThread);
    const int32_t rows = (height + count - 1) / count;

    std::vector<std::unique_ptr<PaintBackend>> backends(static_cast<size_t>(count));
    for (int32_t band = 0; band < count; ++band) {
        const int32_t top = band * rows;
        const int32_t bandRows = std::min(rows, height - top);
        if (bandRows <= 0) continue;
        const ImageBand target = {data + static_cast<size_t>(top) * static_cast<size_t>(stride), width, bandRows,
                                  stride, top};
        backends[static_cast<size_t>(band)] = makeBackend(target, clip, view, antialias);
        if (!backends[static_cast<size_t>(band)]) return resultOutOfMemory;
    }

    // Each band is painted on its own: its background, then every object that
    // reaches its rows, gathered into batches of its own. Thread t paints
    // bands t, t + threads and so on.
    std::vector<int32_t> results(static_cast<size_t>(count), resultOk);
    std::vector<size_t> gathered(static_cast<size_t>(count), 0);
    const auto paintBand = [&](int32_t band) {
        PaintBackend* backend = backends[static_cast<size_t>(band)].get();
        if (!backend) return;
        const double top = static_cast<double>(band) * rows;
        const double bottom = std::min(static_cast<double>(height), top + rows);
        const double gridTop = std::max(area.top, top);
        const PaintArea gridArea = {area.left, gridTop, area.width,
                                    std::max(0.0, std::min(area.top + area.height, bottom) - gridTop)};
        int32_t result = guarded([&] {
            backend->fillTarget(store.background);
            const std::function<bool(size_t)> reachesBand = [&](size_t number) {
                return reachesRows(spans[number], view, top, bottom);
            };
            const BatchedPaint paint = {view, area, gridArea, !antialias, threads, bands.cutPaths,
                                        &gathered[static_cast<size_t>(band)]};
            return paintObjectsInBatches(store, *backend, paint, reachesBand);
        });
        if (result == resultOk && backend->outOfMemory()) result = resultOutOfMemory;
        results[static_cast<size_t>(band)] = result;
    };
    const size_t threadCount = std::min<size_t>(threads, static_cast<size_t>(count));
    const auto paintBandsOf = [&](size_t t) {
        for (size_t band = t; band < static_cast<size_t>(count); band += threadCount)
            paintBand(static_cast<int32_t>(band));
    };
    std::vector<std::thread> workers;
    workers.reserve(threadCount);
    // From here on nothing may throw past the joins. A thread that cannot be
    // started (no thread or no memory for one) has its bands painted here.
    for (size_t t = 1; t < threadCount; ++t) {
        try {
            workers.emplace_back(paintBandsOf, t);
        } catch (const std::system_error&) {
            paintBandsOf(t);
        } catch (const std::bad_alloc&) {
            paintBandsOf(t);
        }
    }
    paintBandsOf(0);
    for (std::thread& worker : workers) worker.join();
    if (bands.gathered) bands.gathered->swap(gathered);
    for (const int32_t result : results)
        if (result != resultOk) return result;
    return resultOk;
}

}  // namespace

int32_t paintDrawingOnPixels(unsigned char* data, int32_t width, int32_t height, int32_t stride,
                             DrawingRecord* drawing, const PaintArea& area, bool antialias, const ImageBands& bands) {
    const DrawingStore* store = storeOf(drawing);
    if (!store) return resultUnusable;
    return guarded([&] { return paintStoreOnPixels(data, width, height, stride, *store, area, antialias, bands); });
}

int32_t paintDrawingOnPixels(unsigned char* data, int32_t width, int32_t height, int32_t stride,
                             DrawingRecord* drawing, const PaintArea& area, bool antialias, int32_t bands) {
    ImageBands cut;
    cut.count = bands;
    return paintDrawingOnPixels(data, width, height, stride, drawing, area, antialias, cut);
}

}  // namespace nvvector

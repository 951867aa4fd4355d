// Gathering a drawing's objects into batches that share one fill, and
// painting the batches through a painter backend (painter_backend.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

#include "host/nvvector/painter.h"
#include "host/nvvector/painter_backend.h"
#include "host/nvvector/store.h"

namespace nvvector {

// The margin, in device units, kept around every object's box, so that
// antialiased edge pixels of neighbouring objects in different batches stay
// apart.
constexpr double touchMargin = 1;

// One painting of objects through one backend.
struct BatchedPaint {
    PaintView view;     // drawing units onto device units
    PaintArea area;     // the area the drawing is fitted into
    PaintArea reach;    // the part of the area the objects painted may reach
    bool crisp;         // pixels painted without antialiasing
    size_t sharers;     // paintings side by side that share the memory held back
    bool cutToReach = false;    // paths keep only what the reach needs (an image band, painter_band_cut.h)
    size_t* gathered = nullptr; // receives the path elements gathered into batches
};

// Paints through `backend` every object of `store` that `wanted` accepts (by
// its number in insertion order; every object when `wanted` is empty), in
// batches that keep later objects over earlier ones. Returns 1, or -1 when
// memory ran out.
int32_t paintObjectsInBatches(const DrawingStore& store, PaintBackend& backend, const BatchedPaint& paint,
                              const std::function<bool(size_t)>& wanted = {});

}  // namespace nvvector

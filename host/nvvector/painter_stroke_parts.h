// Strokes of long paths painted in parts.
//
// A rasteriser that sums what every edge through a pixel adds in a small
// integer overflows on a stroke of tens of thousands of segments over one
// pixel, so such a backend strokes at most so many path elements at a time
// (PaintBackend::strokePartLimit). A path is cut into parts in order: a part
// ends after the group of elements (a curve's three, or one) that brings it
// to the limit, and the next one starts with a move to where it ended. The
// painter counts the parts of a batch's path while it gathers it, so that a
// band holding only its share of a path still cuts it where the whole path
// would be cut.
#pragma once

#include <cstddef>
#include <functional>
#include <span>
#include <vector>

#include "host/nvvector/painter_backend.h"

namespace nvvector {

// Counts a path's elements, group by group, into parts.
class StrokeParts {
public:
    // Parts of at most `limit` elements and a curve's two more; 0: one part.
    explicit StrokeParts(size_t limit = 0) : limit_(limit) {}

    // Counts the next group of `elements`; true when a part ends after it.
    bool add(size_t elements) {
        if (limit_ == 0) return false;
        held_ += elements;
        if (held_ < limit_) return false;
        held_ = 1;  // the next part's move
        return true;
    }
    // Whether `elements` more, in any groups, end no part.
    bool fits(size_t elements) const { return limit_ == 0 || held_ + elements < limit_; }
    // Counts `elements` more that fit().
    void addFitting(size_t elements) { held_ += elements; }

private:
    size_t limit_;
    size_t held_ = 0;
};

// Where the parts of a whole path of parts of at most `limit` elements end.
std::vector<size_t> strokePartEnds(PathElements path, size_t limit);

// Hands `stroke` the parts of `path` that end after the first `ends[i]`
// elements (ascending; none: the whole path at once): each part after the
// first starts with a move to where the part before it ended, and the close
// of a figure begun in an earlier part becomes a line to the figure's start.
// A part of a single element strokes nothing and is left out. `scratch`
// holds each part.
void forEachStrokePart(PathElements path, std::span<const size_t> ends, std::vector<PathElement>& scratch,
                       const std::function<void(PathElements)>& stroke);

}  // namespace nvvector

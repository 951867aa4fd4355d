// Polygons kept as stroke outlines (kernels/stroke_outline.h): a polygon
// whose points are exactly such an outline is kept as its anchors, tens of
// bytes instead of hundreds of points, and its points are computed again
// when they are read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "host/nvvector/store.h"
#include "kernels/stroke_outline.h"

namespace nvvector {

// The form a new object of `type` with these points is kept in, and the
// stroke outline they are when that form is not a record's: only polygons
// whose points are an outline to the last bit, z and reserved words 0.
StoredForm outlineFormOf(int32_t type, const VectorPoint* points, int32_t count,
                         stroke_outline::StrokeOutline* outline);

// A straight stroke's outline kept as its stroke: its ends, and its half
// width as the bits its look keeps and those its object does.
struct CompactSegment {
    stroke_outline::Point from;
    stroke_outline::Point to;
    uint64_t halfWidthHigh;     // the half width's bits, the low 8 cleared
    uint8_t halfWidthLow;       // the low 8 bits
};

// Whether the straight outline is made again to the last bit from its
// stroke's ends and half width (a normal double), and those.
bool compactSegmentOf(const stroke_outline::StrokeOutline& outline, CompactSegment* compact);

// Bytes of the entry of an outline form.
size_t outlineEntrySize(StoredForm form);

// Writes a segmentStroke entry: the stroke's two ends.
void writeCompactEntry(unsigned char* entry, const CompactSegment& compact);

// Writes an outline form's entry: its anchors and, for an arc, the point
// count and its pieces.
void writeOutlineEntry(unsigned char* entry, StoredForm form, const stroke_outline::StrokeOutline& outline,
                       int32_t count);

// The outline of an outline form's entry, with its object and its look's
// bytes (the record's layoutSize of them, then the form's own). *count is a
// straight stroke's point count, from its look; an arc's is read into it
// from the entry.
stroke_outline::StrokeOutline readOutlineEntry(const unsigned char* entry, const StoredObject& object,
                                               const std::vector<unsigned char>& look, size_t layoutSize,
                                               int32_t* count);

// Writes the view's count points (from its array or its outline) to `out`.
void writeViewPoints(const ObjectView& view, VectorPoint* out);

}  // namespace nvvector

// Polygons kept as the anchors of their stroke outline.
#include "host/nvvector/stored_outlines.h"

#include <cmath>
#include <cstring>

namespace nvvector {
namespace {

using stroke_outline::OutlineKind;
using stroke_outline::Point;
using stroke_outline::StrokeOutline;

constexpr size_t anchorBytes = 3 * sizeof(Point);
// An arc's entry: its anchors, its point count, its pieces per round end
// with the full-turn flag in the top bit.
constexpr size_t arcCountOffset = anchorBytes;
constexpr size_t arcPiecesOffset = anchorBytes + sizeof(int32_t);
constexpr uint32_t fullTurnBit = 0x80000000u;
constexpr size_t endsBytes = 2 * sizeof(Point);
constexpr uint64_t lowBits = 0xFF;
static_assert(sizeof(Point) == 2 * sizeof(double));

bool plainPoints(const VectorPoint* points, int32_t count) {
    for (int32_t i = 0; i < count; ++i)
        if (points[i].z != 0.0 || points[i].reserved != 0) return false;
    return true;
}

void writeAnchors(unsigned char* entry, Point a, Point b, Point c) {
    const Point anchors[3] = {a, b, c};
    std::memcpy(entry, anchors, anchorBytes);
}

void readAnchors(const unsigned char* entry, Point* a, Point* b, Point* c) {
    Point anchors[3];
    std::memcpy(anchors, entry, anchorBytes);
    *a = anchors[0];
    *b = anchors[1];
    *c = anchors[2];
}

}  // namespace

StoredForm outlineFormOf(int32_t type, const VectorPoint* points, int32_t count, StrokeOutline* outline) {
    if (type != OBJECT_POLYGON || points == nullptr || count <= 0) return StoredForm::record;
    *outline = stroke_outline::recogniseOutline(points, count);
    if (outline->kind == OutlineKind::none || !plainPoints(points, count)) return StoredForm::record;
    return outline->kind == OutlineKind::segment ? StoredForm::segmentOutline : StoredForm::arcOutline;
}

bool compactSegmentOf(const StrokeOutline& outline, CompactSegment* compact) {
    using stroke_outline::detail::same;
    if (outline.kind != OutlineKind::segment) return false;
    const stroke_outline::SegmentOutline& o = outline.segment;
    const stroke_outline::SegmentStroke s = stroke_outline::segmentStroke(o);
    if (!std::isnormal(s.halfWidth) || !(s.halfWidth > 0.0) || same(s.from, s.to)) return false;
    const stroke_outline::SegmentOutline again = stroke_outline::segmentOutline(s.from, s.to, s.halfWidth, o.capPieces);
    if (!same(again.endRight, o.endRight) || !same(again.endLeft, o.endLeft) || !same(again.startLeft, o.startLeft))
        return false;
    uint64_t bits = 0;
    std::memcpy(&bits, &s.halfWidth, sizeof bits);
    *compact = {s.from, s.to, bits & ~lowBits, static_cast<uint8_t>(bits & lowBits)};
    return true;
}

size_t outlineEntrySize(StoredForm form) {
    if (form == StoredForm::segmentStroke) return endsBytes;
    return form == StoredForm::arcOutline ? arcPiecesOffset + sizeof(uint32_t) : anchorBytes;
}

void writeCompactEntry(unsigned char* entry, const CompactSegment& compact) {
    const Point ends[2] = {compact.from, compact.to};
    std::memcpy(entry, ends, endsBytes);
}

void writeOutlineEntry(unsigned char* entry, StoredForm form, const StrokeOutline& outline, int32_t count) {
    if (form == StoredForm::segmentOutline) {
        const stroke_outline::SegmentOutline& s = outline.segment;
        writeAnchors(entry, s.endRight, s.endLeft, s.startLeft);
        return;
    }
    const stroke_outline::ArcOutline& a = outline.arc;
    writeAnchors(entry, a.outerStart, a.innerStart, a.third);
    const uint32_t pieces = static_cast<uint32_t>(a.capPieces) | (a.fullTurn ? fullTurnBit : 0u);
    std::memcpy(entry + arcCountOffset, &count, sizeof count);
    std::memcpy(entry + arcPiecesOffset, &pieces, sizeof pieces);
}

StrokeOutline readOutlineEntry(const unsigned char* entry, const StoredObject& object,
                               const std::vector<unsigned char>& look, size_t layoutSize, int32_t* count) {
    const StoredForm form = object.form;
    StrokeOutline outline{};
    if (form == StoredForm::segmentStroke) {
        Point ends[2];
        std::memcpy(ends, entry, endsBytes);
        uint64_t bits = 0;
        if (look.size() >= layoutSize + sizeof bits) std::memcpy(&bits, look.data() + layoutSize, sizeof bits);
        bits |= object.detail;
        double halfWidth = 0.0;
        std::memcpy(&halfWidth, &bits, sizeof halfWidth);
        outline.kind = OutlineKind::segment;
        outline.segment = stroke_outline::segmentOutline(ends[0], ends[1], halfWidth, *count / 2 - 1);
        return outline;
    }
    if (form == StoredForm::segmentOutline) {
        outline.kind = OutlineKind::segment;
        stroke_outline::SegmentOutline& s = outline.segment;
        readAnchors(entry, &s.endRight, &s.endLeft, &s.startLeft);
        s.capPieces = *count / 2 - 1;
        return outline;
    }
    outline.kind = OutlineKind::arc;
    stroke_outline::ArcOutline& a = outline.arc;
    readAnchors(entry, &a.outerStart, &a.innerStart, &a.third);
    uint32_t pieces = 0;
    std::memcpy(count, entry + arcCountOffset, sizeof *count);
    std::memcpy(&pieces, entry + arcPiecesOffset, sizeof pieces);
    a.fullTurn = (pieces & fullTurnBit) != 0;
    a.capPieces = static_cast<int32_t>(pieces & ~fullTurnBit);
    a.arcPieces = (*count - 2 - 2 * a.capPieces) / 2;
    return outline;
}

void writeViewPoints(const ObjectView& view, VectorPoint* out) {
    if (view.count <= 0) return;
    switch (view.outline.kind) {
    case OutlineKind::segment:
        stroke_outline::writeSegmentOutline(view.outline.segment, out);
        return;
    case OutlineKind::arc:
        stroke_outline::writeArcOutline(view.outline.arc, out);
        return;
    case OutlineKind::none:
        if (view.points) std::memcpy(out, view.points, static_cast<size_t>(view.count) * sizeof(VectorPoint));
        return;
    }
}

const VectorPoint* viewPoints(const ObjectView& view, std::vector<VectorPoint>& scratch) {
    if (view.outline.kind == OutlineKind::none) return view.points;
    if (view.count <= 0) return nullptr;
    scratch.resize(static_cast<size_t>(view.count));
    writeViewPoints(view, scratch.data());
    return scratch.data();
}

}  // namespace nvvector

// What the round-trip target compares: a drawing as the writer can keep it
// (it writes thousandths of an inch), and pictures of two drawings painted
// alike.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"

namespace fuzz {

// Makes a drawing look as the writer saves it, as far as the writer's known
// limits go: a line of zero length, an arc, pie or chord of no sweep or no
// radius (also one whose centre offset rounds to nothing in thousandths), an
// arc shorter than the written thousandths tell apart, and a
// rectangle or point list all in one place, which a save drops
// or writes as nothing, are not counted, and an outline-only one becomes a
// hairline dot (hairlines themselves read back as hairlines). Returns the
// number of objects the writer writes.
int32_t asTheWriterSavesIt(DrawingRecord* drawing);

// What the comparison needs to know of a drawing's arcs, pies and chords.
struct ArcSummary {
    double small = 0.0;               // the radius below which an arc counts as small
    double largestRadius = 0.0;       // of all of them (0 without any)
    double largestSmallRadius = 0.0;  // of the small ones (0 without any)
};
ArcSummary summariseArcs(DrawingRecord* drawing, double small);

// A drawing painted without antialiasing into a square bitmap, colours as
// 0x00RRGGBB, top row first.
struct Picture {
    int32_t size = 0;
    std::vector<uint32_t> pixels;
    uint32_t at(int32_t x, int32_t y) const { return pixels[static_cast<size_t>(y) * size + x]; }
};

// Paints `drawing` after adding an invisible frame (an unfilled rectangle in
// the background colour) around `frame`, so that drawings with different
// extents are painted at the same scale and position. The picture is painted
// as one band on this thread, so that neither it nor the fuzzer's coverage
// depends on the machine's cores.
Picture paintFramed(DrawingRecord* drawing, const Extents& frame, int32_t size);

// Writes a picture as a binary PPM file, for looking at a finding.
void writePicture(const Picture& picture, const std::string& path);

// Counts pixels where one picture is of one colour over the square of
// `radius` around them and the other picture has no pixel of that colour in
// that square: a shift of the drawing by less than `radius` pixels, or a
// painter's pixel more or less along an edge or across a narrow gap, counts
// nothing, while a feature of more than twice `radius` pixels that one
// picture lacks counts.
int32_t interiorDifferences(const Picture& a, const Picture& b, int32_t radius);

}  // namespace fuzz

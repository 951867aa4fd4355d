// What the fuzz targets share: the input as a file the filter opens by name,
// the entry points called as a host calls them, every object of a drawing
// read back, and drawings painted into small bitmaps for comparison.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "filter/gerber_filter.h"

namespace fuzz {

// Prints the broken property and aborts, which the fuzzer and the replay
// both report as a failure of the input.
[[noreturn]] void fail(const char* format, ...) __attribute__((format(printf, 1, 2)));

// A file in memory with a path of its own, rewritten for every input.
class MemoryFile {
public:
    explicit MemoryFile(const char* name);
    ~MemoryFile();
    MemoryFile(const MemoryFile&) = delete;
    MemoryFile& operator=(const MemoryFile&) = delete;

    // Replaces the whole content.
    void write(const uint8_t* data, size_t size);
    const char* path() const { return path_.c_str(); }

private:
    int descriptor_;
    std::string path_;
};

// A drawing of the vector kernel, freed when it goes.
class Drawing {
public:
    Drawing();
    ~Drawing();
    Drawing(const Drawing&) = delete;
    Drawing& operator=(const Drawing&) = delete;

    DrawingRecord* get() { return &record_; }

private:
    DrawingRecord record_;
};

// The entry points with zeroed requests, as gerbertool fills them.
int32_t loadVector(const char* path, DrawingRecord* drawing);
int32_t describe(const char* path, int32_t width, int32_t height);
int32_t saveVector(const char* path, DrawingRecord* drawing);

// A raster load that checks the rows as they come: top first, one call per
// row, the first and last flags on the right calls and pixels present.
// Returns the load's result.
int32_t loadRasterChecked(const char* path, int32_t width, int32_t height);

// Reads every object back with vecGetObject and frees the copy, checking that
// each has a known type and finite numbers where the type keeps them. Returns
// the number of objects.
int32_t walkObjects(DrawingRecord* drawing);

// Makes a drawing look as the writer saves it, as far as the writer's known
// limits go: a line of zero length, an arc, pie or chord of no sweep or no
// radius (also one whose centre offset rounds to nothing in thousandths), an
// arc shorter than the written thousandths tell apart, and a
// rectangle or point list all in one place, which a save drops
// or writes as nothing, are not counted, and an outline-only one becomes a
// hairline dot (hairlines themselves read back as hairlines). Returns the
// number of objects the writer writes.
int32_t asTheWriterSavesIt(DrawingRecord* drawing);

// The largest radius of the drawing's arcs, pies and chords (0 without any).
double largestArcRadius(DrawingRecord* drawing);

// The box of every object, or false for a drawing without objects.
struct Extents {
    double minX, minY, maxX, maxY;
};
bool extentsOf(DrawingRecord* drawing, Extents& extents);

// A drawing painted without antialiasing into a square bitmap, colours as
// 0x00BBGGRR, top row first.
struct Picture {
    int32_t size = 0;
    std::vector<uint32_t> pixels;
    uint32_t at(int32_t x, int32_t y) const { return pixels[static_cast<size_t>(y) * size + x]; }
};

// Paints `drawing` after adding an invisible frame (an unfilled rectangle in
// the background colour) around `frame`, so that drawings with different
// extents are painted at the same scale and position.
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

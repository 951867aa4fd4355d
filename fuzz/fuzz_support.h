// What the fuzz targets share: the input as a file the filter opens by name,
// the entry points called as a host calls them, every object of a drawing
// read back, and drawings painted into small bitmaps for comparison.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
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
// fltInfo with the fit mode; the described size when the result is 1.
struct Description {
    int32_t result;
    int32_t width;
    int32_t height;
};
Description describeFitted(const char* path, int32_t width, int32_t height, int32_t fitMode);
int32_t saveVector(const char* path, DrawingRecord* drawing);

// A raster load, painted crisp or antialiased, that checks the rows as they
// come: top first, one call per row, the first and last flags on the right
// calls and pixels present. Returns the load's result.
enum class Painting { crisp, antialiased };
int32_t loadRasterChecked(const char* path, int32_t width, int32_t height, Painting painting = Painting::crisp);

// An object's record as vecGetObject fills it: big enough for the largest
// record of the kernel.
struct alignas(8) RecordBuffer {
    unsigned char bytes[512];
};

// The record of type Record that a buffer holds.
template <typename Record>
Record as(const RecordBuffer& buffer) {
    Record record;
    std::memcpy(&record, buffer.bytes, sizeof record);
    return record;
}

// Reads every object back with vecGetObject and frees the copy, checking that
// each has a known type and finite numbers where the type keeps them. Returns
// the number of objects.
int32_t walkObjects(DrawingRecord* drawing);

// The box of every object, or false for a drawing without objects.
struct Extents {
    double minX, minY, maxX, maxY;
};
bool extentsOf(DrawingRecord* drawing, Extents& extents);

}  // namespace fuzz

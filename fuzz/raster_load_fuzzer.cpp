// Raster load at a size chosen by the input's last byte (its low three bits),
// antialiased when its bit 3 is set and crisp otherwise: every row delivered
// in order with the right flags, the same "something drawn" answer as a
// vector load of the same bytes, and every kernel block freed again.
#include "fuzz/fuzz_support.h"
#include "host/nvimage/nvimage_host.h"

namespace {

struct Size {
    int32_t width, height;
};
constexpr Size sizes[] = {{1, 1}, {3, 2}, {16, 16}, {33, 9}, {7, 120}, {100, 60}, {64, 64}, {2, 1}};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    static fuzz::MemoryFile input("raster_load");
    static_assert(sizeof sizes / sizeof sizes[0] == 8);
    const Size image = sizes[data[size - 1] & 7];
    const auto painting = (data[size - 1] & 8) != 0 ? fuzz::Painting::antialiased : fuzz::Painting::crisp;
    input.write(data, size - 1);
    const int32_t liveBefore = krnTestLiveBlocks();
    const int32_t raster = fuzz::loadRasterChecked(input.path(), image.width, image.height, painting);
    // -15: past the load's budget.
    if (raster != 1 && raster != 0 && raster != -1 && raster != -7 && raster != -9 && raster != -15)
        fuzz::fail("raster load gave %d", raster);
    int32_t vector = 0;
    {
        fuzz::Drawing drawing;
        vector = fuzz::loadVector(input.path(), drawing.get());
    }
    if ((raster == 1) != (vector == 1)) fuzz::fail("raster load gave %d, vector load %d", raster, vector);
    if (krnTestLiveBlocks() != liveBefore)
        fuzz::fail("raster load left %d kernel blocks", krnTestLiveBlocks() - liveBefore);
    return 0;
}

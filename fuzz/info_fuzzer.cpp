// fltInfo of any bytes gives the same result as a vector load of them: a
// file describes as drawable exactly when it loads with something drawn. When
// bit 0 of the input's last byte is clear the description fits its size
// (fit mode 2), and the size is the one the kernel fits to the loaded
// drawing, within a pixel.
#include <cstdlib>

#include "fuzz/fuzz_support.h"
#include "host/nvimage/nvimage_host.h"
#include "host/nvvector/nvvector_host.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static fuzz::MemoryFile input("info");
    input.write(data, size);
    constexpr int32_t width = 64;
    constexpr int32_t height = 48;
    const int32_t fitMode = size > 0 && (data[size - 1] & 1) == 0 ? 2 : 1;
    const int32_t liveBefore = krnTestLiveBlocks();
    const fuzz::Description info = fuzz::describeFitted(input.path(), width, height, fitMode);
    int32_t load = 0;
    int32_t loadedWidth = width;
    int32_t loadedHeight = height;
    {
        fuzz::Drawing drawing;
        load = fuzz::loadVector(input.path(), drawing.get());
        if (load == 1 && vecFitSize(drawing.get(), fitMode, &loadedWidth, &loadedHeight) != 1)
            fuzz::fail("vecFitSize refused the loaded drawing");
    }
    if (info.result != load) fuzz::fail("fltInfo gave %d, the vector load %d", info.result, load);
    if (load == 1 && (std::abs(info.width - loadedWidth) > 1 || std::abs(info.height - loadedHeight) > 1))
        fuzz::fail("fltInfo with fit mode %d described %d x %d, the loaded drawing fits %d x %d", fitMode, info.width,
                   info.height, loadedWidth, loadedHeight);
    if (krnTestLiveBlocks() != liveBefore)
        fuzz::fail("fltInfo and load left %d kernel blocks", krnTestLiveBlocks() - liveBefore);
    return 0;
}

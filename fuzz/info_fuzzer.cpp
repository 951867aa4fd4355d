// fltInfo of any bytes gives the same result as a vector load of them: a
// file describes as drawable exactly when it loads with something drawn.
#include "fuzz/fuzz_support.h"
#include "host/nvimage/nvimage_host.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static fuzz::MemoryFile input("info");
    input.write(data, size);
    const int32_t liveBefore = krnTestLiveBlocks();
    const int32_t info = fuzz::describe(input.path(), 64, 48);
    int32_t load = 0;
    {
        fuzz::Drawing drawing;
        load = fuzz::loadVector(input.path(), drawing.get());
    }
    if (info != load) fuzz::fail("fltInfo gave %d, the vector load %d", info, load);
    if (krnTestLiveBlocks() != liveBefore)
        fuzz::fail("fltInfo and load left %d kernel blocks", krnTestLiveBlocks() - liveBefore);
    return 0;
}

// Vector load of any bytes: a known result code, every object readable with
// finite geometry, something to show for a result of 1, and every kernel
// block freed again.
#include "fuzz/fuzz_support.h"
#include "host/nvimage/nvimage_host.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static fuzz::MemoryFile input("vector_load");
    input.write(data, size);
    const int32_t liveBefore = krnTestLiveBlocks();
    {
        fuzz::Drawing drawing;
        const int32_t result = fuzz::loadVector(input.path(), drawing.get());
        // -15: past the load's budget.
        if (result != 1 && result != 0 && result != -1 && result != -7 && result != -9 && result != -15)
            fuzz::fail("vector load gave %d", result);
        const int32_t objects = fuzz::walkObjects(drawing.get());
        if (result == 1 && objects == 0) fuzz::fail("vector load gave 1 without an object");
    }
    if (krnTestLiveBlocks() != liveBefore)
        fuzz::fail("vector load left %d kernel blocks", krnTestLiveBlocks() - liveBefore);
    return 0;
}

// Kernel failures through the stand-in kernel's fault hooks. The input's last
// byte chooses the operation and the one before it which of the operation's
// allocations or writes fails: a failing allocation reaches the host as -1,
// a failing write of a save as -5, and no kernel block is left behind.
#include "fuzz/fuzz_support.h"
#include "host/nvimage/nvimage_host.h"

namespace {

enum Operation { vectorLoad, info, rasterLoad, saveAllocation, saveWrite, operationCount };
const char* const operationNames[] = {"vector load", "info", "raster load", "save (allocation)", "save (write)"};

struct Run {
    int32_t result = 0;
    int32_t allocations = 0;  // made by the operation itself
    int32_t writes = 0;
};

// Runs the operation with its n-th allocation (or, for saveWrite, its n-th
// write) failing; n = 0 fails nothing. A save first loads the input with the
// hooks off; a result of -100 says that load did not give 1.
Run run(Operation operation, const char* input, const char* output, int32_t n) {
    Run out;
    fuzz::Drawing drawing;
    const bool save = operation == saveAllocation || operation == saveWrite;
    if (save && fuzz::loadVector(input, drawing.get()) != 1) {
        out.result = -100;
        return out;
    }
    const int32_t allocationsBefore = krnTestAllocationCount();
    const int32_t writesBefore = krnTestWriteCount();
    if (operation == saveWrite)
        krnTestFailWrite(n);
    else
        krnTestFailAllocation(n);
    switch (operation) {
        case vectorLoad: out.result = fuzz::loadVector(input, drawing.get()); break;
        case info: out.result = fuzz::describe(input, 40, 30); break;
        case rasterLoad: out.result = fuzz::loadRasterChecked(input, 24, 16); break;
        default: out.result = fuzz::saveVector(output, drawing.get()); break;
    }
    krnTestFailAllocation(0);
    krnTestFailWrite(0);
    out.allocations = krnTestAllocationCount() - allocationsBefore;
    out.writes = krnTestWriteCount() - writesBefore;
    if (!save) fuzz::walkObjects(drawing.get());
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    static fuzz::MemoryFile input("fault_in");
    static fuzz::MemoryFile output("fault_out");
    const auto operation = static_cast<Operation>(data[size - 1] % operationCount);
    const uint32_t choice = data[size - 2];
    input.write(data, size - 2);
    const char* const name = operationNames[operation];
    const char* const what = operation == saveWrite ? "write" : "allocation";

    const int32_t liveBefore = krnTestLiveBlocks();
    const Run clean = run(operation, input.path(), output.path(), 0);
    if (krnTestLiveBlocks() != liveBefore) fuzz::fail("%s left %d kernel blocks", name, krnTestLiveBlocks() - liveBefore);
    const int32_t possible = operation == saveWrite ? clean.writes : clean.allocations;
    if (clean.result == -100 || possible <= 0) return 0;

    const int32_t n = 1 + static_cast<int32_t>(choice % static_cast<uint32_t>(possible));
    const Run faulty = run(operation, input.path(), output.path(), n);
    if ((operation == saveWrite ? faulty.writes : faulty.allocations) < n)
        fuzz::fail("%s: the clean run made %d allocations and %d writes, the armed run only %d and %d", name,
                   clean.allocations, clean.writes, faulty.allocations, faulty.writes);
    const int32_t expected = operation == saveWrite ? -5 : -1;
    if (faulty.result != expected)
        fuzz::fail("%s: failing %s %d of %d gave %d, not %d (%d without the failure)", name, what, n, possible,
                   faulty.result, expected, clean.result);
    if (krnTestLiveBlocks() != liveBefore)
        fuzz::fail("%s: failing %s %d left %d kernel blocks", name, what, n, krnTestLiveBlocks() - liveBefore);
    return 0;
}

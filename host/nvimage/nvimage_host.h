// Parts of the stand-in imaging kernel that only hosts, the vector kernel and
// tests use: surface pixels and the fault hooks.
#pragma once

#include "kernels/nvimage.h"

extern "C" {

// A surface is a 32-bit top-down buffer (cairo's RGB24 layout: blue, green,
// red, unused); krnBitmapDeleteSurface converts it into the bitmap's pixels.
struct KrnSurfacePixels {
    uint8_t* data;
    int32_t width;
    int32_t height;
    int32_t stride;
};
NVIMAGE_API int32_t NV_CALL krnSurfaceGetPixels(KrnSurface* surface, KrnSurfacePixels* pixels);

// Fault hooks: the n-th allocation from now (krnAlloc and krnRealloc counted
// together, 1 = the next) returns null, and the n-th krnFileWrite from now
// fails; 0 turns a hook off. NVIMAGE_FAIL_ALLOC and NVIMAGE_FAIL_WRITE in the
// environment set them when the kernel loads.
NVIMAGE_API void NV_CALL krnTestFailAllocation(int32_t n);
NVIMAGE_API void NV_CALL krnTestFailWrite(int32_t n);
// Allocations made since the kernel loaded, blocks still live, and file
// writes attempted since the kernel loaded.
NVIMAGE_API int32_t NV_CALL krnTestAllocationCount(void);
NVIMAGE_API int32_t NV_CALL krnTestLiveBlocks(void);
NVIMAGE_API int32_t NV_CALL krnTestWriteCount(void);

// Progress of reads: after every krnFileRead that delivered bytes, `hook`
// gets the context, the file handle and the number of bytes. One hook for the
// process; null removes it.
typedef void(NV_CALL* KrnReadHook)(void* context, int32_t file, int32_t bytes);
NVIMAGE_API void NV_CALL krnSetReadHook(KrnReadHook hook, void* context);

}  // extern "C"

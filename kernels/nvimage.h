// The imaging kernel: memory blocks, files, bitmaps and drawing surfaces.
#pragma once

#include "kernels/abi.h"

#if defined(NVIMAGE_BUILD)
#define NVIMAGE_API NV_EXPORT
#else
#define NVIMAGE_API NV_IMPORT
#endif

extern "C" {

#pragma pack(push, 1)

// A bitmap of the imaging kernel (164 bytes). The filter reads `height` and
// `bytesPerLine` and writes `hostState`; the kernel owns everything else.
// Pixels are 24-bit, blue-green-red, rows padded to 4 bytes; row 0 is the
// bottom row of the image.
struct BitmapRecord {
    uint32_t size;              // 0x00 record size given to krnBitmapInit
    uint32_t kernelReserved0[3];
    int32_t height;             // 0x10 rows
    int32_t width;              // 0x14 pixels per row
    int32_t bytesPerLine;       // 0x18 row stride, a multiple of 4
    int32_t bitsPerPixel;       // 0x1C always 24 here
    uint8_t* pixels;            // 0x20 bottom row first; null until krnBitmapAllocate
    int32_t accessCount;        // 0x24 krnBitmapAccess minus krnBitmapRelease
    uint32_t kernelReserved1[3];
    int32_t hostState;          // 0x34 the host's; the filter copies and sets it
    uint32_t kernelReserved2[4];
    int32_t hostValue48;        // 0x48 the host's; the filter sets it
    int32_t hostValue4C;        // 0x4C the host's; the filter sets it
    uint8_t kernelReserved3[164 - 0x50];
};

#pragma pack(pop)

NV_CHECK_SIZE_32(BitmapRecord, 164);
NV_CHECK_OFFSET_32(BitmapRecord, height, 0x10);
NV_CHECK_OFFSET_32(BitmapRecord, width, 0x14);
NV_CHECK_OFFSET_32(BitmapRecord, bytesPerLine, 0x18);
NV_CHECK_OFFSET_32(BitmapRecord, pixels, 0x20);
NV_CHECK_OFFSET_32(BitmapRecord, hostState, 0x34);
NV_CHECK_OFFSET_32(BitmapRecord, hostValue48, 0x48);
NV_CHECK_OFFSET_32(BitmapRecord, hostValue4C, 0x4C);

// A drawing surface over a bitmap; its layout is the kernels' own.
struct KrnSurface;

// File open flags and permissions understood by krnFileOpen.
enum : int32_t {
    krnOpenReadText = 0x4000,          // existing file, read only, text
    krnPermitRead = 0x100,
    krnOpenCreateWriteText = 0x4302,   // read and write, create, truncate, text
    krnPermitWrite = 0x80,
};

enum : int32_t {
    krnSeekStart = 0,
    krnSeekEnd = 2,
};

// Memory. Null means out of memory; krnRealloc leaves the old block valid on
// failure. Blocks are not cleared.
NVIMAGE_API void* NV_CALL krnAlloc(uint32_t size);
NVIMAGE_API void* NV_CALL krnRealloc(void* block, uint32_t size);
NVIMAGE_API void NV_CALL krnFree(void* block);

// Files. A negative handle means failure; reads give the bytes unchanged and
// return the count read (0 at the end); writes return a negative value on failure.
NVIMAGE_API int32_t NV_CALL krnFileOpen(const char* name, int32_t flags, int32_t permission);
NVIMAGE_API int32_t NV_CALL krnFileClose(int32_t file);
NVIMAGE_API int32_t NV_CALL krnFileRead(int32_t file, void* buffer, int32_t count);
NVIMAGE_API int32_t NV_CALL krnFileSeek(int32_t file, int32_t offset, int32_t origin);
NVIMAGE_API int32_t NV_CALL krnFileWrite(int32_t file, const void* buffer, int32_t count);

// Bitmaps.
NVIMAGE_API int32_t NV_CALL krnBitmapInit(BitmapRecord* bitmap, int32_t recordSize, int32_t width,
                                          int32_t height, int32_t bitsPerPixel);
NVIMAGE_API int32_t NV_CALL krnBitmapAllocate(BitmapRecord* bitmap, int32_t clear);
NVIMAGE_API void NV_CALL krnBitmapFree(BitmapRecord* bitmap);
NVIMAGE_API KrnSurface* NV_CALL krnBitmapCreateSurface(BitmapRecord* bitmap);
NVIMAGE_API void NV_CALL krnBitmapDeleteSurface(KrnSurface* surface);
NVIMAGE_API int32_t NV_CALL krnBitmapPrepareSurface(BitmapRecord* bitmap, int32_t mode);
NVIMAGE_API int32_t NV_CALL krnBitmapAccess(BitmapRecord* bitmap);
NVIMAGE_API int32_t NV_CALL krnBitmapRelease(BitmapRecord* bitmap);
NVIMAGE_API int32_t NV_CALL krnBitmapGetRow(BitmapRecord* bitmap, void* buffer, int32_t row, int32_t count);

}  // extern "C"

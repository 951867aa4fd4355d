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

// Memory. Blocks are not cleared.
// A new block of `size` bytes, or null when memory runs out.
NVIMAGE_API void* NV_CALL krnAlloc(uint32_t size);
// The block moved or grown to `size` bytes with its contents kept (null makes a
// new one); null when memory runs out, the old block then still valid.
NVIMAGE_API void* NV_CALL krnRealloc(void* block, uint32_t size);
// Frees a block of krnAlloc or krnRealloc; null is ignored.
NVIMAGE_API void NV_CALL krnFree(void* block);

// Files. Bytes pass unchanged in both directions, without line-end translation.
// Opens `name` for reading (krnOpenReadText, krnPermitRead) or creates or
// empties it for writing (krnOpenCreateWriteText, krnPermitWrite); the
// handle, or a negative value on failure or for any other flags.
NVIMAGE_API int32_t NV_CALL krnFileOpen(const char* name, int32_t flags, int32_t permission);
// Writes out what is buffered and closes the handle; 1, or a negative value
// when a buffered write is refused or the handle is not open.
NVIMAGE_API int32_t NV_CALL krnFileClose(int32_t file);
// Reads up to `count` bytes into `buffer`; the count read, 0 at the end or on
// failure.
NVIMAGE_API int32_t NV_CALL krnFileRead(int32_t file, void* buffer, int32_t count);
// Moves the position by `offset` from krnSeekStart or krnSeekEnd (any other
// origin: from the current position); the new position from the start, or a
// negative value on failure.
NVIMAGE_API int32_t NV_CALL krnFileSeek(int32_t file, int32_t offset, int32_t origin);
// Writes `count` bytes (possibly buffered until the close); the count, or a
// negative value on failure. Once the system refuses a write, every later
// write and the close of that handle fail too.
NVIMAGE_API int32_t NV_CALL krnFileWrite(int32_t file, const void* buffer, int32_t count);

// Bitmaps. Results are 1, -9 for an unusable argument, -1 when memory runs out.
// Clears the record and sets its size, width, height, depth (24 only) and row
// stride; no pixels yet.
NVIMAGE_API int32_t NV_CALL krnBitmapInit(BitmapRecord* bitmap, int32_t recordSize, int32_t width,
                                          int32_t height, int32_t bitsPerPixel);
// Gives an initialised bitmap pixel memory of black pixels (`clear` is not
// looked at), freeing any it had.
NVIMAGE_API int32_t NV_CALL krnBitmapAllocate(BitmapRecord* bitmap, int32_t clear);
// Frees the pixels, not the record; null is ignored.
NVIMAGE_API void NV_CALL krnBitmapFree(BitmapRecord* bitmap);
// A drawing surface holding a copy of the bitmap's pixels, or null on failure.
NVIMAGE_API KrnSurface* NV_CALL krnBitmapCreateSurface(BitmapRecord* bitmap);
// Copies what was painted on the surface back into its bitmap's pixels and
// frees the surface; null is ignored.
NVIMAGE_API void NV_CALL krnBitmapDeleteSurface(KrnSurface* surface);
// Readies the bitmap's surface for painting; called once after it exists.
NVIMAGE_API int32_t NV_CALL krnBitmapPrepareSurface(BitmapRecord* bitmap, int32_t mode);
// Opens a bracket of row reads (counted in accessCount).
NVIMAGE_API int32_t NV_CALL krnBitmapAccess(BitmapRecord* bitmap);
// Closes a bracket opened by krnBitmapAccess.
NVIMAGE_API int32_t NV_CALL krnBitmapRelease(BitmapRecord* bitmap);
// Copies up to `count` bytes of row `row` (0 the bottom row) into `buffer`;
// 1, or 0 when the row or an argument is out of range.
NVIMAGE_API int32_t NV_CALL krnBitmapGetRow(BitmapRecord* bitmap, void* buffer, int32_t row, int32_t count);

}  // extern "C"

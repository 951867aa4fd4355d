// Bitmaps of 24-bit pixels stored bottom row first, and the 32-bit top-down
// surfaces that painting uses, converted back into the bitmap on deletion.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <system_error>
#include <thread>
#include <vector>

#include "host/nvimage/nvimage_host.h"
#include "kernels/result_codes.h"

struct KrnSurface {
    BitmapRecord* bitmap;
    uint8_t* data;
    int32_t width;
    int32_t height;
    int32_t stride;
};

namespace {

constexpr int64_t maxPixelBytes = int64_t{1} << 30;

uint8_t* bitmapRow(BitmapRecord* bitmap, int32_t row) {
    return bitmap->pixels + static_cast<size_t>(row) * static_cast<size_t>(bitmap->bytesPerLine);
}

// Calls work(first, end) over runs of rows, on several threads for large
// images. A thread that cannot be started (no thread, no memory for one) has
// its rows done here; nothing is thrown.
template <typename Work>
void forRows(int32_t rows, Work&& work) {
    constexpr int32_t rowsPerThread = 256;
    const int32_t count = std::clamp(rows / rowsPerThread, 1,
                                     static_cast<int32_t>(std::max(1u, std::min(std::thread::hardware_concurrency(), 16u))));
    const int32_t each = (rows + count - 1) / count;
    std::vector<std::thread> threads;
    try {
        threads.reserve(static_cast<size_t>(count));
    } catch (const std::bad_alloc&) {
        work(0, rows);
        return;
    }
    for (int32_t first = each; first < rows; first += each) {
        const int32_t end = std::min(rows, first + each);
        try {
            threads.emplace_back([&work, first, end] { work(first, end); });
        } catch (const std::system_error&) {
            work(first, end);
        } catch (const std::bad_alloc&) {
            work(first, end);
        }
    }
    work(0, std::min(rows, each));
    for (std::thread& thread : threads) thread.join();
}

}  // namespace

extern "C" {

NV_EXPORT int32_t NV_CALL krnBitmapInit(BitmapRecord* bitmap, int32_t recordSize, int32_t width, int32_t height,
                                        int32_t bitsPerPixel) {
    if (!bitmap || recordSize != static_cast<int32_t>(sizeof(BitmapRecord)) || bitsPerPixel != 24 ||
        width <= 0 || height <= 0)
        return resultUnusable;
    int64_t bytesPerLine = (int64_t{24} * width + 31) / 32 * 4;
    if (bytesPerLine > INT32_MAX) return resultUnusable;
    std::memset(bitmap, 0, sizeof(BitmapRecord));
    bitmap->size = sizeof(BitmapRecord);
    bitmap->width = width;
    bitmap->height = height;
    bitmap->bitsPerPixel = bitsPerPixel;
    bitmap->bytesPerLine = static_cast<int32_t>(bytesPerLine);
    return resultOk;
}

NV_EXPORT int32_t NV_CALL krnBitmapAllocate(BitmapRecord* bitmap, int32_t /*clear*/) {
    if (!bitmap || bitmap->height <= 0 || bitmap->bytesPerLine <= 0) return resultUnusable;
    int64_t bytes = int64_t{bitmap->bytesPerLine} * bitmap->height;
    if (bytes > maxPixelBytes) return resultOutOfMemory;
    std::free(bitmap->pixels);
    bitmap->pixels = static_cast<uint8_t*>(std::malloc(static_cast<size_t>(bytes)));
    if (!bitmap->pixels) return resultOutOfMemory;
    forRows(bitmap->height, [&](int32_t first, int32_t end) {
        std::memset(bitmap->pixels + static_cast<size_t>(first) * bitmap->bytesPerLine, 0,
                    static_cast<size_t>(end - first) * bitmap->bytesPerLine);
    });
    return resultOk;
}

NV_EXPORT void NV_CALL krnBitmapFree(BitmapRecord* bitmap) {
    if (!bitmap) return;
    std::free(bitmap->pixels);
    bitmap->pixels = nullptr;
}

NV_EXPORT KrnSurface* NV_CALL krnBitmapCreateSurface(BitmapRecord* bitmap) {
    if (!bitmap || !bitmap->pixels) return nullptr;
    int64_t stride = int64_t{bitmap->width} * 4;
    int64_t bytes = stride * bitmap->height;
    if (bytes > maxPixelBytes) return nullptr;
    auto* surface = static_cast<KrnSurface*>(std::calloc(1, sizeof(KrnSurface)));
    if (!surface) return nullptr;
    surface->data = static_cast<uint8_t*>(std::malloc(static_cast<size_t>(bytes)));
    if (!surface->data) {
        std::free(surface);
        return nullptr;
    }
    surface->bitmap = bitmap;
    surface->width = bitmap->width;
    surface->height = bitmap->height;
    surface->stride = static_cast<int32_t>(stride);
    // The surface starts with the bitmap's pixels, the top row first.
    forRows(surface->height, [&](int32_t first, int32_t end) {
        for (int32_t y = first; y < end; ++y) {
            const uint8_t* source = bitmapRow(bitmap, bitmap->height - 1 - y);
            uint8_t* target = surface->data + static_cast<size_t>(y) * static_cast<size_t>(stride);
            for (int32_t x = 0; x < surface->width; ++x) {
                target[4 * x + 0] = source[3 * x + 0];
                target[4 * x + 1] = source[3 * x + 1];
                target[4 * x + 2] = source[3 * x + 2];
                target[4 * x + 3] = 0xFF;
            }
        }
    });
    return surface;
}

NV_EXPORT void NV_CALL krnBitmapDeleteSurface(KrnSurface* surface) {
    if (!surface) return;
    BitmapRecord* bitmap = surface->bitmap;
    if (bitmap->pixels) {
        forRows(surface->height, [&](int32_t first, int32_t end) {
            for (int32_t y = first; y < end; ++y) {
                const uint8_t* source =
                    surface->data + static_cast<size_t>(y) * static_cast<size_t>(surface->stride);
                uint8_t* target = bitmapRow(bitmap, bitmap->height - 1 - y);
                for (int32_t x = 0; x < surface->width; ++x) {
                    target[3 * x + 0] = source[4 * x + 0];
                    target[3 * x + 1] = source[4 * x + 1];
                    target[3 * x + 2] = source[4 * x + 2];
                }
            }
        });
    }
    std::free(surface->data);
    std::free(surface);
}

NV_EXPORT int32_t NV_CALL krnSurfaceGetPixels(KrnSurface* surface, KrnSurfacePixels* pixels) {
    if (!surface || !pixels) return resultUnusable;
    pixels->data = surface->data;
    pixels->width = surface->width;
    pixels->height = surface->height;
    pixels->stride = surface->stride;
    return resultOk;
}

NV_EXPORT int32_t NV_CALL krnBitmapPrepareSurface(BitmapRecord* bitmap, int32_t /*mode*/) {
    return bitmap ? resultOk : resultUnusable;
}

NV_EXPORT int32_t NV_CALL krnBitmapAccess(BitmapRecord* bitmap) {
    if (!bitmap) return resultUnusable;
    ++bitmap->accessCount;
    return resultOk;
}

NV_EXPORT int32_t NV_CALL krnBitmapRelease(BitmapRecord* bitmap) {
    if (!bitmap) return resultUnusable;
    --bitmap->accessCount;
    return resultOk;
}

NV_EXPORT int32_t NV_CALL krnBitmapGetRow(BitmapRecord* bitmap, void* buffer, int32_t row, int32_t count) {
    if (!bitmap || !bitmap->pixels || !buffer || row < 0 || row >= bitmap->height || count < 0) return resultNone;
    int32_t bytes = count < bitmap->bytesPerLine ? count : bitmap->bytesPerLine;
    std::memcpy(buffer, bitmapRow(bitmap, row), static_cast<size_t>(bytes));
    return resultOk;
}

}  // extern "C"

/*
 * Copies a finished bitmap to the host through one row buffer, turning the row order over on the
 * way. The buffer is overwritten for each row and freed at the end, so the callback must take what
 * it needs before it returns.
 */
#include "filter/deliver_rows.h"

#include "kernels/result_codes.h"
#include "kernels/nvimage.h"

int32_t deliverRows(void* context, BitmapRecord* hostBitmap, BitmapRecord* bitmap, RowCallback callback,
                    void* user) {
    const int32_t bytesPerLine = bitmap->bytesPerLine;
    auto* row = static_cast<uint8_t*>(krnAlloc(static_cast<uint32_t>(bytesPerLine)));
    if (!row) return resultOutOfMemory;
    krnBitmapAccess(bitmap);
    const int32_t height = bitmap->height;
    int32_t result = resultOk;
    for (int32_t i = 0; i < height; ++i) {
        // The kernel keeps the bottom row first; the host receives the top row first.
        krnBitmapGetRow(bitmap, row, height - 1 - i, bytesPerLine);
        // The flags add up: a middle row gets 3, the first 7, the last 11, and the single row of a
        // one-row image 15.
        int32_t flags = rowFlagsAlways;
        if (i == 0) flags += rowFlagFirst;
        if (i == height - 1) flags += rowFlagLast;
        result = callback(context, hostBitmap, row, flags, i, 1, user);
        if (result != resultOk) break;
    }
    krnBitmapRelease(bitmap);
    krnFree(row);
    return result;
}

// The exported entry points: describe a Gerber file, load it as a vector
// drawing or a raster image, save a vector drawing, and the library entry.
#include <cstring>

#if defined(_WIN32)
#include <windows.h>
#endif

#include "builder/extents.h"
#include "filter/deliver_rows.h"
#include "filter/gerber_filter.h"
#include "kernels/result_codes.h"
#include "kernels/nvimage.h"
#include "kernels/nvvector.h"
#include "reader/read_state.h"
#include "writer/save_driver.h"

namespace {

constexpr int32_t defaultImageSize = 400;

// On Windows the record is passed as a RECT, so it must keep that layout: left, top, right and
// bottom as 32-bit integers, in this order.
void setDrawingRect(RectRecord* rect, int32_t left, int32_t top, int32_t right, int32_t bottom) {
#if defined(_WIN32)
    SetRect(reinterpret_cast<RECT*>(rect), left, top, right, bottom);
#else
    rect->left = left;
    rect->top = top;
    rect->right = right;
    rect->bottom = bottom;
#endif
}

void describeImage(FileDescription* description, const InfoRequest* request, int32_t width, int32_t height) {
    // Rows are padded to whole 4-byte units: a width of 10 is 240 bits, (240 + 31) / 32 gives 8
    // units, so 32 bytes. The sum is done in 64 bits because 24 times a large width would overflow
    // 32.
    const int64_t bytesPerLine = (int64_t{24} * width + 31) / 32 * 4;
    description->format = gerberFormatNumber;
    description->width = width;
    description->height = height;
    description->bitsPerPixel = 24;
    description->imageBytes = static_cast<uint32_t>(bytesPerLine * height);
    // The 5 bytes include the terminating zero and fill the field exactly.
    std::memcpy(description->compression, "None", 5);
    description->hostValue40 = 1;
    description->hostValue44 = 1;
    description->hostValue50 = request->hostValue200;
    description->hostValue54 = request->hostValue204;
}

// Paints the parsed drawing into a new bitmap and hands its rows to the host;
// a failure of the painter is the load's result. Releases the reader state on
// every path.
int32_t loadRaster(LoadRequest* request, GerberReadState* state) {
    const int32_t width = request->width;
    const int32_t height = request->height;
    auto* bitmap = static_cast<BitmapRecord*>(krnAlloc(sizeof(BitmapRecord)));
    if (!bitmap) {
        releaseReadState(state);
        return resultOutOfMemory;
    }
    krnBitmapInit(bitmap, sizeof(BitmapRecord), width, height, 24);
    BitmapRecord* hostBitmap = request->hostBitmap;
    bitmap->hostState = hostBitmap->hostState;
    const int32_t allocated = krnBitmapAllocate(bitmap, 1);
    if (allocated != resultOk) {
        releaseReadState(state);
        krnFree(bitmap);
        return allocated;
    }
    KrnSurface* surface = krnBitmapCreateSurface(bitmap);
    if (!surface) {
        releaseReadState(state);
        krnBitmapFree(bitmap);
        krnFree(bitmap);
        return resultOutOfMemory;
    }
    krnBitmapPrepareSurface(bitmap, 0);
    DrawingRecord* drawing = state->drawing;
    vecSetCamera(drawing, 0, 0);
    vecSetViewport(drawing, 0);
    vecApplyView(drawing, 0);
    setDrawingRect(&drawing->bounds, 0, 0, width, height);
    const uint8_t paintOptions[8] = {};
    int32_t painted = vecPreparePaint(drawing, paintOptions);
    if (request->crispPaint == 1) drawing->paintOption = 1;
    if (painted == resultOk) painted = vecPaintToSurface(surface, drawing, 1);
    krnBitmapDeleteSurface(surface);
    releaseReadState(state);
    // A picture the painter could not finish is never handed over.
    if (painted != resultOk) {
        krnBitmapFree(bitmap);
        krnFree(bitmap);
        return painted;
    }

    hostBitmap->hostValue48 = request->hostValue6E8;
    hostBitmap->hostValue4C = request->hostValue6EC;
    hostBitmap->hostState = 1;
    const int32_t result =
        deliverRows(request->callbackContext, hostBitmap, bitmap, request->callback, request->callbackUser);
    krnBitmapFree(bitmap);
    krnFree(bitmap);
    return result;
}

}  // namespace

extern "C" {

GERBER_FILTER_API int32_t NV_CALL fltInfo(InfoRequest* request) {
    krnFileSeek(request->file, 0, krnSeekStart);
    // A fit needs the extents a load would have; without one the description
    // measures nothing.
    const bool fits = request->fitMode != 1;
    GerberReadState state;
    const int32_t parsed = readGerber(&state, nullptr, request->file, fits ? readMeasuredDescription : readDescription);
    if (parsed != resultOk) {
        releaseReadState(&state);
        return parsed;
    }
    int32_t width = request->width > 0 ? request->width : defaultImageSize;
    int32_t height = request->height > 0 ? request->height : defaultImageSize;
    int32_t result = resultOk;
    if (fits) {
        // The description's drawing has no objects: the kernel fits to a line
        // across the extents the build measured, those of the load's drawing.
        const int32_t spanned = addExtentsSpan(&state.builder);
        if (spanned != resultOk) {
            releaseReadState(&state);
            return spanned;
        }
        result = vecFitSize(state.drawing, request->fitMode, &width, &height);
    }
    releaseReadState(&state);
    describeImage(request->description, request, width, height);
    return result;
}

GERBER_FILTER_API int32_t NV_CALL fltLoad(LoadRequest* request) {
    const int32_t mode = request->mode;
    if (mode != loadModeRaster && mode != loadModeVector) return resultNotGerber;
    if (mode == loadModeVector && !request->drawing) return resultNoDrawing;

    DrawingRecord* hostDrawing = nullptr;
    int32_t savedLoadState = 0;
    if (mode == loadModeVector) {
        hostDrawing = request->drawing;
        // Saved before vecPrepareLoad and put back on every return after it, whether the load
        // succeeds or fails. In raster mode hostDrawing stays null, which is what the later tests
        // go by.
        savedLoadState = hostDrawing->loadState;
        vecPrepareLoad(hostDrawing, 0);
    }

    const int32_t file = krnFileOpen(request->fileName, krnOpenReadText, krnPermitRead);
    if (file < 0) {
        if (hostDrawing) hostDrawing->loadState = savedLoadState;
        return resultCannotOpen;
    }
    // With no drawing of the host's the state reads into one of its own.
    GerberReadState state;
    const int32_t parsed = readGerber(&state, hostDrawing, file, readObjects);
    // Closed before the parse result is looked at, so no path below has to close it.
    krnFileClose(file);

    if (parsed != resultOk) {
        if (hostDrawing) hostDrawing->loadState = savedLoadState;
        releaseReadState(&state);
        return parsed;
    }
    if (hostDrawing) {
        hostDrawing->loadState = savedLoadState;
        vecSetCamera(hostDrawing, 0, 0);
        vecSetViewport(hostDrawing, 0);
        // Only this last view call decides the result of a vector load; it is kept in a variable
        // so that the state can be released before returning.
        const int32_t result = vecApplyView(hostDrawing, 0);
        releaseReadState(&state);
        return result;
    }
    // loadRaster takes over the state and releases it on each of its paths, so it must not be
    // released again here.
    return loadRaster(request, &state);
}

// The mode is tested before the drawing, so a request wrong in both gets resultNotGerber. The
// writer's result is passed on unchanged.
GERBER_FILTER_API int32_t NV_CALL fltSave(SaveRequest* request) {
    if (request->mode != saveModeVector) return resultNotGerber;
    if (!request->drawing) return resultNoDrawing;
    return saveGerber(request->drawing, request->fileName);
}

// Windows gives up loading a library whose entry returns 0 on process attach, so the answer is 1
// whatever the reason.
GERBER_FILTER_API int32_t NV_CALL DllMain(void* /*module*/, uint32_t /*reason*/, void* /*reserved*/) { return 1; }

}  // extern "C"

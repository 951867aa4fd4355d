// The filter's exported entry points and the host records they take.
#pragma once

#include "kernels/abi.h"
#include "kernels/nvimage.h"
#include "kernels/nvvector.h"

#if defined(_WIN32)
// Exported by plain name from gerber_filter.def; callers bind through the
// import library or link the module's objects directly.
#define GERBER_FILTER_API
#elif defined(GERBER_FILTER_BUILD)
#define GERBER_FILTER_API NV_EXPORT
#else
#define GERBER_FILTER_API NV_IMPORT
#endif

extern "C" {

#pragma pack(push, 1)

struct FileDescription {
    uint32_t reserved00;
    int32_t format;             // 0x04 169: Gerber
    uint8_t reserved08[0x18 - 0x08];
    int32_t width;              // 0x18 pixels
    int32_t height;             // 0x1C
    int32_t bitsPerPixel;       // 0x20 24
    uint32_t reserved24;
    uint32_t imageBytes;        // 0x28 bytes per line times height
    char compression[5];        // 0x2C "None"
    uint8_t reserved31[0x40 - 0x31];
    int32_t hostValue40;        // 0x40 1
    int32_t hostValue44;        // 0x44 1
    uint8_t reserved48[0x50 - 0x48];
    uint32_t hostValue50;       // 0x50 copied from InfoRequest 0x200
    uint32_t hostValue54;       // 0x54 copied from InfoRequest 0x204
};

struct InfoRequest {
    uint32_t reserved00;
    int32_t file;               // 0x04 open file; the filter seeks and reads it, never closes it
    FileDescription* description;  // 0x08
    uint8_t reserved0c[0x20 - 0x0C];
    int32_t width;              // 0x20 requested pixels; 0 or less: 400
    int32_t height;             // 0x24
    int32_t fitMode;            // 0x28 1 keeps the size; others go to vecFitSize
    uint8_t reserved2c[0x200 - 0x2C];
    uint32_t hostValue200;      // 0x200 copied to FileDescription 0x50
    uint32_t hostValue204;      // 0x204 copied to FileDescription 0x54
};

// Receives one row of a raster load; 1 to go on.
typedef int32_t(NV_CALL* RowCallback)(void* context, BitmapRecord* hostBitmap, const uint8_t* pixels,
                                      int32_t flags, int32_t row, int32_t rowCount, void* user);

enum : int32_t {
    rowFlagsAlways = 3,
    rowFlagFirst = 4,
    rowFlagLast = 8,
};

enum : int32_t {
    loadModeRaster = 0,
    loadModeVector = 1,
    saveModeVector = 1,
    gerberFormatNumber = 169,
};

struct LoadRequest {
    const char* fileName;       // 0x00
    BitmapRecord* hostBitmap;   // 0x04 raster: handed to the callback
    uint32_t reserved08;
    RowCallback callback;       // 0x0C raster: receives the rows
    void* callbackUser;         // 0x10 raster: the callback's last argument
    uint8_t reserved14[0x50 - 0x14];
    int32_t width;              // 0x50 raster: image width in pixels
    int32_t height;             // 0x54
    void* callbackContext;      // 0x58 raster: the callback's first argument
    uint8_t reserved5c[0x78 - 0x5C];
    int32_t crispPaint;         // 0x78 raster: 1 sets the drawing's paintOption before painting
    DrawingRecord* drawing;     // 0x7C vector: receives the objects
    uint8_t reserved80[0x6D0 - 0x80];
    int32_t mode;               // 0x6D0 0 raster, 1 vector
    uint8_t reserved6d4[0x6E8 - 0x6D4];
    int32_t hostValue6E8;       // 0x6E8 raster: copied to the host bitmap's 0x48
    int32_t hostValue6EC;       // 0x6EC raster: copied to the host bitmap's 0x4C
};

struct SaveRequest {
    const char* fileName;       // 0x000
    uint8_t reserved004[0x6C6 - 0x004];
    int32_t mode;               // 0x6C6 must be 1
    uint8_t reserved6ca[0x75E - 0x6CA];
    DrawingRecord* drawing;     // 0x75E
};

#pragma pack(pop)

NV_CHECK_OFFSET(FileDescription, format, 0x04);
NV_CHECK_OFFSET(FileDescription, width, 0x18);
NV_CHECK_OFFSET(FileDescription, height, 0x1C);
NV_CHECK_OFFSET(FileDescription, bitsPerPixel, 0x20);
NV_CHECK_OFFSET(FileDescription, imageBytes, 0x28);
NV_CHECK_OFFSET(FileDescription, compression, 0x2C);
NV_CHECK_OFFSET(FileDescription, hostValue40, 0x40);
NV_CHECK_OFFSET(FileDescription, hostValue44, 0x44);
NV_CHECK_OFFSET(FileDescription, hostValue50, 0x50);
NV_CHECK_OFFSET(FileDescription, hostValue54, 0x54);
NV_CHECK_SIZE(FileDescription, 0x58);
NV_CHECK_OFFSET_32(InfoRequest, file, 0x04);
NV_CHECK_OFFSET_32(InfoRequest, description, 0x08);
NV_CHECK_OFFSET_32(InfoRequest, width, 0x20);
NV_CHECK_OFFSET_32(InfoRequest, height, 0x24);
NV_CHECK_OFFSET_32(InfoRequest, fitMode, 0x28);
NV_CHECK_OFFSET_32(InfoRequest, hostValue200, 0x200);
NV_CHECK_OFFSET_32(InfoRequest, hostValue204, 0x204);
NV_CHECK_SIZE_32(InfoRequest, 0x208);
NV_CHECK_OFFSET_32(LoadRequest, hostBitmap, 0x04);
NV_CHECK_OFFSET_32(LoadRequest, callback, 0x0C);
NV_CHECK_OFFSET_32(LoadRequest, callbackUser, 0x10);
NV_CHECK_OFFSET_32(LoadRequest, width, 0x50);
NV_CHECK_OFFSET_32(LoadRequest, height, 0x54);
NV_CHECK_OFFSET_32(LoadRequest, callbackContext, 0x58);
NV_CHECK_OFFSET_32(LoadRequest, crispPaint, 0x78);
NV_CHECK_OFFSET_32(LoadRequest, drawing, 0x7C);
NV_CHECK_OFFSET_32(LoadRequest, mode, 0x6D0);
NV_CHECK_OFFSET_32(LoadRequest, hostValue6E8, 0x6E8);
NV_CHECK_OFFSET_32(LoadRequest, hostValue6EC, 0x6EC);
NV_CHECK_SIZE_32(LoadRequest, 0x6F0);
NV_CHECK_OFFSET_32(SaveRequest, mode, 0x6C6);
NV_CHECK_OFFSET_32(SaveRequest, drawing, 0x75E);
NV_CHECK_SIZE_32(SaveRequest, 0x762);

// Parses the open file from its start without adding objects and fills the
// request's description (format 169, 24 bits, the requested size or 400 by
// 400, fitted by vecFitSize unless fitMode is 1); the file stays open.
// Returns 1, the parse's 0 (nothing drawn) or negative code, or vecFitSize's.
GERBER_FILTER_API int32_t NV_CALL fltInfo(InfoRequest* request);
// Loads the named file: in vector mode into the host's drawing, which keeps
// what was read also after a failed parse; in raster mode painted into a new
// bitmap whose rows go to the callback, top row first. Returns 1; 0 when
// nothing was drawn; -9 for an unknown mode or a file that is not Gerber
// text; -13 for vector mode without a drawing; -14 when the file cannot be
// opened; -1 when memory runs out; or the result of a kernel or the callback.
GERBER_FILTER_API int32_t NV_CALL fltLoad(LoadRequest* request);
// Saves the host's vector drawing, left unchanged, as an RS-274X file of the
// request's name. Returns 1; -9 for a mode other than 1 or a coordinate no
// reader could take back; -13 without a drawing; -14 when the file cannot be
// created; -5 when a write fails; -1 when memory runs out; or the vector
// kernel's result.
GERBER_FILTER_API int32_t NV_CALL fltSave(SaveRequest* request);
// The library entry of the platform; the module keeps no state, so it only
// returns 1.
GERBER_FILTER_API int32_t NV_CALL DllMain(void* module, uint32_t reason, void* reserved);

// The exports' types, for hosts that look them up at run time.
typedef int32_t(NV_CALL* FltInfoFunction)(InfoRequest*);
typedef int32_t(NV_CALL* FltLoadFunction)(LoadRequest*);
typedef int32_t(NV_CALL* FltSaveFunction)(SaveRequest*);

}  // extern "C"

// PNG output on Windows through the GDI+ PNG encoder (libpng is not built for
// Windows here).
#include "host/gerbertool/png_file.h"

#include <windows.h>
#include <objidl.h>
#include <gdiplus.h>

#include <cstring>
#include <vector>

namespace {

namespace flat = Gdiplus::DllExports;

// {557CF406-1A04-11D3-9A73-0000F81EF32E}: the image/png encoder.
constexpr CLSID pngEncoder = {0x557CF406, 0x1A04, 0x11D3, {0x9A, 0x73, 0x00, 0x00, 0xF8, 0x1E, 0xF3, 0x2E}};

// Pairs GDI+ startup with shutdown; GDI+ objects must be made and disposed of within its lifetime.
// Copying is deleted because two owners of one token would shut it down twice.
class GdiplusSession {
public:
    GdiplusSession() {
        Gdiplus::GdiplusStartupInput input;
        ok_ = Gdiplus::GdiplusStartup(&token_, &input, nullptr) == Gdiplus::Ok;
    }
    ~GdiplusSession() {
        if (ok_) Gdiplus::GdiplusShutdown(token_);
    }
    GdiplusSession(const GdiplusSession&) = delete;
    GdiplusSession& operator=(const GdiplusSession&) = delete;
    bool ok() const { return ok_; }

private:
    ULONG_PTR token_ = 0;
    bool ok_ = false;
};

// The first call only asks for the length, which includes the closing zero because the input
// length is -1; the second converts from the ANSI code page. A failed conversion gives a string
// that reads as an empty path.
std::wstring widePath(const std::string& path) {
    const int length = MultiByteToWideChar(CP_ACP, 0, path.c_str(), -1, nullptr, 0);
    std::wstring wide(length > 0 ? static_cast<size_t>(length) : 1, L'\0');
    if (length > 0) MultiByteToWideChar(CP_ACP, 0, path.c_str(), -1, wide.data(), length);
    return wide;
}

}  // namespace

// `bgrRows` must hold height * width * 3 bytes without padding, the top row first.
bool writePng(const std::string& path, int32_t width, int32_t height, const std::vector<uint8_t>& bgrRows,
              std::string& error) {
    GdiplusSession session;
    if (!session.ok()) {
        error = "GDI+ cannot start";
        return false;
    }
    // GDI+ wants rows padded to 4 bytes; its 24-bit format is blue, green, red.
    const size_t rowBytes = static_cast<size_t>(width) * 3;
    // Rounds up to a multiple of 4: a width of 5 has 15 bytes in a row and a stride of 16, a width
    // of 4 stays at 12.
    const size_t stride = (rowBytes + 3) / 4 * 4;
    std::vector<uint8_t> padded(stride * static_cast<size_t>(height), 0);
    for (int32_t y = 0; y < height; ++y)
        std::memcpy(padded.data() + static_cast<size_t>(y) * stride, bgrRows.data() + static_cast<size_t>(y) * rowBytes,
                    rowBytes);
    Gdiplus::GpBitmap* bitmap = nullptr;
    // The bitmap uses the memory of `padded` without copying it, so the vector must live until the
    // bitmap is disposed of.
    if (flat::GdipCreateBitmapFromScan0(width, height, static_cast<INT>(stride), PixelFormat24bppRGB, padded.data(),
                                        &bitmap) != Gdiplus::Ok) {
        error = "out of memory";
        return false;
    }
    // The status is kept so that the bitmap is disposed of on success and failure alike.
    const Gdiplus::GpStatus status = flat::GdipSaveImageToFile(bitmap, widePath(path).c_str(), &pngEncoder, nullptr);
    flat::GdipDisposeImage(bitmap);
    if (status != Gdiplus::Ok) {
        error = "the PNG cannot be written";
        return false;
    }
    return true;
}

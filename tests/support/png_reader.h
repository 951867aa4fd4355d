// PNG files read back into RGB pixels: through libpng on Linux and GDI+ on
// Windows (the programs that use it link PkgConfig::PNG or gdiplus).
#pragma once

#if defined(_WIN32)
#include <windows.h>
#include <objidl.h>
#include <gdiplus.h>
#undef near  // old segment keywords of windows.h, names of variables in tests
#undef far
#else
#include <png.h>
#endif

#include <cstdint>
#include <string>
#include <vector>

namespace test_support {

struct Pixel {
    int red, green, blue;
    bool operator==(const Pixel&) const = default;
};

// An image read back as RGB bytes, top row first; empty when it could not be read.
struct PngImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgb;

    bool empty() const { return rgb.empty(); }
    Pixel at(int x, int y) const {
        const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 3;
        return {rgb[i], rgb[i + 1], rgb[i + 2]};
    }
};

#if defined(_WIN32)
// The PNG file at `path` as RGB; empty when it cannot be read.
inline PngImage readPng(const std::string& path) {
    namespace flat = Gdiplus::DllExports;
    PngImage image;
    Gdiplus::GdiplusStartupInput input;
    ULONG_PTR token = 0;
    if (Gdiplus::GdiplusStartup(&token, &input, nullptr) != Gdiplus::Ok) return image;
    const std::wstring wide(path.begin(), path.end());
    Gdiplus::GpBitmap* bitmap = nullptr;
    if (flat::GdipCreateBitmapFromFile(wide.c_str(), &bitmap) == Gdiplus::Ok) {
        UINT width = 0, height = 0;
        flat::GdipGetImageWidth(bitmap, &width);
        flat::GdipGetImageHeight(bitmap, &height);
        image.width = static_cast<int>(width);
        image.height = static_cast<int>(height);
        for (UINT y = 0; y < height; ++y)
            for (UINT x = 0; x < width; ++x) {
                Gdiplus::ARGB colour = 0;
                flat::GdipBitmapGetPixel(bitmap, static_cast<INT>(x), static_cast<INT>(y), &colour);
                image.rgb.push_back(static_cast<uint8_t>(colour >> 16));
                image.rgb.push_back(static_cast<uint8_t>(colour >> 8));
                image.rgb.push_back(static_cast<uint8_t>(colour));
            }
        flat::GdipDisposeImage(bitmap);
    }
    Gdiplus::GdiplusShutdown(token);
    return image;
}
#else
// The PNG file at `path` as RGB; empty when it cannot be read.
inline PngImage readPng(const std::string& path) {
    PngImage image;
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&png, path.c_str())) return image;
    png.format = PNG_FORMAT_RGB;
    image.rgb.resize(PNG_IMAGE_SIZE(png));
    if (!png_image_finish_read(&png, nullptr, image.rgb.data(), 0, nullptr)) {
        png_image_free(&png);
        return PngImage{};
    }
    image.width = static_cast<int>(png.width);
    image.height = static_cast<int>(png.height);
    return image;
}
#endif

}  // namespace test_support

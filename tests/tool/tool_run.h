// Running gerbertool from the build folder and reading the PNGs it writes.
#pragma once

#if defined(_WIN32)
#include <windows.h>
#include <objidl.h>
#include <gdiplus.h>
#undef near  // old segment keywords of windows.h, names of variables here
#undef far
#else
#include <png.h>
#endif

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "filter/test_files.h"
#include "support/run_program.h"

namespace tool_test {

struct ToolRun {
    int status;
    std::string out;
    std::string err;
};

inline std::string gerbertoolPath() { return test_support::builtProgram("gerbertool"); }

// Runs gerbertool with `arguments` (shell syntax, so "< FILE" works; on
// Windows cmd.exe's, where the single quotes become double quotes), stdout
// read through a pipe and stderr through a file.
inline ToolRun gerbertool(std::string arguments) {
#if defined(_WIN32)
    std::replace(arguments.begin(), arguments.end(), '\'', '"');
#endif
    TempFile errors("", ".err");
    const test_support::ProgramRun program =
        test_support::runProgram(gerbertoolPath() + " " + arguments + " 2>" + errors.path());
    ToolRun run{program.status, program.output, ""};
    std::ifstream in(errors.path(), std::ios::binary);
    run.err.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return run;
}

inline std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

struct Pixel {
    int red, green, blue;
};

// An RGB PNG read back; empty when it cannot be read.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgb;

    Pixel at(int x, int y) const {
        const size_t i = (static_cast<size_t>(y) * width + x) * 3;
        return {rgb[i], rgb[i + 1], rgb[i + 2]};
    }
};

#if defined(_WIN32)
inline Image readPng(const std::string& path) {
    namespace flat = Gdiplus::DllExports;
    Image image;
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
inline Image readPng(const std::string& path) {
    Image image;
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&png, path.c_str())) return image;
    png.format = PNG_FORMAT_RGB;
    image.rgb.resize(PNG_IMAGE_SIZE(png));
    if (!png_image_finish_read(&png, nullptr, image.rgb.data(), 0, nullptr)) {
        png_image_free(&png);
        return Image{};
    }
    image.width = static_cast<int>(png.width);
    image.height = static_cast<int>(png.height);
    return image;
}
#endif

}  // namespace tool_test

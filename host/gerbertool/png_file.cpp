#include "host/gerbertool/png_file.h"

#include <png.h>

#include "host/gerbertool/progress.h"

#include <cstdio>
#include <memory>

bool writePng(const std::string& path, int32_t width, int32_t height, const std::vector<uint8_t>& bgrRows,
              std::string& error) {
    std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "wb"), std::fclose);
    if (!file) {
        error = "cannot create the output file";
        return false;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info) {
        png_destroy_write_struct(&png, &info);
        error = "out of memory";
        return false;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        error = "the PNG cannot be written";
        return false;
    }
    png_init_io(png, file.get());
    // Board images are large and flat: the fastest compression keeps writing
    // from dominating a render at a small cost in file size.
    png_set_compression_level(png, 1);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8, PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    png_set_bgr(png);
    const size_t stride = static_cast<size_t>(width) * 3;
    for (int32_t y = 0; y < height; ++y) {
        png_write_row(png, const_cast<png_bytep>(bgrRows.data() + static_cast<size_t>(y) * stride));
        progress().set(y + 1);
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

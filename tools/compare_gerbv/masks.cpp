/*
 * Measures how two equally sized lit-pixel masks differ and writes masks out as PNG images. The
 * comparison widens both masks by the tolerance, then tests the lit pixels of one against the
 * widened copy of the other, so small shifts do not count. Both PNG writers expand masks to packed
 * RGB and share one libpng routine. Mask bytes must be 0 or 1, because the widening sums them.
 */
#include <png.h>

#include <algorithm>
#include <cstdio>
#include <memory>

#include "tools/compare_gerbv/pictures.h"

namespace {

// Every pixel within `reach` rows and columns of a lit pixel, by a running
// count along the rows and then along the columns.
std::vector<uint8_t> dilate(const Mask& mask, int32_t reach) {
    const int32_t w = mask.width;
    const int32_t h = mask.height;
    std::vector<uint8_t> across(mask.lit.size(), 0);
    for (int32_t y = 0; y < h; ++y) {
        const uint8_t* in = mask.lit.data() + static_cast<size_t>(y) * w;
        uint8_t* out = across.data() + static_cast<size_t>(y) * w;
        int32_t count = 0;
        // Seeds the window with columns 0 to reach - 1; the loop below adds column x + reach
        // before testing, so at x = 0 it covers 0 to reach. With reach 1, the row 0 0 1 0 0
        // becomes 0 1 1 1 0.
        for (int32_t x = 0; x < std::min(reach, w); ++x) count += in[x];
        for (int32_t x = 0; x < w; ++x) {
            if (x + reach < w) count += in[x + reach];
            if (x - reach - 1 >= 0) count -= in[x - reach - 1];
            out[x] = count > 0;
        }
    }
    std::vector<uint8_t> result(mask.lit.size(), 0);
    // One running count per column lets the vertical pass move row by row, at a cost that does not
    // grow with reach.
    std::vector<int32_t> counts(static_cast<size_t>(w), 0);
    for (int32_t y = 0; y < std::min(reach, h); ++y)
        for (int32_t x = 0; x < w; ++x) counts[x] += across[static_cast<size_t>(y) * w + x];
    for (int32_t y = 0; y < h; ++y) {
        if (y + reach < h)
            for (int32_t x = 0; x < w; ++x) counts[x] += across[static_cast<size_t>(y + reach) * w + x];
        if (y - reach - 1 >= 0)
            for (int32_t x = 0; x < w; ++x) counts[x] -= across[static_cast<size_t>(y - reach - 1) * w + x];
        uint8_t* out = result.data() + static_cast<size_t>(y) * w;
        for (int32_t x = 0; x < w; ++x) out[x] = counts[x] > 0;
    }
    return result;
}

struct FileCloser {
    void operator()(FILE* file) const { std::fclose(file); }
};

// Writes 8-bit RGB rows, top first.
bool writeRgbPng(const std::string& path, int32_t width, int32_t height, const std::vector<uint8_t>& rgb) {
    std::unique_ptr<FILE, FileCloser> file(std::fopen(path.c_str(), "wb"));
    if (!file) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    // libpng reports errors by jumping back here, so this must come before the first write call.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, file.get());
    png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int32_t y = 0; y < height; ++y)
        png_write_row(png, const_cast<png_bytep>(rgb.data() + static_cast<size_t>(y) * width * 3));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace

// Matches bytes equal to 1 exactly, so a mask lit with 255 would count as empty.
int64_t countLit(const Mask& mask) { return std::count(mask.lit.begin(), mask.lit.end(), 1); }

Difference compareMasks(const Mask& ours, const Mask& gerbv, int32_t tolerance) {
    Difference d;
    d.litOurs = countLit(ours);
    d.litGerbv = countLit(gerbv);
    const std::vector<uint8_t> nearOurs = dilate(ours, tolerance);
    const std::vector<uint8_t> nearGerbv = dilate(gerbv, tolerance);
    // The box starts inside out, with right and bottom at -1, so the first difference sets all
    // four sides.
    d.boxLeft = ours.width;
    d.boxTop = ours.height;
    for (int32_t y = 0; y < ours.height; ++y) {
        for (int32_t x = 0; x < ours.width; ++x) {
            const size_t i = static_cast<size_t>(y) * ours.width + x;
            // With a tolerance of 0 or more, a pixel lit in both masks is neither extra nor
            // missing, so no pixel is counted on both sides.
            const bool extra = ours.lit[i] && !nearGerbv[i];
            const bool missing = gerbv.lit[i] && !nearOurs[i];
            if (!extra && !missing) continue;
            d.onlyOurs += extra;
            d.onlyGerbv += missing;
            // The chain yields a single bool, so a corner pixel adds 1, not 2.
            d.onBorder += x == 0 || y == 0 || x == ours.width - 1 || y == ours.height - 1;
            d.boxLeft = std::min(d.boxLeft, x);
            d.boxTop = std::min(d.boxTop, y);
            d.boxRight = std::max(d.boxRight, x);
            d.boxBottom = std::max(d.boxBottom, y);
        }
    }
    // Without differences the right and bottom stay at -1, which marks the box as empty.
    if (d.boxRight < 0) d.boxLeft = d.boxTop = 0;
    return d;
}

bool writeMaskPng(const std::string& path, const Mask& mask) {
    std::vector<uint8_t> rgb(mask.lit.size() * 3, 0);
    for (size_t i = 0; i < mask.lit.size(); ++i)
        if (mask.lit[i]) rgb[3 * i] = rgb[3 * i + 1] = rgb[3 * i + 2] = 255;
    return writeRgbPng(path, mask.width, mask.height, rgb);
}

bool writeOverlayPng(const std::string& path, const Mask& ours, const Mask& gerbv) {
    std::vector<uint8_t> rgb(ours.lit.size() * 3, 0);
    for (size_t i = 0; i < ours.lit.size(); ++i) {
        const bool a = ours.lit[i];
        const bool b = gerbv.lit[i];
        uint8_t* p = rgb.data() + 3 * i;
        if (a && b) p[0] = p[1] = p[2] = 160;
        else if (a) p[0] = 255;
        else if (b) p[1] = p[2] = 255;
    }
    return writeRgbPng(path, ours.width, ours.height, rgb);
}

// gerbertool render of the bundled example board: a PNG, an SVG and a PDF,
// each a valid file of its kind showing the board.
#include <gtest/gtest.h>

#if defined(_WIN32)
#include <windows.h>
#include <objidl.h>
#include <gdiplus.h>
#else
#include <cairo.h>
#endif

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "filter/test_files.h"
#include "support/run_program.h"

namespace {

const std::string exampleBoard = std::string(GF_SOURCE_DIR) + "/examples/board.gbr";

int render(const std::string& output, const std::string& options = "") {
    return test_support::runCommand(test_support::builtProgram("gerbertool") + " render " + exampleBoard + " -o " +
                                    output + " " + options);
}

std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

[[maybe_unused]] bool startsWith(const std::string& text, const std::string& prefix) { return text.compare(0, prefix.size(), prefix) == 0; }

// A PNG file decoded into 0x00RRGGBB pixels, top row first.
struct PngImage {
    bool read = false;
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;
};

#if defined(_WIN32)
PngImage readPng(const std::string& path) {
    namespace flat = Gdiplus::DllExports;
    PngImage png;
    Gdiplus::GdiplusStartupInput input;
    ULONG_PTR token = 0;
    if (Gdiplus::GdiplusStartup(&token, &input, nullptr) != Gdiplus::Ok) return png;
    const std::wstring wide(path.begin(), path.end());
    Gdiplus::GpBitmap* bitmap = nullptr;
    if (flat::GdipCreateBitmapFromFile(wide.c_str(), &bitmap) == Gdiplus::Ok) {
        UINT width = 0, height = 0;
        flat::GdipGetImageWidth(bitmap, &width);
        flat::GdipGetImageHeight(bitmap, &height);
        png.width = static_cast<int>(width);
        png.height = static_cast<int>(height);
        for (UINT y = 0; y < height; ++y)
            for (UINT x = 0; x < width; ++x) {
                Gdiplus::ARGB colour = 0;
                flat::GdipBitmapGetPixel(bitmap, static_cast<INT>(x), static_cast<INT>(y), &colour);
                png.pixels.push_back(colour & 0xFFFFFF);
            }
        png.read = true;
        flat::GdipDisposeImage(bitmap);
    }
    Gdiplus::GdiplusShutdown(token);
    return png;
}
#else
PngImage readPng(const std::string& path) {
    PngImage png;
    cairo_surface_t* image = cairo_image_surface_create_from_png(path.c_str());
    if (cairo_surface_status(image) == CAIRO_STATUS_SUCCESS) {
        png.width = cairo_image_surface_get_width(image);
        png.height = cairo_image_surface_get_height(image);
        const unsigned char* data = cairo_image_surface_get_data(image);
        const int stride = cairo_image_surface_get_stride(image);
        for (int y = 0; y < png.height; ++y)
            for (int x = 0; x < png.width; ++x) {
                uint32_t pixel;
                std::memcpy(&pixel, data + y * stride + 4 * x, 4);
                png.pixels.push_back(pixel & 0xFFFFFF);
            }
        png.read = true;
    }
    cairo_surface_destroy(image);
    return png;
}
#endif

TEST(RenderExample, PngIsTheBoardAtTheRequestedSize) {
    TempFile output("", ".png");
    ASSERT_EQ(render(output.path(), "--size 400x280 --no-antialias"), 0);
    const PngImage image = readPng(output.path());
    ASSERT_TRUE(image.read);
    ASSERT_EQ(image.width, 400);
    ASSERT_EQ(image.height, 280);
    auto red = [&](int x, int y) { return image.pixels[static_cast<size_t>(y) * image.width + x] >> 16; };
    // The board is 2.0 by 1.4 inches, 200 pixels to the inch: the ground
    // pour fills the lower right, the space left of U1 is bare.
    EXPECT_EQ(red(300, 250), 200);   // (1.5, 0.15) in the pour
    EXPECT_EQ(red(60, 140), 0);      // (0.3, 0.7) between U1's pins
    EXPECT_EQ(red(280, 200), 0);     // (1.4, 0.4) in the thermal pad's hole
}

#if defined(_WIN32)
TEST(RenderExample, SvgAndPdfAreRefusedWithAMessage) {
    for (const char* suffix : {".svg", ".pdf"}) {
        SCOPED_TRACE(suffix);
        TempFile output("", suffix);
        TempFile errors("", ".err");
        EXPECT_EQ(render(output.path(), "2>" + errors.path()), 1);
        EXPECT_NE(readAll(errors.path()).find("SVG and PDF output is not available on Windows"), std::string::npos)
            << readAll(errors.path());
        EXPECT_EQ(readAll(output.path()), "");
    }
}
#else
TEST(RenderExample, SvgIsAnSvgDocumentOfTheBoard) {
    TempFile output("", ".svg");
    ASSERT_EQ(render(output.path()), 0);
    const std::string svg = readAll(output.path());
    EXPECT_TRUE(startsWith(svg, "<?xml")) << svg.substr(0, 80);
    EXPECT_NE(svg.find("<svg xmlns=\"http://www.w3.org/2000/svg\""), std::string::npos);
    EXPECT_NE(svg.find("width=\"1000pt\" height=\"700pt\""), std::string::npos);
    // The dark colour of loaded objects, red 200.
    EXPECT_NE(svg.find("fill:rgb(78.431373%,0%,0%)"), std::string::npos);
    EXPECT_NE(svg.rfind("</svg>"), std::string::npos);
}

TEST(RenderExample, PdfIsAOnePagePdf) {
    TempFile output("", ".pdf");
    ASSERT_EQ(render(output.path()), 0);
    const std::string pdf = readAll(output.path());
    EXPECT_TRUE(startsWith(pdf, "%PDF-1."));
    EXPECT_NE(pdf.find("/Type /Page"), std::string::npos);
    EXPECT_NE(pdf.find("/MediaBox [ 0 0 1000 700 ]"), std::string::npos);
    EXPECT_NE(pdf.find("startxref"), std::string::npos);
    EXPECT_NE(pdf.rfind("%%EOF"), std::string::npos);
}

#endif

}  // namespace

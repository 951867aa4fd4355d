// gerbertool render of the bundled example board: a PNG, an SVG and a PDF,
// each a valid file of its kind showing the board.
#include <gtest/gtest.h>

#include <cairo.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "filter/test_files.h"

namespace {

const std::string exampleBoard = std::string(GF_SOURCE_DIR) + "/examples/board.gbr";

int render(const std::string& output, const std::string& options = "") {
    const std::string command = std::string(GF_BINARY_DIR) + "/gerbertool render " + exampleBoard + " -o " + output +
                                " " + options;
    return std::system(command.c_str());
}

std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool startsWith(const std::string& text, const std::string& prefix) { return text.compare(0, prefix.size(), prefix) == 0; }

struct SurfaceDeleter {
    void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
};

TEST(RenderExample, PngIsTheBoardAtTheRequestedSize) {
    TempFile output("", ".png");
    ASSERT_EQ(render(output.path(), "--size 400x280 --no-antialias"), 0);
    std::unique_ptr<cairo_surface_t, SurfaceDeleter> image(cairo_image_surface_create_from_png(output.path().c_str()));
    ASSERT_EQ(cairo_surface_status(image.get()), CAIRO_STATUS_SUCCESS);
    ASSERT_EQ(cairo_image_surface_get_width(image.get()), 400);
    ASSERT_EQ(cairo_image_surface_get_height(image.get()), 280);
    const unsigned char* data = cairo_image_surface_get_data(image.get());
    const int stride = cairo_image_surface_get_stride(image.get());
    auto red = [&](int x, int y) { return data[y * stride + 4 * x + 2]; };
    // The board is 2.0 by 1.4 inches, 200 pixels to the inch: the ground
    // pour fills the lower right, the space left of U1 is bare.
    EXPECT_EQ(red(300, 250), 200);   // (1.5, 0.15) in the pour
    EXPECT_EQ(red(60, 140), 0);      // (0.3, 0.7) between U1's pins
    EXPECT_EQ(red(280, 200), 0);     // (1.4, 0.4) in the thermal pad's hole
}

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

}  // namespace

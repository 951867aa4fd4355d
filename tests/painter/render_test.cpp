// gerbertool render of the bundled example board: a PNG, an SVG and a PDF,
// each a valid file of its kind showing the board.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "support/png_reader.h"
#include "support/run_program.h"
#include "support/temp_file.h"

namespace {

using test_support::readFile;
using test_support::TempFile;

const std::string exampleBoard = std::string(GF_SOURCE_DIR) + "/examples/board.gbr";

int render(const std::string& output, const std::string& options = "") {
    return test_support::runCommand(test_support::builtProgram("gerbertool") + " render " + exampleBoard + " -o " +
                                    output + " " + options);
}

[[maybe_unused]] bool startsWith(const std::string& text, const std::string& prefix) { return text.compare(0, prefix.size(), prefix) == 0; }

TEST(RenderExample, PngIsTheBoardAtTheRequestedSize) {
    TempFile output("", ".png");
    ASSERT_EQ(render(output.path(), "--size 400x280 --no-antialias"), 0);
    const test_support::PngImage image = test_support::readPng(output.path());
    ASSERT_FALSE(image.empty());
    ASSERT_EQ(image.width, 400);
    ASSERT_EQ(image.height, 280);
    auto red = [&](int x, int y) { return image.at(x, y).red; };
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
        EXPECT_NE(readFile(errors.path()).find("SVG and PDF output is not available on Windows"), std::string::npos)
            << readFile(errors.path());
        EXPECT_EQ(readFile(output.path()), "");
    }
}
#else
TEST(RenderExample, SvgIsAnSvgDocumentOfTheBoard) {
    TempFile output("", ".svg");
    ASSERT_EQ(render(output.path()), 0);
    const std::string svg = readFile(output.path());
    EXPECT_TRUE(startsWith(svg, "<?xml")) << svg.substr(0, 80);
    EXPECT_NE(svg.find("<svg xmlns=\"http://www.w3.org/2000/svg\""), std::string::npos);
    // The board's true size (its outline's stroke of 0.01 inch reaching half
    // its width beyond the 2 by 1.4 inches, the picture's aspect ratio kept),
    // with a viewBox in inches.
    EXPECT_NE(svg.find("width=\"2.011412in\" height=\"1.41in\" viewBox=\"-0.005706 -1.405 2.011412 1.41\""),
              std::string::npos)
        << svg.substr(0, 300);
    // The dark colour of loaded objects, red 200.
    EXPECT_NE(svg.find("fill=\"#c80000\""), std::string::npos);
    EXPECT_EQ(svg.find("<image"), std::string::npos);
    EXPECT_NE(svg.rfind("</svg>"), std::string::npos);
}

TEST(RenderExample, PdfIsAOnePagePdf) {
    TempFile output("", ".pdf");
    ASSERT_EQ(render(output.path()), 0);
    const std::string pdf = readFile(output.path());
    EXPECT_TRUE(startsWith(pdf, "%PDF-1."));
    EXPECT_NE(pdf.find("/Type /Page"), std::string::npos);
    // 2.011412 by 1.41 inches in points.
    EXPECT_NE(pdf.find("/MediaBox [0 0 144.821683 101.52]"), std::string::npos);
    EXPECT_EQ(pdf.find("/Image"), std::string::npos);
    EXPECT_NE(pdf.find("startxref"), std::string::npos);
    EXPECT_NE(pdf.rfind("%%EOF"), std::string::npos);
}

#endif

}  // namespace

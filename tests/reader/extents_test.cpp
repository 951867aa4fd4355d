// The builder's extents: in a load they hold the vector kernel's extents of
// the loaded drawing (exactly for every object but the arcs a load hands over
// in straight pieces, which the true arc's box holds), a description that
// measures finds the same box without adding an object or making a point, a
// description that does not measure keeps none, and fltInfo's fit of a
// description is the fit of the loaded drawing: over a table of shapes, the
// fixtures and every corpus file that loads.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "filter/gerber_filter.h"
#include "host/nvimage/nvimage_host.h"
#include "host/nvvector/nvvector_host.h"
#include "reader_support.h"
#include "support/drawing.h"
#include "support/module_files.h"

namespace reader_test {
namespace {

class ExtentsTest : public ReaderTest {};

struct Box {
    bool found = false;
    double minX = 0, minY = 0, maxX = 0, maxY = 0;
};

Box boxOf(const BuildExtents& extents) {
    if (extents.found != 1) return {};
    return {true, extents.minX, extents.minY, extents.maxX, extents.maxY};
}

Box kernelBox(DrawingRecord* drawing) {
    Box box;
    box.found = vecGetExtents(drawing, &box.minX, &box.minY, &box.maxX, &box.maxY) == 1;
    return box;
}

// A whole read of the file in the mode: its result, the builder's extents,
// the kernel's extents of its drawing and the allocations it made.
struct Read {
    int32_t result = 0;
    Box builder;
    Box kernel;
    int32_t allocations = 0;
};

Read readIn(const std::string& path, ReadMode mode) {
    Read read;
    const int32_t handle = krnFileOpen(path.c_str(), krnOpenReadText, krnPermitRead);
    EXPECT_GE(handle, 0);
    GerberReadState state;
    const int32_t before = krnTestAllocationCount();
    read.result = readGerber(&state, nullptr, handle, mode);
    read.allocations = krnTestAllocationCount() - before;
    read.builder = boxOf(state.builder.extents);
    if (state.drawing) read.kernel = kernelBox(state.drawing);
    releaseReadState(&state);
    krnFileClose(handle);
    return read;
}

void expectSameBox(const Box& a, const Box& b) {
    ASSERT_EQ(a.found, b.found);
    EXPECT_EQ(a.minX, b.minX);
    EXPECT_EQ(a.minY, b.minY);
    EXPECT_EQ(a.maxX, b.maxX);
    EXPECT_EQ(a.maxY, b.maxY);
}

// The builder's box holds the kernel's, to rounding, and lies within the
// slack of it on every side.
void expectHolds(const Box& builder, const Box& kernel, double slack) {
    ASSERT_EQ(builder.found, kernel.found);
    if (!kernel.found) return;
    const double span = std::max({std::fabs(kernel.minX), std::fabs(kernel.maxX), std::fabs(kernel.minY),
                                  std::fabs(kernel.maxY), 1.0});
    const double rounding = span * 1e-12;
    EXPECT_LE(builder.minX, kernel.minX + rounding);
    EXPECT_LE(builder.minY, kernel.minY + rounding);
    EXPECT_GE(builder.maxX, kernel.maxX - rounding);
    EXPECT_GE(builder.maxY, kernel.maxY - rounding);
    EXPECT_NEAR(builder.minX, kernel.minX, slack + rounding);
    EXPECT_NEAR(builder.minY, kernel.minY, slack + rounding);
    EXPECT_NEAR(builder.maxX, kernel.maxX, slack + rounding);
    EXPECT_NEAR(builder.maxY, kernel.maxY, slack + rounding);
}

// The three reads of a file against each other; the load's builder box
// within `slack` of the kernel's. A measuring description makes no points:
// it allocates what a plain one does, and at most `records` more (the list a
// bordered knock-out keeps its areas in).
void checkReads(const std::string& path, double slack, int32_t records) {
    const Read load = readIn(path, readObjects);
    const Read measured = readIn(path, readMeasuredDescription);
    const Read described = readIn(path, readDescription);
    EXPECT_EQ(measured.result, load.result);
    EXPECT_EQ(described.result, load.result);
    expectHolds(load.builder, load.kernel, slack);
    expectSameBox(measured.builder, load.builder);
    EXPECT_FALSE(described.builder.found) << "a description that does not measure keeps no extents";
    EXPECT_FALSE(measured.kernel.found) << "a description adds no object";
    EXPECT_GE(measured.allocations, described.allocations);
    EXPECT_LE(measured.allocations, described.allocations + records) << "a measuring description makes no points";
}

struct InfoSize {
    int32_t result;
    int32_t width;
    int32_t height;
};

InfoSize describedSize(const std::string& path, int32_t width, int32_t height, int32_t fitMode) {
    auto request = std::make_unique<InfoRequest>();
    auto description = std::make_unique<FileDescription>();
    std::memset(request.get(), 0, sizeof(InfoRequest));
    std::memset(description.get(), 0, sizeof(FileDescription));
    request->file = krnFileOpen(path.c_str(), krnOpenReadText, krnPermitRead);
    request->description = description.get();
    request->width = width;
    request->height = height;
    request->fitMode = fitMode;
    const int32_t result = fltInfo(request.get());
    krnFileClose(request->file);
    return {result, description->width, description->height};
}

// fltInfo's fitted size is the size the kernel fits the loaded drawing to,
// within a pixel, in a few boxes.
void checkFit(const std::string& path) {
    test_support::Drawing drawing;
    const int32_t loaded = test_support::loadVectorFile(path, drawing.get());
    struct Size {
        int32_t width, height;
    };
    for (const Size size : {Size{400, 400}, Size{1000, 300}, Size{64, 4000}}) {
        SCOPED_TRACE(testing::Message() << size.width << "x" << size.height);
        const InfoSize described = describedSize(path, size.width, size.height, 2);
        ASSERT_EQ(described.result, loaded);
        if (loaded != 1) continue;
        int32_t width = size.width;
        int32_t height = size.height;
        ASSERT_EQ(vecFitSize(drawing.get(), 2, &width, &height), 1);
        EXPECT_NEAR(described.width, width, 1);
        EXPECT_NEAR(described.height, height, 1);
    }
}

struct ShapeRow {
    const char* name;
    std::string body;       // after the head below
    double slack;           // how far the builder's box may lie outside the kernel's
    int32_t records = 0;    // allocations a measuring description may add (a knock-out's list)
};

const std::string head = "%FSLAX24Y24*%\n%MOIN*%\n";

// Each row one shape (or a few), placed off the origin so that no side of the
// box is 0.
const ShapeRow shapeRows[] = {
    {"circle flash", "%ADD10C,0.1*%\nD10*\nX12000Y5000D03*\n", 0},
    {"circle with a square hole", "%ADD10C,0.3X0.1X0.1*%\nD10*\nX12000Y5000D03*\n", 0},
    {"rectangle flash", "%ADD10R,0.3X0.1*%\nD10*\nX-12000Y5000D03*\n", 0},
    {"obround flashes", "%ADD10O,0.3X0.1*%\n%ADD11O,0.1X0.4*%\nD10*\nX12000Y5000D03*\nD11*\nX-3000Y-7000D03*\n", 0},
    {"polygon flash", "%ADD10P,0.5X5X10*%\nD10*\nX12000Y5000D03*\n", 0},
    {"polygon of many vertices", "%ADD10P,2X9999X3*%\nD10*\nX12000Y5000D03*\n", 0},
    {"millimetre rectangle", "%MOMM*%\n%ADD10R,3X1*%\nD10*\nX120000Y50000D03*\n", 0},
    {"hairline draw", "G01*\nX10000Y10000D02*\nX30000Y-5000D01*\n", 0},
    {"whole-inch pen", "%ADD10C,1.5*%\nD10*\nX10000Y10000D02*\nX30000Y-5000D01*\n", 0},
    {"thin pen", "%ADD10C,0.02*%\nD10*\nX10000Y10000D02*\nX30000Y-5000D01*\n", 0},
    // Strokes of widths no pen holds are their outlines, which the kernel
    // measures as the round shapes they stand for.
    {"thin pen along arcs",
     "%ADD10C,0.05*%\nD10*\nG75*\nX20000Y3000D02*\nG03X1000Y20000I-19000J-3000D01*\nG02X-5000Y-1000I500J-12000D01*\n",
     0},
    {"thin pen full turn and a pen wider than its circle",
     "%ADD10C,0.3*%\nD10*\nG75*\nX20000Y5000D02*\nG02X20000Y5000I-10000J0D01*\nX31000Y0D02*\n"
     "G03X29000Y0I-1000J0D01*\n", 0},
    {"thin pen draw of no length", "%ADD10C,0.05*%\nD10*\nX10000Y10000D02*\nX10000Y10000D01*\n", 0},
    {"thin pen arc ending off its circle", "%ADD10C,0.05*%\nD10*\nG74*\nX10000Y0D02*\nG03X0Y20000I10000J0D01*\n", 0},
    // Square ends: the outer arc's box (which holds its pieces) and the corners.
    {"rectangle along an arc", "%ADD10R,0.2X0.1*%\nD10*\nG75*\nX20000Y3000D02*\nG03X1000Y20000I-19000J-3000D01*\n",
     1e-4},
    {"rectangle stroke", "%ADD10R,0.2X0.1*%\nD10*\nX10000Y10000D02*\nX30000Y-5000D01*\nX30000Y20000D01*\n", 0},
    {"arcs of every quadrant",
     "%ADD10C,2.5*%\nD10*\nG75*\nX20000Y0D02*\nG03X0Y20000I-20000J0D01*\nG02X-5000Y-10000I0J-15000D01*\n", 0},
    {"full circle", "G75*\nX20000Y5000D02*\nG02X20000Y5000I-10000J0D01*\n", 0},
    {"single-quadrant arc", "G74*\nX20000Y0D02*\nG03X0Y20000I20000J0D01*\n", 0},
    {"arc ending off its circle", "%ADD10C,1*%\nD10*\nG74*\nX10000Y0D02*\nG03X0Y20000I10000J0D01*\n", 0},
    {"region of edges", "G36*\nX0Y0D02*\nX30000Y1000D01*\nX20000Y25000D01*\nX0Y0D01*\nG37*\n", 0},
    {"region with an arc",
     "G36*\nG75*\nX0Y0D02*\nX30000Y0D01*\nG03X0Y30000I-30000J0D01*\nG01X0Y0D01*\nG37*\n", 1e-4},
    {"region arc ending off its circle",
     "G36*\nG75*\nX0Y0D02*\nX10000Y0D01*\nG03X0Y20000I-10000J0D01*\nG01X0Y0D01*\nG37*\n", 1e-4},
    {"region arc from its centre (a spiral)",
     "G36*\nG75*\nX0Y0D02*\nX10000Y0D01*\nG03X30000Y0I0J0D01*\nG01X0Y0D01*\nG37*\n", 1e-12},
    {"region left open at the end", "%ADD10C,0.1*%\nD10*\nX0Y0D03*\nG36*\nX50000Y50000D02*\nX60000Y50000D01*\n", 0},
    {"macro circle turned", "%AMC*1,1,0.2,0.5,0,30*%\n%ADD10C*%\nD10*\nX10000Y10000D03*\n", 0},
    {"macro vector line", "%AMV*20,1,0.1,0,0,1,0.5,10*%\n%ADD10V*%\nD10*\nX10000Y10000D03*\n", 0},
    {"macro centre and lower-left lines turned",
     "%AML*21,1,0.4,0.1,0.2,0.3,30*22,1,0.3,0.2,-0.5,0,45*%\n%ADD10L*%\nD10*\nX10000Y10000D03*\n", 0},
    {"macro outline turned", "%AMO*4,1,3,0,0,1,0,1,0.5,0,0,20*%\n%ADD10O*%\nD10*\nX10000Y10000D03*\n", 0},
    {"macro polygon", "%AMP*5,1,8,0.1,0.1,0.5,15*%\n%ADD10P*%\nD10*\nX10000Y10000D03*\n", 0},
    {"thermals", "%AMT*7,0.1,0,0.8,0.5,0.1,20*7,0,0,0.8,0,0.2,0*%\n%ADD10T*%\nD10*\nX10000Y10000D03*\n", 0.001},
    {"moire", "%AMM*6,0,0,1,0.1,0.05,5,0.01,1.4,30*%\n%ADD10M*%\nD10*\nX10000Y10000D03*\n", 0},
    {"macro stroked", "%AMV*20,1,0.1,0,0,1,0.5,0*%\n%ADD10V*%\nD10*\nX10000Y10000D02*\nX30000Y-5000D01*\n", 0},
    {"circle with a round hole", "%ADD10C,0.3X0.1*%\nD10*\nX12000Y5000D03*\n", 0},
    {"rotated polygon with a square hole", "%ADD10P,0.5X6X15X0.1X0.1*%\nD10*\nX12000Y5000D03*\n", 0},
    // Strokes of a round pen narrower than a whole inch, along segments and
    // arcs: their outlines reach half the pen beyond the centre line.
    {"round stroke along a diagonal", "%ADD10C,0.037*%\nD10*\nX10000Y10000D02*\nX31000Y-4700D01*\n", 0},
    {"round stroke of no length", "%ADD10C,0.05*%\nD10*\nX10000Y10000D02*\nX10000Y10000D01*\n", 0},
    {"round arc outlines", "%ADD10C,0.05*%\nD10*\nG75*\nX20000Y5000D02*\nG02X20000Y5000I-10000J0D01*\n"
                           "X30000Y0D02*\nG03X10000Y20000I-20000J0D01*\nG03X-4000Y9000I-1000J-8000D01*\n", 0},
    {"pen wider than its arc's circle", "%ADD10C,0.5*%\nD10*\nG75*\nX11000Y10000D02*\nG03X9000Y10000I-1000J0D01*\n",
     0},
    {"arc ending off its circle with a thin pen", "%ADD10C,0.03*%\nD10*\nG74*\nX10000Y0D02*\nG03X0Y20000I10000J0D01*\n",
     0},
    {"rectangle stroke turned", "%LR30*%\n%ADD10R,0.2X0.1*%\nD10*\nX10000Y10000D02*\nX30000Y-5000D01*\n", 0},
    {"strokes stepped and repeated", "%SRX3Y2I0.5J0.7*%\n%ADD10C,0.02*%\nD10*\nX1000Y1000D02*\nX4000Y2000D01*\n"
                                     "G75*\nG03X2000Y4000I-1000J1000D01*\n%SR*%\n", 0},
    {"step and repeat", "%SRX3Y2I0.5J0.7*%\n%ADD10C,0.1*%\nD10*\nX1000Y1000D03*\nX3000Y1000D02*\nX4000Y2000D01*\n%SR*%\n",
     0},
    {"block aperture", "%ABD20*%\n%ADD10C,0.1*%\nD10*\nX0Y0D03*\nX5000Y0D03*\n%AB*%\nD20*\nX10000Y10000D03*\n"
                       "X-10000Y30000D03*\n", 0},
    {"image rotation", "%IR90*%\n%ADD10R,0.3X0.1*%\nD10*\nX12000Y5000D03*\nX20000Y-3000D03*\n", 0},
    {"image justification", "%IJA1B0.5*%\n%ADD10C,0.1*%\nD10*\nX12000Y5000D03*\nX20000Y-3000D03*\n", 0},
    {"knock-outs", "%ADD10C,0.1*%\nD10*\n%KOCX1Y1I2J1*%\nX12000Y5000D03*\n%KOCK0.2*%\nX50000Y5000D03*\n"
                   "X60000Y8000D03*\n", 0, 2},
    {"negative image", "%IPNEG*%\n%ADD10C,0.1*%\nD10*\nX12000Y5000D03*\nX20000Y-3000D03*\n", 0},
    {"clear layer over dark", "%ADD10C,0.1*%\nD10*\nX0Y0D03*\n%LPC*%\nX40000Y20000D03*\n", 0},
};

void PrintTo(const ShapeRow& row, std::ostream* out) { *out << row.name; }

class ShapeExtentsTest : public ExtentsTest, public ::testing::WithParamInterface<ShapeRow> {};

TEST_P(ShapeExtentsTest, AMeasuredDescriptionFindsTheLoadsExtents) {
    const ShapeRow& row = GetParam();
    TempFile file(head + row.body + "M02*\n");
    checkReads(file.path(), row.slack, row.records);
    checkFit(file.path());
}

std::string rowName(const ::testing::TestParamInfo<ShapeRow>& info) {
    std::string name = info.param.name;
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return name;
}

INSTANTIATE_TEST_SUITE_P(Shapes, ShapeExtentsTest, ::testing::ValuesIn(shapeRows), rowName);

TEST_F(ExtentsTest, AnArcsExtremesAreItsOwn) {
    // A quarter arc from (2, 0) to (0, 2) about the origin, with a pen of 1
    // inch: the box of the arc grown by half an inch; a contour of the same
    // arc reaches only as far as the arc.
    TempFile stroke(head + "%ADD10C,1*%\nD10*\nG75*\nX20000Y0D02*\nG03X0Y20000I-20000J0D01*\nM02*\n");
    const Read read = readIn(stroke.path(), readMeasuredDescription);
    ASSERT_TRUE(read.builder.found);
    EXPECT_NEAR(read.builder.minX, -0.5, 1e-12);
    EXPECT_NEAR(read.builder.minY, -0.5, 1e-12);
    EXPECT_NEAR(read.builder.maxX, 2.5, 1e-12);
    EXPECT_NEAR(read.builder.maxY, 2.5, 1e-12);
    TempFile region(head + "G36*\nG75*\nX20000Y0D02*\nG03X0Y20000I-20000J0D01*\nG37*\nM02*\n");
    const Read contour = readIn(region.path(), readMeasuredDescription);
    ASSERT_TRUE(contour.builder.found);
    EXPECT_NEAR(contour.builder.minX, 0.0, 1e-12);
    EXPECT_NEAR(contour.builder.minY, 0.0, 1e-12);
    EXPECT_NEAR(contour.builder.maxX, 2.0, 1e-12);
    EXPECT_NEAR(contour.builder.maxY, 2.0, 1e-12);
}

TEST_F(ExtentsTest, TheFixturesDescribeAsTheyLoad) {
    const std::string source = GF_SOURCE_DIR;
    std::vector<std::string> paths = {source + "/examples/board.gbr"};
    for (const char* folder : {"/tests/fixtures", "/tests/builder/files", "/tests/reader/files"}) {
        if (!std::filesystem::is_directory(source + folder)) continue;
        for (const auto& entry : std::filesystem::directory_iterator(source + folder))
            if (entry.path().extension() == ".gbr") paths.push_back(entry.path().string());
    }
    std::sort(paths.begin(), paths.end());
    for (const std::string& path : paths) {
        SCOPED_TRACE(path);
        checkReads(path, 0.001, 2);
        checkFit(path);
    }
}

TEST_F(ExtentsTest, EveryCorpusFileDescribesAsItLoads) {
    const std::filesystem::path corpus = GF_CORPUS_DIR;
    if (!std::filesystem::is_directory(corpus)) GTEST_SKIP() << "no corpus at " << corpus;
    std::vector<std::string> paths;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(corpus)) {
        const std::string name = entry.path().filename().string();
        if (entry.is_regular_file() && name != "MANIFEST.tsv" && name != "README.md")
            paths.push_back(entry.path().string());
    }
    std::sort(paths.begin(), paths.end());
    int32_t loaded = 0;
    for (const std::string& path : paths) {
        SCOPED_TRACE(path);
        const Read load = readIn(path, readObjects);
        if (load.result != 1) continue;
        ++loaded;
        // Arcs in pieces lie within the coordinates' last decimal of the true
        // arc; a tenth of a thousandth of an inch holds that of every file.
        checkReads(path, 1e-4, 2);
        checkFit(path);
    }
    EXPECT_GT(loaded, 0);
}

}  // namespace
}  // namespace reader_test

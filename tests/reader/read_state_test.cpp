// Set-up and release of the reader state around a parse.
#include <cstring>

#include "kernels/nvvector.h"
#include "reader_support.h"

namespace reader_test {
namespace {

class ReadStateTest : public ReaderTest {};

TEST_F(ReadStateTest, ListsStartAbsentAndExistWithTheirFirstNode) {
    Parse none("G04 nothing but a comment*\n", 0);
    EXPECT_EQ(none.state.macroFirst, reinterpret_cast<void*>(uintptr_t{1}));
    EXPECT_EQ(none.state.apertureFirst, reinterpret_cast<void*>(uintptr_t{2}));
    EXPECT_EQ(none.state.macros, nullptr);
    EXPECT_EQ(none.state.apertures, nullptr);

    Parse both("%AMA*1,1,1,0,0*%\n%AMB*1,1,1,0,0*%\n%ADD10C,1*%\n%ADD11C,1*%\n", 0);
    EXPECT_EQ(both.state.macroFirst, both.state.macros);
    EXPECT_EQ(both.state.apertureFirst, both.state.apertures);
    EXPECT_EQ(both.state.macroTail, both.macro("B"));
    EXPECT_EQ(both.state.apertureTail, both.aperture(11));
    EXPECT_EQ(both.aperture(11)->previous, both.aperture(10));
}

TEST_F(ReadStateTest, GraphicsStateStartsAsAParseExpects) {
    Parse parse("G04 nothing but a comment*\n", 0);
    const GraphicsState& g = parse.state.graphics;
    EXPECT_EQ(g.operation, 2);
    EXPECT_EQ(g.zeroOmission, 'L');
    EXPECT_EQ(g.coordinateMode, 'A');
    EXPECT_EQ(g.xMultiplier, 0.001);
    EXPECT_EQ(g.xIntegerDigits, 3);
    EXPECT_EQ(g.yDecimalDigits, 3);
    EXPECT_EQ(g.xMirror, 1);
    EXPECT_EQ(g.yScale, 1.0);
    EXPECT_EQ(g.unitScale, 72.0);
    EXPECT_EQ(g.strokeWidth, 1);
    EXPECT_EQ(g.strokeHeight, 1);
    EXPECT_EQ(g.emitObjects, 0);
    EXPECT_EQ(packed(parse.state.drawing->loadState), 0x2002);
}

TEST_F(ReadStateTest, CallersDrawingIsEmptiedAndSurvivesTheRelease) {
    DrawingRecord drawing;
    std::memset(&drawing, 0, sizeof drawing);
    ASSERT_EQ(vecInit(&drawing), 1);
    for (int pass = 0; pass < 2; ++pass) {
        TempFile file("%ADD10C,1*%\nD10*\nX0Y0D03*\n");
        const int32_t handle = krnFileOpen(file.path().c_str(), krnOpenReadText, krnPermitRead);
        GerberReadState state;
        std::memset(&state, 0, sizeof state);
        state.emitObjects = 1;
        state.drawing = &drawing;
        EXPECT_EQ(parseGerber(&state, handle), 1);
        EXPECT_EQ(describeDrawing(&drawing), "layer0 circle centre (0,0) radius 0.5 pen 0/0 200 brush 200\n")
            << "pass " << pass;
        state.drawing = nullptr;
        releaseReadState(&state);
        releaseReadState(&state);
        krnFileClose(handle);
    }
    vecFree(&drawing);
}

}  // namespace
}  // namespace reader_test

// Coordinate statements, D codes and G codes, from file text to the objects
// the builder receives and the graphics state they leave.
#include <string>
#include <vector>

#include "reader_support.h"

namespace reader_test {
namespace {

class InterpreterTest : public ReaderTest {};

using Objects = std::vector<std::string>;

struct ObjectsRow {
    const char* what;
    const char* file;
    Objects objects;
};

void expectObjects(const ObjectsRow& row) {
    SCOPED_TRACE(std::string(row.what) + ": " + row.file);
    Parse parse(row.file);
    EXPECT_EQ(parse.result, row.objects.empty() ? 0 : 1);
    EXPECT_EQ(parse.objects(), row.objects);
}

TEST_F(InterpreterTest, ModalCoordinatesAndOperations) {
    const ObjectsRow rows[] = {
        {"a missing Y comes from the current point", "X100Y200D02*\nX300D01*\n",
         {"layer0 line (0.1,0.2)-(0.3,0.2) pen 0/0 c200"}},
        {"a missing X likewise", "X100Y200D02*\nY500D01*\n", {"layer0 line (0.1,0.2)-(0.1,0.5) pen 0/0 c200"}},
        {"the operation is modal", "X0Y0D02*\nX100D01*\nY100*\n",
         {"layer0 line (0,0)-(0.1,0) pen 0/0 c200", "layer0 line (0.1,0)-(0.1,0.1) pen 0/0 c200"}},
        {"a lone D01 sets the operation and draws nothing", "X100Y100D02*\nD01*\nX200Y100*\n",
         {"layer0 line (0.1,0.1)-(0.2,0.1) pen 0/0 c200"}},
        {"D03 before the words flashes at the new point", "D03X100Y200*\n", {"layer0 circle (0.1,0.2) r 0.005 fill c200"}},
        {"a lone D03 flashes at the current point", "X100Y200D02*\nD03*\n", {"layer0 circle (0.1,0.2) r 0.005 fill c200"}},
        {"lower-case words", "x100y200d03*\n", {"layer0 circle (0.1,0.2) r 0.005 fill c200"}},
        {"D codes of other values perform nothing", "X100Y200D05*\n", {}},
        {"a word without number abandons the statement", "X100Y200D03*\nX300Y*\n",
         {"layer0 circle (0.1,0.2) r 0.005 fill c200"}},
        {"M02 does not end the parse", "X100Y100D03*\nM02*\nX200Y200D03*\n",
         {"layer0 circle (0.1,0.1) r 0.005 fill c200", "layer0 circle (0.2,0.2) r 0.005 fill c200"}},
        {"D10 in a statement selects, moves and performs nothing",
         "%ADD10C,0.1*%\nX500Y500D03*\nX0Y0D10*\nD03*\n",
         {"layer0 circle (0.5,0.5) r 0.005 fill c200", "layer0 circle (0,0) r 0.05 fill c200"}},
        {"a standalone D10 keeps the operation", "%ADD10C,0.1*%\nX100Y100D03*\nD10*\nX200Y200*\n",
         {"layer0 circle (0.1,0.1) r 0.005 fill c200", "layer0 circle (0.2,0.2) r 0.05 fill c200"}},
        {"G54 selects", "%ADD10C,0.1*%\nG54D10*\nX0Y0D03*\n", {"layer0 circle (0,0) r 0.05 fill c200"}},
        {"G54 with whitespace and stars before the D", "%ADD10C,0.1*%\nG54 *D10*\nX0Y0D03*\n",
         {"layer0 circle (0,0) r 0.05 fill c200"}},
        {"G01 and unknown G codes change nothing", "G01X100Y100D03*G55X200Y200D03*\n",
         {"layer0 circle (0.1,0.1) r 0.005 fill c200", "layer0 circle (0.2,0.2) r 0.005 fill c200"}},
        {"a comment ends at a percent sign", "G04 note % X100Y100D03*\n", {"layer0 circle (0.1,0.1) r 0.005 fill c200"}},
        {"a comment runs across line ends to its star", "G04 header\nCopyright gerberfilereader\r\nX1Y1D03*\nX100Y100D03*\n",
         {"layer0 circle (0.1,0.1) r 0.005 fill c200"}},
        {"a comment runs across line ends to a percent sign", "G04 note\nX1Y1D03\n%X100Y100D03*\n",
         {"layer0 circle (0.1,0.1) r 0.005 fill c200"}},
        {"a lower-case comment", "g04 X1Y1D03*\nX100Y100D03*\n", {"layer0 circle (0.1,0.1) r 0.005 fill c200"}},
        {"trailing zeros are restored", "%FSTAX24Y24*%\nX15Y-25D03*\n", {"layer0 circle (15,-25) r 0.005 fill c200"}},
        {"an empty X reads as 0 with restoration", "%FSTAX24Y24*%\nX15Y5D02*\nXY6D03*\n",
         {"layer0 circle (0,60) r 0.005 fill c200"}},
        {"offsets, image offsets and scales", "%OFA1B2*%\n%SFA2B3*%\n%IOA0.5B0*%\nX100Y100D03*\n",
         {"layer0 circle (3.2,6.3) r 0.005 fill c200"}},
        {"axis swap", "%ASAYBX*%\nX100Y200D03*\n", {"layer0 circle (0.2,0.1) r 0.005 fill c200"}},
        {"mirror", "%MIA1B1*%\nX100Y200D03*\n", {"layer0 circle (-0.1,-0.2) r 0.005 fill c200"}},
    };
    for (const ObjectsRow& row : rows) expectObjects(row);
}

TEST_F(InterpreterTest, IncrementalMode) {
    Parse parse("G91*\nX100Y100D02*\nX50D01*\n");
    EXPECT_DOUBLE_EQ(parse.state.graphics.currentX, 0.15);
    EXPECT_EQ(parse.state.graphics.currentY, 0.1);
    EXPECT_EQ(parse.objects(), Objects{"layer0 line (0.1,0.1)-(0.15,0.1) pen 0/0 c200"});

    Parse viaFormat("%FSLIX24Y24*%\nX1000Y1000D02*\nY-500D01*\nG90*\nX0Y0D01*\n");
    EXPECT_EQ(viaFormat.objects(), (Objects{"layer0 line (0.1,0.1)-(0.1,0.05) pen 0/0 c200",
                                            "layer0 line (0.1,0.05)-(0,0) pen 0/0 c200"}));
}

TEST_F(InterpreterTest, Arcs) {
    const ObjectsRow rows[] = {
        {"clockwise, multi-quadrant", "X1000Y0D02*\nG02X0Y1000I-1000J0D01*\nX1000Y0D01*\n",
         {"layer0 arc (0,0) r 1 start 90 sweep 270 pen 0/0 c200", "layer0 line (0,1)-(1,0) pen 0/0 c200"}},
        {"counter-clockwise, multi-quadrant", "X1000Y0D02*\nG03X0Y1000I-1000J0D01*\n",
         {"layer0 arc (0,0) r 1 start 0 sweep 90 pen 0/0 c200"}},
        {"single quadrant: I takes its sign from the move", "G74*\nX1000Y0D02*\nG03X0Y1000I1000J0D01*\n",
         {"layer0 arc (0,0) r 1 start 0 sweep 90 pen 0/0 c200"}},
        {"multi-quadrant: the same I is an offset", "G75*\nX1000Y0D02*\nG03X0Y1000I1000J0D01*\n",
         {"layer0 arc (2,0) r 2.23606798 start 180 sweep 333.43495 pen 0/0 c200"}},
        {"an arc with a move draws nothing", "X1000Y0D02*\nG02X0Y1000I-1000J0D02*\nX1000Y1000D01*\n",
         {"layer0 line (0,1)-(1,1) pen 0/0 c200"}},
        {"the arc takes the stroke of the aperture",
         "%ADD10C,2*%\nD10*\nX1000Y0D02*\nG03X0Y1000I-1000J0D01*\n",
         {"layer0 arc (0,0) r 1 start 0 sweep 90 pen 2/2 c200"}},
    };
    for (const ObjectsRow& row : rows) expectObjects(row);
}

struct CentreRow {
    const char* file;
    double x, y;
};

// The centre rules of both quadrant modes and of exchanged axes; the
// statements move only (D02), so that only the centre is looked at.
TEST_F(InterpreterTest, ArcCentres) {
    const CentreRow rows[] = {
        {"X100Y100D02*\nX200Y300I50J25D02*\n", 0.15, 0.125},
        {"X100Y100D02*\nX0Y0I-50J-25D02*\n", 0.05, 0.075},
        {"G74*\nX100Y100D02*\nX200Y300I50J25D02*\n", 0.15, 0.125},
        {"G74*\nX100Y100D02*\nX0Y0I50J25D02*\n", 0.05, 0.075},
        {"G74*\nX100Y100D02*\nX100Y100I50J25D02*\n", 0.05, 0.075},
        {"X100Y100D02*\nX200Y300I50D02*\n", 0.15, 0.1},        // I puts the centre Y on the start
        {"X100Y100D02*\nX200Y300J25D02*\n", 0.0, 0.125},       // J alone leaves the earlier X
        {"%MIA1*%\nX100Y100D02*\nX200Y100I50J25D02*\n", -0.15, 0.125},
        {"%ASAYBX*%\nX100Y100D02*\nX200Y300I50J-25D02*\n", 0.125, 0.15},
        {"%ASAYBX*%\nX100Y100D02*\nX0Y0I50J25D02*\n", 0.075, 0.05},
    };
    for (const CentreRow& row : rows) {
        SCOPED_TRACE(row.file);
        Parse parse(row.file);
        EXPECT_DOUBLE_EQ(parse.state.graphics.arcCentreX, row.x);
        EXPECT_DOUBLE_EQ(parse.state.graphics.arcCentreY, row.y);
    }
}

TEST_F(InterpreterTest, ArcPendingOnlyForItsStatement) {
    Parse parse("X1000Y0D02*\nG02X0Y1000I-1000J0D01*\n");
    EXPECT_EQ(parse.state.graphics.arcPending, 0);
    EXPECT_EQ(parse.state.graphics.clockwise, 1);
}

TEST_F(InterpreterTest, Regions) {
    const ObjectsRow rows[] = {
        {"G37 closes the contour", "G36*\nX0Y0D02*\nX1000Y0D01*\nX1000Y1000D01*\nG37*\n",
         {"layer0 polygon (0,0) (1,0) (1,1) pen 0/0 c200 fill c200"}},
        {"a move closes a contour and the next draw opens another",
         "G36*\nX0Y0D02*\nX1000Y0D01*\nX1000Y1000D01*\nX2000Y0D02*\nX3000Y0D01*\nX3000Y1000D01*\nG37*\n",
         {"layer0 polygon (0,0) (1,0) (1,1) pen 0/0 c200 fill c200",
          "layer0 polygon (2,0) (3,0) (3,1) pen 0/0 c200 fill c200"}},
        {"a lone D02 does not close", "G36*\nX0Y0D02*\nX1000Y0D01*\nD02*\nX1000Y1000D01*\nG37*\n",
         {"layer0 polygon (0,0) (1,0) (1,1) pen 0/0 c200 fill c200"}},
        {"G37 without contour draws nothing", "G36*\nG37*\n", {}},
        {"an arc in a region adds a chord", "G36*\nX1000Y0D02*\nG03X0Y1000I-1000J0D01*\nX0Y0D01*\nG37*\n",
         {"layer0 chord (0,0) r 1 start 0 sweep 90 fill c200",
          "layer0 polygon (1,0) (0,1) (0,0) pen 0/0 c200 fill c200"}},
    };
    for (const ObjectsRow& row : rows) expectObjects(row);

    Parse open("G36*\nX0Y0D02*\nX1000Y0D01*\nX1000Y1000D01*\n");
    EXPECT_EQ(open.result, 0) << "nothing drawn, the points are freed with the state";
    EXPECT_EQ(open.state.region.contourOpen, 1);
}

TEST_F(InterpreterTest, UnitScale) {
    Parse millimetres("G71*\nM02*\n", 0);
    EXPECT_EQ(millimetres.state.graphics.unitScale, 2.834645669291339);
    Parse inches("%MOMM*%\nG70*\n", 0);
    EXPECT_EQ(inches.state.graphics.unitScale, 72.0);
}

TEST_F(InterpreterTest, LayerPolarity) {
    {
        Parse parse("%LPD*%\n");
        EXPECT_EQ(parse.layerCount(), 1);
        EXPECT_EQ(parse.state.graphics.layerPolarity, 0);
    }
    {
        // The open contour is closed dark, then what follows is clear and an
        // ordinary draw on a layer of its own.
        Parse parse("G36*\nX0Y0D02*\nX1000Y0D01*\nX1000Y1000D01*\n%LPC*%\nX0Y0D02*\nX500Y500D01*\n");
        EXPECT_EQ(parse.layerCount(), 2);
        EXPECT_EQ(parse.state.graphics.layerPolarity, 1);
        EXPECT_EQ(parse.state.graphics.regionMode, 0);
        EXPECT_EQ(parse.objects(), (Objects{"layer0 polygon (0,0) (1,0) (1,1) pen 0/0 c200 fill c200",
                                            "layer1 line (0,0)-(0.5,0.5) pen 0/0 c0"}));
    }
    {
        Parse parse("%lpc*%\n", 0);
        EXPECT_EQ(parse.state.graphics.layerPolarity, 1);
    }
    {
        Parse parse("%LPDC*%\n");
        EXPECT_EQ(parse.layerCount(), 2);
        EXPECT_EQ(parse.state.graphics.layerPolarity, 1);
    }
    {
        Parse parse("%LPX100Y100D03*%\n");
        EXPECT_EQ(parse.objects(), Objects{"layer0 circle (0.1,0.1) r 0.005 fill c200"});
    }
    {
        Parse parse("X1Y1D03*\n%LP   ");
        EXPECT_EQ(parse.result, 0);
    }
}

}  // namespace
}  // namespace reader_test

// Coordinate statements, D codes and G codes, from file text to the objects
// the builder receives and the graphics state they leave.
#include <string>
#include <vector>

#include "reader_support.h"

namespace reader_test {
namespace {

// Feeds short Gerber texts through the reader and checks what comes out: the drawn objects,
// written as one string each, and the modes left in the state. Table rows go through
// expectObjects, which parses the text into a Parse of its own, so no point, aperture or mode
// passes from one row to the next. Tests about modes read parse.state directly, because a wrong
// centre or flag need not show in a drawn object. Within one text the order of statements matters:
// D codes, interpolation, polarity and the current point carry over to the statements that follow.
class InterpreterTest : public ReaderTest {};

using Objects = std::vector<std::string>;

// One table row: a label for the failure message, the text to parse, and the objects expected in
// drawing order. An empty list is an expectation too, namely that nothing is drawn and the parse
// returns 0.
struct ObjectsRow {
    const char* what;
    const char* file;
    Objects objects;
};

// Parses one row and compares the result code and the whole object list. The checks are EXPECT, so
// a failing row does not stop the rows after it, and the trace names the row and its text.
void expectObjects(const ObjectsRow& row) {
    SCOPED_TRACE(std::string(row.what) + ": " + row.file);
    Parse parse(row.file);
    // The parse returns 1 when objects were drawn and 0 when there were none, so a row's list
    // settles both expectations.
    EXPECT_EQ(parse.result, row.objects.empty() ? 0 : 1);
    // Objects are compared as whole strings and in order, so layer, geometry, pen and brush are
    // checked together; a change to the string form touches these tables throughout.
    EXPECT_EQ(parse.objects(), row.objects);
}

TEST_F(InterpreterTest, ModalCoordinatesAndOperations) {
    const ObjectsRow rows[] = {
        {"a missing Y comes from the current point", "X100Y200D02*\nX300D01*\n",
         {"layer0 line from (0.1,0.2) to (0.3,0.2) pen 0/0 200"}},
        {"a missing X likewise", "X100Y200D02*\nY500D01*\n", {"layer0 line from (0.1,0.2) to (0.1,0.5) pen 0/0 200"}},
        {"the operation is modal", "X0Y0D02*\nX100D01*\nY100*\n",
         {"layer0 line from (0,0) to (0.1,0) pen 0/0 200", "layer0 line from (0.1,0) to (0.1,0.1) pen 0/0 200"}},
        {"a lone D01 sets the operation and draws nothing", "X100Y100D02*\nD01*\nX200Y100*\n",
         {"layer0 line from (0.1,0.1) to (0.2,0.1) pen 0/0 200"}},
        {"D03 before the words flashes at the new point", "D03X100Y200*\n",
         {"layer0 circle centre (0.1,0.2) radius 0.005 pen 0/0 200 brush 200"}},
        {"a lone D03 flashes at the current point", "X100Y200D02*\nD03*\n",
         {"layer0 circle centre (0.1,0.2) radius 0.005 pen 0/0 200 brush 200"}},
        {"lower-case words", "x100y200d03*\n", {"layer0 circle centre (0.1,0.2) radius 0.005 pen 0/0 200 brush 200"}},
        {"D codes of other values perform nothing", "X100Y200D05*\n", {}},
        // A word without digits is 0, as a writer that omits leading zeros
        // writes a 0; a D without digits still abandons its statement.
        {"a Y without digits is 0", "X100Y200D03*\nX300Y*\n",
         {"layer0 circle centre (0.1,0.2) radius 0.005 pen 0/0 200 brush 200",
          "layer0 circle centre (0.3,0) radius 0.005 pen 0/0 200 brush 200"}},
        {"an X without digits is 0", "X100Y200D02*\nXY300D01*\n",
         {"layer0 line from (0.1,0.2) to (0,0.3) pen 0/0 200"}},
        {"a D without digits abandons the statement", "X100Y200D03*\nX300Y100D*\n",
         {"layer0 circle centre (0.1,0.2) radius 0.005 pen 0/0 200 brush 200"}},
        {"M02 does not end the parse", "X100Y100D03*\nM02*\nX200Y200D03*\n",
         {"layer0 circle centre (0.1,0.1) radius 0.005 pen 0/0 200 brush 200",
          "layer0 circle centre (0.2,0.2) radius 0.005 pen 0/0 200 brush 200"}},
        {"D10 in a statement selects, moves and performs nothing",
         "%ADD10C,0.1*%\nX500Y500D03*\nX0Y0D10*\nD03*\n",
         {"layer0 circle centre (0.5,0.5) radius 0.005 pen 0/0 200 brush 200",
          "layer0 circle centre (0,0) radius 0.05 pen 0/0 200 brush 200"}},
        {"a standalone D10 keeps the operation", "%ADD10C,0.1*%\nX100Y100D03*\nD10*\nX200Y200*\n",
         {"layer0 circle centre (0.1,0.1) radius 0.005 pen 0/0 200 brush 200",
          "layer0 circle centre (0.2,0.2) radius 0.05 pen 0/0 200 brush 200"}},
        {"G54 selects", "%ADD10C,0.1*%\nG54D10*\nX0Y0D03*\n",
         {"layer0 circle centre (0,0) radius 0.05 pen 0/0 200 brush 200"}},
        {"G54 with whitespace and stars before the D", "%ADD10C,0.1*%\nG54 *D10*\nX0Y0D03*\n",
         {"layer0 circle centre (0,0) radius 0.05 pen 0/0 200 brush 200"}},
        {"G01 and unknown G codes change nothing", "G01X100Y100D03*G55X200Y200D03*\n",
         {"layer0 circle centre (0.1,0.1) radius 0.005 pen 0/0 200 brush 200",
          "layer0 circle centre (0.2,0.2) radius 0.005 pen 0/0 200 brush 200"}},
        {"a comment ends at a percent sign", "G04 note % X100Y100D03*\n",
         {"layer0 circle centre (0.1,0.1) radius 0.005 pen 0/0 200 brush 200"}},
        {"a comment runs across line ends to its star", "G04 header\nCopyright gerberfilereader\r\nX1Y1D03*\nX100Y100D03*\n",
         {"layer0 circle centre (0.1,0.1) radius 0.005 pen 0/0 200 brush 200"}},
        {"a comment runs across line ends to a percent sign", "G04 note\nX1Y1D03\n%X100Y100D03*\n",
         {"layer0 circle centre (0.1,0.1) radius 0.005 pen 0/0 200 brush 200"}},
        {"a lower-case comment", "g04 X1Y1D03*\nX100Y100D03*\n",
         {"layer0 circle centre (0.1,0.1) radius 0.005 pen 0/0 200 brush 200"}},
        {"trailing zeros are restored", "%FSTAX24Y24*%\nX15Y-25D03*\n",
         {"layer0 circle centre (15,-25) radius 0.005 pen 0/0 200 brush 200"}},
        {"an empty X reads as 0 with restoration", "%FSTAX24Y24*%\nX15Y5D02*\nXY6D03*\n",
         {"layer0 circle centre (0,60) radius 0.005 pen 0/0 200 brush 200"}},
        {"offsets, image offsets and scales", "%OFA1B2*%\n%SFA2B3*%\n%IOA0.5B0*%\nX100Y100D03*\n",
         {"layer0 circle centre (3.2,6.3) radius 0.005 pen 0/0 200 brush 200"}},
        {"axis swap", "%ASAYBX*%\nX100Y200D03*\n",
         {"layer0 circle centre (0.2,0.1) radius 0.005 pen 0/0 200 brush 200"}},
        // Under AS the X word moves the drawing's Y only: a left-out word
        // keeps the current point's value on its own axis.
        {"axis swap, a left-out Y keeps the drawing's X", "%ASAYBX*%\nX1000Y0D02*\nX2000D01*\n",
         {"layer0 line from (0,1) to (0,2) pen 0/0 200"}},
        {"axis swap, a left-out X keeps the drawing's Y", "%ASAYBX*%\nX1000Y0D02*\nY3000D01*\n",
         {"layer0 line from (0,1) to (3,1) pen 0/0 200"}},
        {"axis swap, incremental", "%ASAYBX*%\nG91*\nX1000Y500D02*\nX1000D01*\nY-500D01*\n",
         {"layer0 line from (0.5,1) to (0.5,2) pen 0/0 200", "layer0 line from (0.5,2) to (0,2) pen 0/0 200"}},
        {"mirror", "%MIA1B1*%\nX100Y200D03*\n",
         {"layer0 circle centre (-0.1,-0.2) radius 0.005 pen 0/0 200 brush 200"}},
    };
    for (const ObjectsRow& row : rows) expectObjects(row);
}

TEST_F(InterpreterTest, IncrementalMode) {
    Parse parse("G91*\nX100Y100D02*\nX50D01*\n");
    // X is the sum of 0.1 and 0.05, which in doubles need not equal the literal 0.15, hence the
    // tolerant comparison. Y has nothing added after the first move and is compared exactly.
    EXPECT_DOUBLE_EQ(parse.state.graphics.currentX, 0.15);
    EXPECT_EQ(parse.state.graphics.currentY, 0.1);
    EXPECT_EQ(parse.objects(), Objects{"layer0 line from (0.1,0.1) to (0.15,0.1) pen 0/0 200"});

    // Four decimals apply here: Y-500 is -0.05 and takes Y from 0.1 to 0.05. G90 then makes X0Y0
    // the origin again; still incremental, it would be a move of zero length.
    Parse viaFormat("%FSLIX24Y24*%\nX1000Y1000D02*\nY-500D01*\nG90*\nX0Y0D01*\n");
    // The parentheses around Objects are needed: the preprocessor does not treat braces as
    // grouping, so the comma between the two strings would split the macro's arguments.
    EXPECT_EQ(viaFormat.objects(), (Objects{"layer0 line from (0.1,0.1) to (0.1,0.05) pen 0/0 200",
                                            "layer0 line from (0.1,0.05) to (0,0) pen 0/0 200"}));
}

TEST_F(InterpreterTest, Arcs) {
    const ObjectsRow rows[] = {
        {"clockwise, multi-quadrant", "G75*\nX1000Y0D02*\nG02X0Y1000I-1000J0D01*\nX1000Y0D01*\n",
         {"layer0 arc centre (0,0) radius 1 start 90 sweep 270 pen 0/0 200",
          "layer0 line from (0,1) to (1,0) pen 0/0 200"}},
        {"counter-clockwise, multi-quadrant", "G75*\nX1000Y0D02*\nG03X0Y1000I-1000J0D01*\n",
         {"layer0 arc centre (0,0) radius 1 start 0 sweep 90 pen 0/0 200"}},
        // As gerbv reads it: without G74 or G75, I and J are magnitudes.
        {"neither G74 nor G75: single quadrant", "X1000Y0D02*\nG03X0Y1000I1000J0D01*\n",
         {"layer0 arc centre (0,0) radius 1 start 0 sweep 90 pen 0/0 200"}},
        {"single quadrant: I takes its sign from the move", "G74*\nX1000Y0D02*\nG03X0Y1000I1000J0D01*\n",
         {"layer0 arc centre (0,0) radius 1 start 0 sweep 90 pen 0/0 200"}},
        {"multi-quadrant: the same I is an offset", "G75*\nX1000Y0D02*\nG03X0Y1000I1000J0D01*\n",
         // The end lies off the start's circle: the arc keeps the start's radius.
         {"layer0 arc centre (2,0) radius 1 start 180 sweep 333.43495 pen 0/0 200"}},
        {"an arc with a move draws nothing", "G75*\nX1000Y0D02*\nG02X0Y1000I-1000J0D02*\nX1000Y1000D01*\n",
         {"layer0 line from (0,1) to (1,1) pen 0/0 200"}},
        {"the arc takes the stroke of the aperture",
         "%ADD10C,2*%\nD10*\nX1000Y0D02*\nG03X0Y1000I-1000J0D01*\n",
         {"layer0 arc centre (0,0) radius 1 start 0 sweep 90 pen 2/2 200"}},
        // It used to take the pen of the aperture stroked before: D10's.
        {"an aperture without a size strokes no arc, as it strokes no line",
         "%ADD10C,2*%\n%ADD11C,*%\nD10*\nX0Y0D02*\nX1000Y0D01*\nD11*\nX2000Y0D01*\n"
         "G03X1000Y1000I-1000J0D01*\n",
         {"layer0 line from (0,0) to (1,0) pen 2/2 200"}},
        {"the arc takes the pen of an aperture's unit where it was defined",
         "%MOMM*%\n%ADD10C,50.8*%\n%MOIN*%\nD10*\nX1000Y0D02*\nG03X0Y1000I-1000J0D01*\n",
         {"layer0 arc centre (0,0) radius 1 start 0 sweep 90 pen 2/2 200"}},
    };
    for (const ObjectsRow& row : rows) expectObjects(row);
}

// A text and the arc centre it must leave in the modes. Two tests share this row type but compare
// with different tolerances.
struct CentreRow {
    const char* file;
    double x, y;
};

// The centre rules of multi-quadrant mode (G75), of exchanged axes and of
// coordinate formats; the statements move only (D02), so that only the
// centre is looked at.
TEST_F(InterpreterTest, ArcCentres) {
    const CentreRow rows[] = {
        {"X100Y100D02*\nX200Y300I50J25D02*\n", 0.15, 0.125},
        {"X100Y100D02*\nX0Y0I-50J-25D02*\n", 0.05, 0.075},
        {"X100Y100D02*\nX200Y300I50D02*\n", 0.15, 0.1},        // a missing J is 0
        {"X100Y100D02*\nX200Y300J25D02*\n", 0.1, 0.125},       // and so is a missing I
        {"X100Y100D02*\nI50J25X200Y300D02*\n", 0.15, 0.125},   // I and J before X and Y
        {"X100Y100D02*\nI50J25D02*\n", 0.15, 0.125},           // no X or Y: the start is the current point
        {"G91*\nX100Y100D02*\nX100Y200I50J25D02*\n", 0.15, 0.125},
        {"%MIA1*%\nX100Y100D02*\nX200Y100I50J25D02*\n", -0.15, 0.125},
        {"%OFA1B2*%\nX100Y100D02*\nX200Y300I50J25D02*\n", 1.15, 2.125},  // offsets move points, not I and J
        {"%ASAYBX*%\nX100Y100D02*\nX200Y300I50J-25D02*\n", 0.075, 0.15},
        {"%ASAYBX*%\nX100Y100D02*\nX0Y0I50J25D02*\n", 0.125, 0.15},
        {"X100Y100D02*\nX200Y300I50JD02*\n", 0.15, 0.1},       // an I or J without digits is 0
        {"X100Y100D02*\nX200Y300IJ25D02*\n", 0.1, 0.125},
        // Trailing zeros are restored to I by the X format and to J by the Y format.
        {"%FSTAX24Y33*%\nX0Y0D02*\nX0Y0I1J1D02*\n", 10.0, 100.0},
        {"%FSTAX24Y33*%\nX0Y0D02*\nX0Y0I-01J-001D02*\n", -1.0, -1.0},
        {"%FSTAX24Y33*%\nX0Y0D02*\nX0Y0IJD02*\n", 0.0, 0.0},
    };
    for (const CentreRow& row : rows) {
        SCOPED_TRACE(row.file);
        Parse parse(std::string("G75*\n") + row.file);
        EXPECT_DOUBLE_EQ(parse.state.modes.arcCentreX, row.x);
        EXPECT_DOUBLE_EQ(parse.state.modes.arcCentreY, row.y);
    }
}

// G74: I and J are magnitudes; their signs are those that give an arc of at
// most 90 degrees in its direction with equal start and end radii.
TEST_F(InterpreterTest, SingleQuadrantCentres) {
    const CentreRow rows[] = {
        // Clockwise from 60 to 30 degrees about the origin; signs taken from
        // the direction of the move put the centre at (1, 0).
        {"%FSLAX26Y26*%G74*X500000Y866025D02*G02X866025Y500000I500000J866025D01*\n", 0.0, 0.0},
        {"G74*\nX1000Y0D02*\nG03X0Y1000I1000J0D01*\n", 0.0, 0.0},
        {"G74*\nX0Y1000D02*\nG02X1000Y0I0J1000D01*\n", 0.0, 0.0},
        {"G74*\nX-1000Y0D02*\nG03X0Y-1000I1000J0D01*\n", 0.0, 0.0},
        {"G74*\nX0Y-1000D02*\nG03X1000Y0I0J1000D01*\n", 0.0, 0.0},
        // Counter-clockwise from (10, 1) to (10, -1): a short arc about (20, 0).
        {"G74*\nX10000Y1000D02*\nG03X10000Y-1000I10000J1000D01*\n", 20.0, 0.0},
        // Clockwise between the same points: about the origin.
        {"G74*\nX10000Y1000D02*\nG02X10000Y-1000I10000J1000D01*\n", 0.0, 0.0},
        {"G74*\nX5000Y5000D02*\nG03X4000Y6000I1000J0D01*\n", 4.0, 5.0},
    };
    for (const CentreRow& row : rows) {
        SCOPED_TRACE(row.file);
        Parse parse(row.file);
        // Many expected values are 0, where a comparison in units of the last place would leave
        // practically no room for rounding, so an absolute tolerance is used.
        EXPECT_NEAR(parse.state.modes.arcCentreX, row.x, 1e-12);
        EXPECT_NEAR(parse.state.modes.arcCentreY, row.y, 1e-12);
        // The D02 draws nothing, so the single object is the arc itself.
        EXPECT_EQ(parse.objects().size(), 1u);
    }
    // Repeats the first row to look at the arc drawn, not just its centre. Six decimals cut
    // 0.8660254 to 0.866025, so the radius is the root of 0.25 + 0.866025 squared, 0.99999965, and
    // the angles miss 30 degrees slightly.
    Parse arc("%FSLAX26Y26*%G74*X500000Y866025D02*G02X866025Y500000I500000J866025D01*\n");
    const auto objects = arc.objects();
    // ASSERT ends the test here if the list is empty, before objects[0] would read past its end.
    ASSERT_EQ(objects.size(), 1u);
    EXPECT_EQ(objects[0], "layer0 arc centre (0,0) radius 0.99999965 start 30.0000107 sweep 29.999976 pen 0/0 200");
}

// G01, G02 and G03 set the interpolation mode until the next of them. In
// circular mode a D01 with I or J is an arc and one with neither a straight
// segment (files that never write G01 after an arc); a G02 or G03 without
// coordinates only sets the mode.
TEST_F(InterpreterTest, InterpolationIsModal) {
    const ObjectsRow rows[] = {
        {"a lone G03 draws nothing, the arc follows", "X1000Y0D02*\nG03*\nX0Y1000I-1000J0D01*\n",
         {"layer0 arc centre (0,0) radius 1 start 0 sweep 90 pen 0/0 200"}},
        {"a lone G03 after an arc draws no stray arc", "X1000Y0D02*\nG03X0Y1000I-1000J0D01*\nG03*\nG02*\n",
         {"layer0 arc centre (0,0) radius 1 start 0 sweep 90 pen 0/0 200"}},
        {"circular mode lasts until G01",
         "X1000Y0D02*\nG03*\nX0Y1000I-1000J0D01*\nX-1000Y0I0J-1000D01*\nG01*\nX0Y-1000I0J1000D01*\n",
         {"layer0 arc centre (0,0) radius 1 start 0 sweep 90 pen 0/0 200",
          "layer0 arc centre (0,0) radius 1 start 90 sweep 90 pen 0/0 200",
          "layer0 line from (-1,0) to (0,-1) pen 0/0 200"}},
        {"G02 and G03 turn the direction", "X1000Y0D02*\nG02*\nX0Y-1000I-1000J0D01*\nG03X1000Y0I0J1000D01*\n",
         {"layer0 arc centre (0,0) radius 1 start 270 sweep 90 pen 0/0 200",
          "layer0 arc centre (0,0) radius 1 start 270 sweep 90 pen 0/0 200"}},
        {"without I or J a D01 in circular mode is straight (older files of this writer)",
         "X2000Y1000D02*\r\nG75*\r\nG03X1000Y2000I-1000J0D01*\r\nX1000Y1000D01*\r\nX2000D01*\r\n",
         {"layer0 arc centre (1,1) radius 1 start 0 sweep 90 pen 0/0 200",
          "layer0 line from (1,2) to (1,1) pen 0/0 200",
          "layer0 line from (1,1) to (2,1) pen 0/0 200"}},
        {"moves and flashes in circular mode", "G02*\nX1000Y0D02*\nX0Y0I5J5D03*\nX1000Y1000*\n",
         {"layer0 circle centre (0,0) radius 0.005 pen 0/0 200 brush 200",
          "layer0 circle centre (1,1) radius 0.005 pen 0/0 200 brush 200"}},
        {"G01 on the draw's own statement", "X1000Y0D02*\nG03X0Y1000I-1000J0D01*\nG01X0Y0I5J5D01*\n",
         {"layer0 arc centre (0,0) radius 1 start 0 sweep 90 pen 0/0 200",
          "layer0 line from (0,1) to (0,0) pen 0/0 200"}},
    };
    for (const ObjectsRow& row : rows) expectObjects(row);
}

// A statement may begin with I or J, and an X or Y it lacks is the current
// point's.
TEST_F(InterpreterTest, CoordinatesMayBeginWithIOrJ) {
    const ObjectsRow rows[] = {
        {"a full circle without X and Y", "G75*X0Y0D02*G03I1000J0D01*\n",
         {"layer0 arc centre (1,0) radius 1 start 180 sweep 360 pen 0/0 200"}},
        {"a statement of its own beginning with I", "G75*X0Y0D02*\nG03*\nI1000J0D01*\n",
         {"layer0 arc centre (1,0) radius 1 start 180 sweep 360 pen 0/0 200"}},
        {"beginning with J", "G75*X0Y0D02*\nG03*\nJ-1000D01*\n",
         {"layer0 arc centre (0,-1) radius 1 start 90 sweep 360 pen 0/0 200"}},
        {"lower case i", "G75*X0Y0D02*\nG03*\ni1000j0D01*\n",
         {"layer0 arc centre (1,0) radius 1 start 180 sweep 360 pen 0/0 200"}},
        {"I and J before X and Y", "G75*X1000Y0D02*\nG03I-1000J0X0Y1000D01*\n",
         {"layer0 arc centre (0,0) radius 1 start 0 sweep 90 pen 0/0 200"}},
        {"a missing Y keeps the current one", "G75*X1000Y0D02*\nG03X-1000I-1000D01*\n",
         {"layer0 arc centre (0,0) radius 1 start 0 sweep 180 pen 0/0 200"}},
        {"IP, IN and the other I statements are still theirs", "%INJ1*%\n%IPPOS*%\nX0Y0D03*\n",
         {"layer0 circle centre (0,0) radius 0.005 pen 0/0 200 brush 200"}},
        {"an I without a number is no statement", "X0Y0D02*\nG03*\nIX1000*\n", {}},
    };
    for (const ObjectsRow& row : rows) expectObjects(row);
}

TEST_F(InterpreterTest, AnArcStatementLeavesCircularModeAndItsDirection) {
    Parse parse("X1000Y0D02*\nG02X0Y1000I-1000J0D01*\n");
    EXPECT_EQ(parse.state.graphics.clockwise, 1);
    EXPECT_EQ(parse.state.modes.circularMode, 1);
}

TEST_F(InterpreterTest, Regions) {
    const ObjectsRow rows[] = {
        {"G37 closes the contour", "G36*\nX0Y0D02*\nX1000Y0D01*\nX1000Y1000D01*\nG37*\n",
         {"layer0 polygon points (0,0) (1,0) (1,1) pen 0/0 200 brush 200"}},
        {"a move closes a contour and the next draw opens another",
         "G36*\nX0Y0D02*\nX1000Y0D01*\nX1000Y1000D01*\nX2000Y0D02*\nX3000Y0D01*\nX3000Y1000D01*\nG37*\n",
         {"layer0 polygon points (0,0) (1,0) (1,1) pen 0/0 200 brush 200",
          "layer0 polygon points (2,0) (3,0) (3,1) pen 0/0 200 brush 200"}},
        {"a lone D02 closes the contour it ends",
         "G36*\nX0Y0D02*\nX1000Y0D01*\nX1000Y1000D01*\nD02*\nX2000Y1000D01*\nX2000Y0D01*\nG37*\n",
         {"layer0 polygon points (0,0) (1,0) (1,1) pen 0/0 200 brush 200",
          "layer0 polygon points (1,1) (2,1) (2,0) pen 0/0 200 brush 200"}},
        {"a lone D02 before G37 keeps the colour of a draw (Altium pours)",
         "G36*\nX0Y0D02*\nX1000Y0D01*\nX1000Y1000D01*\nX0Y0D01*\nD02*\nG37*\n",
         {"layer0 polygon points (0,0) (1,0) (1,1) (0,0) pen 0/0 200 brush 200"}},
        {"a region closed after a flash has the colour of a draw",
         "G36*\nX0Y0D02*\nX1000Y0D01*\nX1000Y1000D01*\nD03*\nG37*\n",
         {"layer0 circle centre (1,1) radius 0.005 pen 0/0 200 brush 200",
          "layer0 polygon points (0,0) (1,0) (1,1) pen 0/0 200 brush 200"}},
        {"under LPC a region is clear however it ends",
         "%LPC*%\nG36*\nX0Y0D02*\nX1000Y0D01*\nX1000Y1000D01*\nD02*\nG37*\nG36*\nX1000Y0D01*\nG37*\n",
         {"layer0 polygon points (0,0) (1,0) (1,1) pen 0/0 0 brush 0",
          "layer0 polygon points (1,1) (1,0) pen 0/0 0 brush 0"}},
        {"a lone D02 outside a region only sets the operation", "X500Y0D02*\nD01*\nD02*\nX1000Y0*\n", {}},
        {"G37 without contour draws nothing", "G36*\nG37*\n", {}},
    };
    for (const ObjectsRow& row : rows) expectObjects(row);

    // An arc in a region becomes points of its contour; no chord is added.
    Parse arc("G36*\nX1000Y0D02*\nG03X0Y1000I-1000J0D01*\nX0Y0D01*\nG37*\n");
    const Objects arcObjects = arc.objects();
    ASSERT_EQ(arcObjects.size(), 1u);
    EXPECT_EQ(arcObjects[0].rfind("layer0 polygon points (1,0) (0.99", 0), 0u) << arcObjects[0];
    EXPECT_NE(arcObjects[0].find(" (0,1) (0,0) pen 0/0 200 brush 200"), std::string::npos) << arcObjects[0];

    Parse open("G36*\nX0Y0D02*\nX1000Y0D01*\nX1000Y1000D01*\n");
    EXPECT_EQ(open.result, 0) << "nothing drawn, the points are freed with the state";
    EXPECT_EQ(open.state.builder.region.contourOpen, 1);
}

// A macro flash leaves the D-code mode at D03: a primitive's exposure colours
// that primitive only, and a thermal's arcs leave the arc direction alone.
TEST_F(InterpreterTest, MacroFlashKeepsTheModes) {
    const ObjectsRow rows[] = {
        {"the next statement without D flashes again", "%AMDOT*1,1,0.5,0,0*%\n%ADD10DOT*%\nD10*\nX0Y0D03*\nX2000Y0*\n",
         {"layer0 circle centre (0,0) radius 0.25 pen 0/0 200 brush 200",
          "layer0 circle centre (2,0) radius 0.25 pen 0/0 200 brush 200"}},
        {"also after a last primitive with exposure off",
         "%AMNOTCH*21,1,1,1,0,0,0*21,0,0.5,0.5,0.25,0.25,0*%\n%ADD10NOTCH*%\nD10*\nX0Y0D03*\nX2000Y0*\n",
         // The notch is taken out of the square's own shape: one polygon a flash.
         {"layer0 polygon points (-0.5,-0.5) (0.5,-0.5) (0.5,0) (0,0) (0,0.5) (-0.5,0.5) pen 0/0 200 brush 200",
          "layer0 polygon points (1.5,-0.5) (2.5,-0.5) (2.5,0) (2,0) (2,0.5) (1.5,0.5) pen 0/0 200 brush 200"}},
        {"a macro stroke keeps D01", "%AMDOT*1,0,0.5,0,0*%\n%ADD10DOT*%\nD10*\nX0Y0D02*\nX1000Y0D01*\nX2000Y0*\n",
         {"layer0 line from (0,0) to (1,0) pen 0/0 0", "layer0 line from (1,0) to (2,0) pen 0/0 0"}},
    };
    for (const ObjectsRow& row : rows) expectObjects(row);

    Parse thermal("%AMTH*7,0,0,1,0.6,0.2,0*%\n%ADD10TH*%\n%ADD11C,0.001*%\nG02*\nD10*\nX5000Y0D03*\nD11*\n"
                  "X1000Y0D02*\nX0Y-1000I-1000J0D01*\n");
    const auto objects = thermal.objects();
    ASSERT_EQ(objects.size(), 5u);
    EXPECT_EQ(objects.back(), "layer0 arc centre (0,0) radius 1 start 270 sweep 90 pen 0/0 200") << "still clockwise";
    EXPECT_EQ(thermal.state.graphics.clockwise, 1);
}

// A rectangle stroke takes the layer's polarity like every other stroke.
TEST_F(InterpreterTest, RectangleStrokeFollowsThePolarity) {
    Parse parse("%ADD10R,0.1X0.1*%\nD10*\nX0Y0D02*\nX1000Y0D01*\n%LPC*%\nX0Y0D01*\n");
    EXPECT_EQ(parse.objects(),
              (Objects{
                  "layer0 polygon points (-0.05,-0.05) (1.05,-0.05) (1.05,0.05) (-0.05,0.05) pen 0/0 200 brush 200",
                  "layer1 polygon points (-0.05,-0.05) (1.05,-0.05) (1.05,0.05) (-0.05,0.05) pen 0/0 0 brush 0"}));
}

TEST_F(InterpreterTest, UnitScale) {
    Parse millimetres("G71*\nM02*\n", 0);
    EXPECT_EQ(millimetres.state.modes.unitsPerInch, millimetreUnits);
    Parse inches("%MOMM*%\nG70*\n", 0);
    EXPECT_EQ(inches.state.modes.unitsPerInch, inchUnits);
    // The resolution the builder flattens arcs to is the format's last decimal, in inches.
    Parse fine("%FSLAX46Y46*%\n%MOMM*%\n", 0);
    EXPECT_DOUBLE_EQ(fine.state.builder.resolution, 1e-6 / 25.4);
    Parse scaled("%FSLAX24Y24*%\n%SFA2B0.5*%\nG71*\n", 0);
    EXPECT_DOUBLE_EQ(scaled.state.builder.resolution, 0.5e-4 / 25.4);
}

// A millimetre file loads in inches: its coordinates, arc centres, offsets
// and aperture sizes are divided by 25.4. An aperture or offset keeps the unit
// it was given in when the file changes its unit later; it used to keep its
// number unconverted.
TEST_F(InterpreterTest, MillimetresLoadInInches) {
    const ObjectsRow rows[] = {
        {"coordinates and aperture sizes", "%MOMM*%\n%ADD10C,12.7*%\nD10*\nX25400Y50800D03*\n",
         {"layer0 circle centre (1,2) radius 0.25 pen 0/0 200 brush 200"}},
        {"an arc's centre", "%MOMM*%\nX25400Y0D02*\nG03X0Y25400I-25400J0D01*\n",
         {"layer0 arc centre (0,0) radius 1 start 0 sweep 90 pen 0/0 200"}},
        {"a macro's values", "%MOMM*%\n%AMBOX*21,1,25.4,12.7,25.4,0,0*%\n%ADD10BOX*%\nD10*\nX0Y0D03*\n",
         {"layer0 rectangle from (0.5,-0.25) to (1.5,0.25) pen 0/0 200 brush 200"}},
        // A flash without aperture is a dot of 0.01 in the file's unit.
        {"an offset", "%MOMM*%\n%OFA25.4B-25.4*%\nX0Y0D03*\n",
         {"layer0 circle centre (1,-1) radius 0.000196850394 pen 0/0 200 brush 200"}},
        {"an aperture defined in millimetres and flashed after MOIN",
         "%MOMM*%\n%ADD11C,12.7*%\n%MOIN*%\nD11*\nX1000Y1000D03*\n",
         {"layer0 circle centre (1,1) radius 0.25 pen 0/0 200 brush 200"}},
        {"an aperture defined in inches and flashed after MOMM",
         "%ADD11C,0.5*%\n%MOMM*%\nD11*\nX25400Y25400D03*\n",
         {"layer0 circle centre (1,1) radius 0.25 pen 0/0 200 brush 200"}},
        {"offsets given in millimetres and used after MOIN",
         "%MOMM*%\n%OFA25.4B0*%\n%IOA0B50.8*%\n%MOIN*%\nX1000Y1000D03*\n",
         {"layer0 circle centre (2,3) radius 0.005 pen 0/0 200 brush 200"}},
        {"G71 in the middle of the coordinates", "X1000Y0D03*\nG71*\nX25400Y25400D03*\n",
         {"layer0 circle centre (1,0) radius 0.005 pen 0/0 200 brush 200",
          "layer0 circle centre (1,1) radius 0.000196850394 pen 0/0 200 brush 200"}},
    };
    for (const ObjectsRow& row : rows) expectObjects(row);
}

TEST_F(InterpreterTest, LayerPolarity) {
    {
        Parse parse("%LPD*%\n");
        EXPECT_EQ(parse.layerCount(), 1);
        EXPECT_EQ(parse.state.builder.layerPolarity, 0);
    }
    {
        // The open contour is closed dark, then what follows is clear and an
        // ordinary draw on a layer of its own.
        Parse parse("G36*\nX0Y0D02*\nX1000Y0D01*\nX1000Y1000D01*\n%LPC*%\nX0Y0D02*\nX500Y500D01*\n");
        EXPECT_EQ(parse.layerCount(), 2);
        EXPECT_EQ(parse.state.builder.layerPolarity, 1);
        EXPECT_EQ(parse.state.builder.regionMode, 0);
        EXPECT_EQ(parse.objects(), (Objects{"layer0 polygon points (0,0) (1,0) (1,1) pen 0/0 200 brush 200",
                                            "layer1 line from (0,0) to (0.5,0.5) pen 0/0 0"}));
    }
    {
        Parse parse("%lpc*%\n", 0);
        EXPECT_EQ(parse.state.builder.layerPolarity, 1);
    }
    {
        Parse parse("%LPDC*%\n");
        EXPECT_EQ(parse.layerCount(), 2);
        EXPECT_EQ(parse.state.builder.layerPolarity, 1);
    }
    {
        Parse parse("%LPX100Y100D03*%\n");
        EXPECT_EQ(parse.objects(), Objects{"layer0 circle centre (0.1,0.1) radius 0.005 pen 0/0 200 brush 200"});
    }
    {
        Parse parse("X1Y1D03*\n%LP   ");
        EXPECT_EQ(parse.result, 0);
    }
}

}  // namespace
}  // namespace reader_test

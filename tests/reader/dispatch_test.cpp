// The dispatch loop: which letters start which statement, in either case and
// with whitespace between them, what is skipped, and how the parse ends.
#include <string>
#include <vector>

#include "reader_support.h"

namespace reader_test {
namespace {

class DispatchTest : public ReaderTest {};

struct EndRow {
    const char* what;
    std::string file;
    int32_t result;
    int32_t objects;
};

const std::string flash = "X100Y100D03*\n";

// A NUL between before and after, beyond the part of the file the text test
// looks at.
std::string pastTextTest(const std::string& before, const std::string& after) {
    std::string file = before + std::string(1, '\0') + after;
    return file + std::string(1100 - file.size(), '\n');
}

TEST_F(DispatchTest, HowTheParseEnds) {
    const EndRow rows[] = {
        {"parameters and comments only", "%FSLAX24Y24*%\n%MOIN*%\nG04 nothing*\nM02*\n", 0, 0},
        {"something drawn", flash, 1, 1},
        {"statements after M02 are read", std::string("M02*\n") + flash, 1, 1},
        {"a NUL before any other text", pastTextTest("G04 " + std::string(600, 'a') + "*", flash), -9, 0},
        {"a NUL after other text is counted", pastTextTest("\nG04 " + std::string(600, 'a') + "*", flash), 1, 1},
        {"a NUL later in the file", pastTextTest(flash + std::string(600, ' '), flash), 1, 2},
        {"whitespace to the end after a first letter", flash + "%F  \n ", 0, 1},
        {"a skipped statement cut by the end", flash + "%INTOP", 0, 1},
        {"an SR cut by the end", flash + "%SRX2Y2I1J1", 0, 1},
        {"a KO statement cut by the end", flash + "%KOCX1", 0, 1},
        {"an attribute cut by the end", flash + "%TF.FileFunction,Copper", 0, 1},
        {"a KiCad file with X2 attributes", "%TF.GenerationSoftware,KiCad,Pcbnew,7.0*%\n" + flash, 1, 1},
        {"a D without number is ignored", std::string("D*\n") + flash, 1, 1},
        {"a G without number is skipped", std::string("G*\n") + flash, 1, 1},
    };
    for (const EndRow& row : rows) {
        SCOPED_TRACE(row.what);
        Parse parse(row.file);
        EXPECT_EQ(parse.result, row.result);
        EXPECT_EQ(static_cast<int32_t>(parse.objects().size()), row.objects);
    }
}

// Files whose last statement leaves its "*" for the loop to read, with no
// line end after it: the zero past the end used to be taken for a NUL byte of
// the file and refuse it with -9. They read as with a final line end.
TEST_F(DispatchTest, AFileWithoutAFinalLineEndReadsLikeOneWithIt) {
    const EndRow rows[] = {
        {"one flash", "X0Y0D03*", 1, 1},
        {"two flashes", "X0Y0D03*X100Y0D03*", 1, 2},
        {"a comment only", "G04 no line end*", 0, 0},
        {"a comment and a flash", "G04 a*X0Y0D03*", 1, 1},
        {"a flash with an aperture", "%ADD10C,0.1*%D10*X0Y0D03*", 1, 1},
        {"a draw and M02", "%FSLAX24Y24*%%ADD10C,0.1*%X0Y0D02*D10*X10000Y0D01*M02*", 1, 1},
        {"a whole block", "G04 " + std::string(1019, 'a') + "*", 0, 0},
        {"two whole blocks", "G04 " + std::string(2035, 'a') + "*X0Y0D03*", 1, 1},
    };
    for (const EndRow& row : rows) {
        for (const char* end : {"", "\n", "\r\n"}) {
            SCOPED_TRACE(std::string(row.what) + (*end ? " with a line end" : ""));
            Parse parse(row.file + end);
            EXPECT_EQ(parse.result, row.result);
            EXPECT_EQ(static_cast<int32_t>(parse.objects().size()), row.objects);
        }
    }
    // A NUL byte of the file itself still refuses it, at its very end too.
    Parse nulAtTheEnd(std::string("X0Y0D03*", 8) + std::string(1, '\0'));
    EXPECT_EQ(nulAtTheEnd.result, -9);
}

struct StatementRow {
    const char* what;
    const char* file;
    std::vector<std::string> objects;
};

TEST_F(DispatchTest, StatementLetters) {
    const StatementRow rows[] = {
        {"lower case and whitespace between the letters", "%f s lax24y24*%\nX10000Y20000D03*\n",
         {"layer0 circle centre (1,2) radius 0.005 pen 0/0 200 brush 200"}},
        {"a line end between the letters", "%A\r\nDD10C,2.54*%\nD10*X0Y0D03*\n",
         {"layer0 circle centre (0,0) radius 1.27 pen 0/0 200 brush 200"}},
        {"KO draws a knock-out rectangle beneath what follows", "%KOCX1Y1I0.5J0.5*%\nX200Y200D03*\n",
         {"layer0 rectangle from (1,1) to (1.5,1.5) pen 0/0 0 brush 0",
          "layer0 circle centre (0.2,0.2) radius 0.005 pen 0/0 200 brush 200"}},
        {"SR repeats what follows to the end of the file", "%SRX2Y2I1.0J1.0*%\nX200Y200D03*\n",
         {"layer0 circle centre (0.2,0.2) radius 0.005 pen 0/0 200 brush 200",
          "layer0 circle centre (0.2,1.2) radius 0.005 pen 0/0 200 brush 200",
          "layer0 circle centre (1.2,0.2) radius 0.005 pen 0/0 200 brush 200",
          "layer0 circle centre (1.2,1.2) radius 0.005 pen 0/0 200 brush 200"}},
        {"LN, IN and PF are skipped", "%LNX1Y1D03*%\n%INX1Y1D03*%\n%PFX1Y1D03*%\nX200Y200D03*\n",
         {"layer0 circle centre (0.2,0.2) radius 0.005 pen 0/0 200 brush 200"}},
        {"a skipped statement ends at a percent sign", "%IN TOP%X200Y200D03*\n",
         {"layer0 circle centre (0.2,0.2) radius 0.005 pen 0/0 200 brush 200"}},
        {"RO turns what follows about the origin", "%RO45*%\nX200Y200D03*\n",
         {"layer0 circle centre (2.77555756e-17,0.282842712) radius 0.005 pen 0/0 200 brush 200"}},
        {"R consumes any second letter", "RX100Y100D03*\n",
         {"layer0 circle centre (0,0.1) radius 0.005 pen 0/0 200 brush 200"}},
        {"an unknown second letter is consumed", "MX100Y100D03*\nAY100D03*\n",
         {"layer0 circle centre (0,0.1) radius 0.005 pen 0/0 200 brush 200",
          "layer0 circle centre (0,0.1) radius 0.005 pen 0/0 200 brush 200"}},
        {"an X after an unknown second letter starts a statement", "MQX100Y100D03*\n",
         {"layer0 circle centre (0.1,0.1) radius 0.005 pen 0/0 200 brush 200"}},
        {"an FS clause the statement refuses starts a coordinate statement", "%FSLAQ2X100Y100D03*%\n",
         {"layer0 circle centre (0.1,0.1) radius 0.005 pen 0/0 200 brush 200"}},
        {"the N, G, D and M digit counts of an older FS are read and not used",
         "%FSLAN2G2D2M2X34Y34*%\nX1000Y2000D03*\n",
         {"layer0 circle centre (0.1,0.2) radius 0.005 pen 0/0 200 brush 200"}},
        // X2 attributes: the "ad" of KiCad would start an AD, the "am" of
        // Ucamco an AM, the hex digits of an MD5 a D code or an AD.
        {"X2 attributes are skipped whole",
         "%TF.GenerationSoftware,KiCad,Pcbnew,7.0*%\n%TF.Part,Ucamco am*%\n%TA.AperFunction,SMDPad,CuDef*%\n"
         "%ADD10C,0.1*%\n%TD*%\n%TO.C,R1,ad X5Y5D03*%\nD10*\nX200Y200D03*\n%TD.C*%\n"
         "%TF.MD5,1a2d3f4e5d6c7b8a9adf0e1d2c3b4a5d*%\n",
         {"layer0 circle centre (0.2,0.2) radius 0.05 pen 0/0 200 brush 200"}},
        {"X2 attributes in lower case, cut by a percent sign", "%tf.FileFunction,Copper X5Y5D03%\nX200Y200D03*\n",
         {"layer0 circle centre (0.2,0.2) radius 0.005 pen 0/0 200 brush 200"}},
        {"T with another second letter consumes it", "TX100Y100D03*\n",
         {"layer0 circle centre (0,0.1) radius 0.005 pen 0/0 200 brush 200"}},
    };
    for (const StatementRow& row : rows) {
        SCOPED_TRACE(std::string(row.what) + ": " + row.file);
        Parse parse(row.file);
        EXPECT_EQ(parse.objects(), row.objects);
    }
    Parse units("%M\r\nOMM*%\n", 0);
    EXPECT_EQ(units.state.modes.unitsPerInch, millimetreUnits);
}

}  // namespace
}  // namespace reader_test

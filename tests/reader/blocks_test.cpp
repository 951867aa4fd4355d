// Step and repeat (SR), block apertures (AB) and the aperture transforms (LM,
// LR, LS): the fixtures of tests/reader/files as they were drawn before these
// statements were read and as they are drawn now, and the edges of the blocks.
#include <string>
#include <utility>
#include <vector>

#include "builder/blocks.h"
#include "builder/budget.h"
#include "kernels/result_codes.h"
#include "reader_support.h"

namespace reader_test {
namespace {

class BlocksTest : public ReaderTest {};

TEST_F(BlocksTest, FixturesDrawAsTheFormatDefinesThem) {
    expectFixtureReadings({
        // The block was drawn once; now 3 by 2 copies, column by column, and
        // the pad after %SR*% once.
        {"step_and_repeat.gbr",
         {"layer0 rectangle from (-0.1,-0.05) to (0.1,0.05) pen 0/0 200 brush 200",
          "layer0 line from (0,0) to (0.3,0) pen 0/0 200",
          "layer0 polygon points (0.4,0) (0.6,0) (0.5,0.2) (0.4,0) pen 0/0 200 brush 200",
          "layer0 rectangle from (3.9,-0.05) to (4.1,0.05) pen 0/0 200 brush 200"},
         {"layer0 rectangle from (-0.1,-0.05) to (0.1,0.05) pen 0/0 200 brush 200",
          "layer0 polygon stroke from (0,0) to (0.3,0) width 0.05 pen 0/0 200 brush 200",
          "layer0 polygon points (0.4,0) (0.6,0) (0.5,0.2) (0.4,0) pen 0/0 200 brush 200",
          "layer0 rectangle from (-0.1,0.45) to (0.1,0.55) pen 0/0 200 brush 200",
          "layer0 polygon stroke from (0,0.5) to (0.3,0.5) width 0.05 pen 0/0 200 brush 200",
          "layer0 polygon points (0.4,0.5) (0.6,0.5) (0.5,0.7) (0.4,0.5) pen 0/0 200 brush 200",
          "layer0 rectangle from (0.9,-0.05) to (1.1,0.05) pen 0/0 200 brush 200",
          "layer0 polygon stroke from (1,0) to (1.3,0) width 0.05 pen 0/0 200 brush 200",
          "layer0 polygon points (1.4,0) (1.6,0) (1.5,0.2) (1.4,0) pen 0/0 200 brush 200",
          "layer0 rectangle from (0.9,0.45) to (1.1,0.55) pen 0/0 200 brush 200",
          "layer0 polygon stroke from (1,0.5) to (1.3,0.5) width 0.05 pen 0/0 200 brush 200",
          "layer0 polygon points (1.4,0.5) (1.6,0.5) (1.5,0.7) (1.4,0.5) pen 0/0 200 brush 200",
          "layer0 rectangle from (1.9,-0.05) to (2.1,0.05) pen 0/0 200 brush 200",
          "layer0 polygon stroke from (2,0) to (2.3,0) width 0.05 pen 0/0 200 brush 200",
          "layer0 polygon points (2.4,0) (2.6,0) (2.5,0.2) (2.4,0) pen 0/0 200 brush 200",
          "layer0 rectangle from (1.9,0.45) to (2.1,0.55) pen 0/0 200 brush 200",
          "layer0 polygon stroke from (2,0.5) to (2.3,0.5) width 0.05 pen 0/0 200 brush 200",
          "layer0 polygon points (2.4,0.5) (2.6,0.5) (2.5,0.7) (2.4,0.5) pen 0/0 200 brush 200",
          "layer0 rectangle from (3.9,-0.05) to (4.1,0.05) pen 0/0 200 brush 200"}},
        // The definitions were drawn where they stood and D21 flashed nothing
        // but the default dot; now D20 twice inside D21, D21 as defined, turned
        // a quarter turn about its flash point, and with its polarities swapped.
        {"block_aperture.gbr",
         {"layer0 rectangle from (0,-0.05) to (0.2,0.05) pen 0/0 200 brush 200",
          "layer1 circle centre (0.1,0) radius 0.025 pen 0/0 0 brush 0",
          "layer2 circle centre (0,0) radius 0.025 pen 0/0 200 brush 200",
          "layer2 circle centre (0,0.5) radius 0.025 pen 0/0 200 brush 200",
          "layer2 circle centre (0,0) radius 0.025 pen 0/0 200 brush 200",
          "layer2 circle centre (2,0) radius 0.025 pen 0/0 200 brush 200",
          "layer3 circle centre (4,0) radius 0.025 pen 0/0 0 brush 0"},
         {"layer0 rectangle from (0,-0.05) to (0.2,0.05) pen 0/0 200 brush 200",
          "layer1 circle centre (0.1,0) radius 0.025 pen 0/0 0 brush 0",
          "layer2 rectangle from (0,0.45) to (0.2,0.55) pen 0/0 200 brush 200",
          "layer3 circle centre (0.1,0.5) radius 0.025 pen 0/0 0 brush 0",
          "layer4 rectangle from (1.9,0.05) to (2.1,0.15) rotation 90 pen 0/0 200 brush 200",
          "layer5 circle centre (2,0.1) radius 0.025 pen 0/0 0 brush 0",
          "layer6 rectangle from (1.4,0.05) to (1.6,0.15) rotation 90 pen 0/0 200 brush 200",
          "layer7 circle centre (1.5,0.1) radius 0.025 pen 0/0 0 brush 0",
          "layer9 rectangle from (4,-0.05) to (4.2,0.05) pen 0/0 0 brush 0",
          "layer10 circle centre (4.1,0) radius 0.025 pen 0/0 200 brush 200",
          "layer11 rectangle from (4,0.45) to (4.2,0.55) pen 0/0 0 brush 0",
          "layer12 circle centre (4.1,0.5) radius 0.025 pen 0/0 200 brush 200"}},
        // The transforms were skipped; now the rectangle turns, the triangle
        // is mirrored before it turns, LS doubles the flash and the stroke's
        // pen, and the region stays as it is.
        {"aperture_transforms.gbr",
         {"layer0 rectangle from (-0.2,-0.05) to (0.2,0.05) pen 0/0 200 brush 200",
          "layer0 rectangle from (0.8,-0.05) to (1.2,0.05) pen 0/0 200 brush 200",
          "layer0 polygon points (2.2,0) (1.89999999,0.173205075) (1.90000002,-0.173205092) pen 0/0 200 brush 200",
          "layer0 polygon points (3.2,0) (2.89999999,0.173205075) (2.90000002,-0.173205092) pen 0/0 200 brush 200",
          "layer0 rectangle from (3.8,-0.05) to (4.2,0.05) pen 0/0 200 brush 200",
          "layer0 line from (0,1) to (1,1) pen 0/0 200",
          "layer0 polygon points (0,2) (1,2) (1,2.1) (0,2) pen 0/0 200 brush 200"},
         {"layer0 rectangle from (-0.2,-0.05) to (0.2,0.05) pen 0/0 200 brush 200",
          "layer0 rectangle from (0.8,-0.05) to (1.2,0.05) rotation 30 pen 0/0 200 brush 200",
          "layer0 polygon points (2.17320508,0.1) (1.82679491,0.0999999899) (2.00000002,-0.2) pen 0/0 200 brush 200",
          "layer0 polygon points (2.82679492,-0.1) (3.00000001,0.2) (3.17320507,-0.10000002) pen 0/0 200 brush 200",
          "layer0 rectangle from (3.6,-0.1) to (4.4,0.1) pen 0/0 200 brush 200",
          "layer0 polygon stroke from (0,1) to (1,1) width 1.5 pen 0/0 200 brush 200",
          "layer0 polygon points (0,2) (1,2) (1,2.1) (0,2) pen 0/0 200 brush 200"}},
    });
}

const std::string header = "%FSLAX24Y24*%%MOIN*%%ADD10C,0.1*%%ADD11R,0.2X0.1*%\n";

std::string circle(const char* centre, const char* radius = "0.05", const char* colour = "200") {
    return std::string("layer0 circle centre ") + centre + " radius " + radius + " pen 0/0 " + colour + " brush " +
           colour;
}

TEST_F(BlocksTest, EdgesOfTheBlocks) {
    expectDrawnFiles({
        {"the end of the file closes a step and repeat", header + "%SRX2Y1I1J0*%D10*X0Y0D03*",
         {circle("(0,0)"), circle("(1,0)")}},
        {"a new SR closes the one open and opens its own",
         header + "%SRX2Y1I1J0*%D10*X0Y0D03*%SRX1Y2I0J1*%X0Y5000D03*%SR*%",
         {circle("(0,0)"), circle("(1,0)"), circle("(0,0.5)"), circle("(0,1.5)")}},
        {"one copy closes the block, X1Y1 as %SR*%", header + "%SRX2Y1I1J0*%D10*X0Y0D03*%SRX1Y1I0J0*%X0Y5000D03*",
         {circle("(0,0)"), circle("(1,0)"), circle("(0,0.5)")}},
        {"a count below 1 is one copy", header + "%SRX0Y-3I1J1*%D10*X0Y0D03*", {circle("(0,0)")}},
        {"steps of -1 and -9 are those steps", header + "%SRX2Y2I-1J-9*%D10*X0Y0D03*",
         {circle("(0,0)"), circle("(0,-9)"), circle("(-1,0)"), circle("(-1,-9)")}},
        {"an aperture defined again inside the block keeps its definition for the copies of what it drew",
         header + "%SRX2Y1I1J0*%D10*X0Y0D03*%ADD10C,0.2*%X0Y5000D03*%SR*%",
         {circle("(0,0)"), circle("(0,0.5)", "0.1"), circle("(1,0)"), circle("(1,0.5)", "0.1")}},
        {"a block aperture defined again keeps its blocks for the flashes before",
         header + "%ABD20*%D10*X0Y0D03*%AB*%%SRX2Y1I1J0*%D20*X0Y0D03*%ABD20*%D11*X0Y0D03*%AB*%%SR*%D20*X0Y5000D03*",
         {circle("(0,0)"), circle("(1,0)"),
          "layer0 rectangle from (-0.1,0.45) to (0.1,0.55) pen 0/0 200 brush 200"}},
        {"a macro defined again inside the block keeps the copies of what it drew before",
         header + "%AMM1*1,1,0.1,0,0*%%ADD12M1*%%SRX2Y1I1J0*%D12*X0Y0D03*%AMM1*1,1,0.4,0,0*%D12*X0Y5000D03*%SR*%",
         {circle("(0,0)"), circle("(0,0.5)", "0.2"), circle("(1,0)"), circle("(1,0.5)", "0.2")}},
        {"a macro evaluated after a kept flash leaves that flash as it was",
         header + "%ADD12M1,0.5*%%SRX2Y1I1J0*%D12*X0Y0D03*%AMM1*1,1,$1,0,0*%D12*X0Y5000D03*%SR*%",
         {circle("(0,0.5)", "0.25"), circle("(1,0.5)", "0.25")}},
        {"the polarity a definition sets holds after it", header + "%ABD20*%%LPC*%D10*X0Y0D03*%AB*%D10*X0Y0D03*",
         {circle("(0,0)", "0.05", "0")}},
        {"%AB*% without an open block does nothing", header + "%AB*%D10*X0Y0D03*", {circle("(0,0)")}},
        {"SR inside a block aperture's definition is ignored",
         header + "%ABD20*%%SRX2Y1I1J0*%D10*X0Y0D03*%SR*%%AB*%D20*X20000Y0D03*", {circle("(2,0)")}},
        {"a flash of a block inside a region leaves the region whole",
         header + "%ABD20*%G36*X0Y0D02*X1000Y0D01*X0Y1000D01*G37*%AB*%"
                  "G36*X0Y0D02*X50000Y0D01*D20*X20000Y0D03*X50000Y50000D01*G37*",
         {"layer0 polygon points (2,0) (2.1,0) (2,0.1) pen 0/0 200 brush 200",
          "layer0 polygon points (0,0) (5,0) (5,5) pen 0/0 200 brush 200"}},
        {"a mirror reverses a block's arcs",
         header + "%ABD20*%G75*D10*X10000Y0D02*G03X0Y10000I-10000J0D01*%AB*%%LMX*%D20*X0Y0D03*",
         {"layer0 polygon arc stroke centre (-6.16297582e-32,0) radius 1 start 90 sweep 90 width 0.1 pen 0/0 200 "
          "brush 200"}},
        {"the transforms scale and turn a block's strokes and regions with it",
         header + "%ABD20*%D10*X0Y0D02*X10000Y0D01*G36*X0Y0D02*X1000Y0D01*X0Y1000D01*G37*%AB*%%LS2*%%LR90*%"
                  "D20*X0Y0D03*",
         {"layer0 polygon stroke from (0,0) to (0,2) width 0.2 pen 0/0 200 brush 200",
          "layer0 polygon points (0,0) (0,0.2) (-0.2,0) pen 0/0 200 brush 200"}},
        {"a rectangle's stroke sweeps the rectangle as LR turns it", header + "%LR90*%D11*X0Y0D02*X10000Y0D01*",
         {"layer0 polygon points (-0.05,-0.1) (1.05,-0.1) (1.05,0.1) (-0.05,0.1) pen 0/0 200 brush 200"}},
        {"the transforms at a definition's opening hold inside it, and those at the flash over it",
         header + "%LR90*%%ABD20*%D11*X0Y0D03*%AB*%%LR0*%D20*X0Y0D03*%LMX*%X10000Y0D03*",
         {"layer0 rectangle from (-0.1,-0.05) to (0.1,0.05) rotation 90 pen 0/0 200 brush 200",
          "layer0 rectangle from (0.9,-0.05) to (1.1,0.05) rotation -90 pen 0/0 200 brush 200"}},
        {"steps are in the file's unit, scaled as coordinates are", header + "%SFA2B1*%%SRX2Y1I1J0*%D10*X0Y0D03*",
         {circle("(0,0)"), circle("(2,0)")}},
    }, 1);
    // A block never flashed draws nothing.
    expectDrawnFiles({{"a block aperture never closed is dropped", header + "%ABD20*%D10*X0Y0D03*", {}},
                      {"a block aperture strokes nothing", header + "%ABD20*%D10*X0Y0D03*%AB*%D20*X0Y0D02*X10000Y0D01*",
                       {}}},
                     0);
}

// Definitions nested deeper than maxBlockNesting, or blocks whose flashes
// reach deeper, end the load with -9 at once, however far the file would go.
TEST_F(BlocksTest, NestingBeyondTheLimitEndsTheLoad) {
    std::string opened = header;
    for (int32_t k = 0; k <= maxBlockNesting; ++k) opened += "%ABD" + std::to_string(100 + k) + "*%";
    std::string chained = header + "%ABD100*%D10*X0Y0D03*%AB*%";
    for (int32_t k = 1; k <= maxBlockNesting; ++k)
        chained += "%ABD" + std::to_string(100 + k) + "*%D" + std::to_string(99 + k) + "*X0Y0D03*%AB*%";
    std::string deepest = header + "%ABD100*%D10*X0Y0D03*%AB*%";
    for (int32_t k = 1; k < maxBlockNesting; ++k)
        deepest += "%ABD" + std::to_string(100 + k) + "*%D" + std::to_string(99 + k) + "*X0Y0D03*%AB*%";
    deepest += "D" + std::to_string(99 + maxBlockNesting) + "*X0Y0D03*";
    for (int32_t mode : {1, 0}) {
        SCOPED_TRACE(mode == 1 ? "load" : "description");
        EXPECT_EQ(Parse(opened + "D10*X0Y0D03*", mode).result, -9);
        EXPECT_EQ(Parse(chained + "D10*X0Y0D03*", mode).result, -9);
        // At the limit the flash reaches the innermost dot.
        Parse atLimit(deepest, mode);
        EXPECT_EQ(atLimit.result, 1);
        if (mode == 1) {
            EXPECT_EQ(atLimit.objects(), std::vector<std::string>{circle("(0,0)")});
        }
    }
}

// A few bytes that ask for 10^8 copies, or for 2^31 flashes through nested
// block apertures: every copy's objects and every operation performed again
// are charged to the load's budget, so the load ends with the budget's code
// after no more objects than the budget holds, and the description, which
// makes no copy, ends with the same code.
TEST_F(BlocksTest, CopiesAndBlockFlashesAreChargedToTheBudget) {
    std::string doubling = header + "%ABD100*%D10*X0Y0D03*%AB*%";
    for (int32_t k = 1; k < maxBlockNesting; ++k)
        doubling += "%ABD" + std::to_string(100 + k) + "*%D" + std::to_string(99 + k) + "*X0Y0D03*X0Y0D03*%AB*%";
    doubling += "D" + std::to_string(99 + maxBlockNesting) + "*X0Y0D03*";
    const DrawnFile rows[] = {
        {"10^8 copies of one flash", "%SRX10000Y10000I0.1J0.1*%X0Y0D03*", {}},
        {"10^8 copies of one move, which draws nothing", "%SRX10000Y10000I0.1J0.1*%X0Y0D02*", {}},
        {"10^8 copies of nothing", "%SRX10000Y10000I0.1J0.1*%%SR*%", {}},
        {"2^31 flashes of nested blocks", doubling, {}},
        {"10^8 copies of those flashes", "%SRX10000Y10000I0.1J0.1*%" + doubling, {}},
    };
    for (const DrawnFile& row : rows) {
        SCOPED_TRACE(row.what);
        Parse load(row.file);
        EXPECT_EQ(load.result, resultOverBudget);
        const int64_t limit = budgetBaseUnits + budgetUnitsPerByte * static_cast<int64_t>(row.file.size());
        EXPECT_LE(static_cast<int64_t>(load.objects().size()), limit);
        Parse description(row.file, 0);
        EXPECT_EQ(description.result, resultOverBudget);
    }
}

// A step and repeat within the budget describes as it loads, however many
// of its copies the description leaves out.
TEST_F(BlocksTest, AStepAndRepeatNearItsBudgetDescribesAsItLoads) {
    // A copy costs itself, the operation performed again and its flash's
    // circle: 3 units; the first copy 1. The file's 27 bytes allow 256,750.
    const std::pair<int32_t, int32_t> rows[] = {{1000, 1}, {85000, 1}, {86000, resultOverBudget},
                                                {150000, resultOverBudget}};
    for (const auto& [copies, result] : rows) {
        SCOPED_TRACE(copies);
        const std::string file = "%SRX" + std::to_string(copies) + "Y1I0.1J0*%X0Y0D03*";
        Parse load(file);
        EXPECT_EQ(load.result, result);
        Parse description(file, 0);
        EXPECT_EQ(description.result, result);
        if (result == 1) {
            EXPECT_EQ(description.state.builder.budget.used, load.state.builder.budget.used);
        }
    }
}

}  // namespace
}  // namespace reader_test

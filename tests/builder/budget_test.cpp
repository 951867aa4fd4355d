// The build's budget: what a charge gives, what every shape is charged (the
// same in a load and a description, never less than the objects and points
// it makes), and that nothing is made past the budget.
#include <vector>

#include "builder/budget.h"
#include "builder_support.h"
#include "kernels/result_codes.h"

namespace builder_test {
namespace {

class BudgetTest : public DrawingTest {};

TEST_F(BudgetTest, AChargeFitsUpToTheLimitAndTheBudgetStaysSpent) {
    setBudget(&builder, 0);
    EXPECT_EQ(builder.budget.limit, budgetBaseUnits);
    setBudget(&builder, 1000);
    EXPECT_EQ(builder.budget.limit, budgetBaseUnits + 1000 * budgetUnitsPerByte);
    setBudget(&builder, -5);
    EXPECT_EQ(builder.budget.limit, budgetBaseUnits);

    builder.budget = Budget{10, 0};
    EXPECT_EQ(chargeBudget(&builder, 4), resultOk);
    EXPECT_EQ(chargeBudget(&builder, 0), resultOk);
    EXPECT_EQ(chargeBudget(&builder, 6), resultOk);
    EXPECT_EQ(builder.budget.used, 10);
    EXPECT_FALSE(budgetSpent(&builder));
    EXPECT_EQ(chargeBudget(&builder, 1), resultOverBudget);
    EXPECT_TRUE(budgetSpent(&builder));
    // Once spent, even nothing costs too much.
    EXPECT_EQ(chargeBudget(&builder, 0), resultOverBudget);

    // A charge of any size is compared without overflowing the count.
    builder.budget = Budget{INT64_MAX - 1, INT64_MAX - 2};
    EXPECT_EQ(chargeBudget(&builder, INT64_MAX), resultOverBudget);
    builder.budget = Budget{100, 0};
    EXPECT_EQ(chargeBudget(&builder, -3), resultOk) << "a negative charge is none";
    EXPECT_EQ(builder.budget.used, 0);
}

struct ChargeRow {
    const char* name;
    std::vector<double> aperture;   // a standard aperture's modifiers, or a macro's instance list
    char shape;                     // 0 for a macro aperture
    std::vector<Operation> operations;
    int64_t units;                  // what they are charged; -1: what they make and the values walked
    int64_t walked = 0;             // with units -1: the values of the list walked
};

Operation beginRegion() { return operationOf(operationRegionBegin); }
Operation endRegion() { return operationOf(operationRegionEnd); }

// A stroke of the instance's primitives, and their flashes, are the units
// of the list's values walked, on top of what they make.
TEST_F(BudgetTest, EveryShapeIsChargedAlikeInALoadAndADescription) {
    const Operation flash = flashAt(1, 1);
    const Operation draw = drawOf(0, 0, 2, 1);
    const Operation arc = arcOf(1, 0, 0, 1, 0, 0, 0);
    const ChargeRow rows[] = {
        {"circle", {0.5}, 'C', {flash}, 1},
        {"circle with a round hole: one polygon and its points", {0.5, 0.2}, 'C', {flash}, -1, 0},
        {"rectangle with a rectangular hole: one polygon and its points", {0.5, 0.4, 0.2, 0.1}, 'R', {flash}, -1, 0},
        {"obround: a straight part and two half discs", {0.3, 0.1}, 'O', {flash}, 3},
        {"upright obround", {0.1, 0.3}, 'O', {flash}, 3},
        {"hexagon: an object and its vertices", {1, 6}, 'P', {flash}, 7},
        {"polygon beyond the vertex cap", {1, 150000000}, 'P', {flash}, maxPolygonVertices + 1},
        {"round stroke: its outline, two ends of 16 pieces", {0.1}, 'C', {draw}, 34 + 1},
        {"round stroke of a whole inch: a line", {1}, 'C', {draw}, 1},
        {"round stroke of no length: its dot", {0.1}, 'C', {drawOf(1, 1, 1, 1)}, 1},
        {"rectangle stroke: its outline, a hexagon", {0.1}, 'R', {draw}, 6 + 1},
        {"round arc: its outline", {0.1}, 'C', {arc}, -1},
        {"round arc of a whole inch: an arc", {1}, 'C', {arc}, 1},
        {"single-quadrant arc ending off its circle: a line a piece", {0.1}, 'C', {arcOf(1, 0, 0, 2, 0, 0, 0, 1)},
         -1},
        {"region of three edges: the start, three points, the polygon", {}, 'C',
         {beginRegion(), drawOf(0, 0, 1, 0), drawOf(1, 0, 1, 1), drawOf(1, 1, 0, 0), endRegion()}, 5},
        {"region arc: its pieces", {}, 'C', {beginRegion(), arc, endRegion()}, -1},
        {"donut: its twelve values, the two circles of its walk and the ring it makes",
         {1, 1, 0.5, 0, 0, marker, 1, 0, 0.2, 0, 0, marker}, 0, {flash}, -1, 12 + 2},
        {"donut stroke: twelve values and two lines", {1, 1, 0.5, 0, 0, marker, 1, 0, 0.2, 0, 0, marker}, 0, {draw},
         14},
        {"donut arc: twelve values for the pen, and the arc", {1, 1, 0.5, 0, 0, marker, 1, 0, 0.2, 0, 0, marker}, 0,
         {arc}, 13},
        {"outline of four points", {4, 1, 3, 0, 0, 1, 0, 1, 1, 0, 0, 0, marker}, 0, {flash}, 13 + 5},
        {"vector line: a four-cornered polygon", {20, 1, 0.1, 0, 0, 1, 0, 0, marker}, 0, {flash}, 9 + 5},
        {"centre line", {21, 1, 0.4, 0.2, 0, 0, 0, marker}, 0, {flash}, 8 + 1},
        // The walk's 11 values, the 3 rings asked for and the crosshair's 2 bars
        // charged first, then each ring's polygon its points: beyond what it
        // made (two rings, a disc and two bars), the 11 and the 2 rings
        // charged twice.
        {"moire: the rings asked for, the crosshair and the rings' points",
         {6, 0, 0, 1, 0.1, 0.1, 3, 0.01, 1.2, 0, marker}, 0, {flash}, -1, 11 + 2},
        {"thermal: four pieces and their points", {7, 0, 0, 1, 0.6, 0.2, 0, marker}, 0, {flash}, -1, 8},
    };
    for (const ChargeRow& row : rows) {
        SCOPED_TRACE(row.name);
        TestAperture aperture = row.shape == 0 ? TestAperture(row.aperture) : TestAperture(row.shape, row.aperture);
        vecEmpty(&drawing);
        int64_t units[2] = {};
        for (const BuildMode mode : {buildObjects, buildDescription}) {
            BuildState build;
            initBuildState(&build, &drawing, mode);
            for (Operation operation : row.operations) {
                if (operation.kind != operationRegionBegin && operation.kind != operationRegionEnd) {
                    operation.aperture = aperture.current;
                }
                EXPECT_GE(performOperation(&build, &operation), resultOk);
            }
            releaseBuildState(&build);
            units[mode] = build.budget.used;
        }
        EXPECT_EQ(units[buildObjects], units[buildDescription]) << "a description is charged what a load is";
        // What the load made: its objects and their points.
        int64_t made = 0;
        for (const ReadObject& object : objects()) made += 1 + static_cast<int64_t>(object.points.size());
        EXPECT_GE(units[buildObjects], made);
        if (row.units >= 0) {
            EXPECT_EQ(units[buildObjects], row.units);
        } else {
            EXPECT_EQ(units[buildObjects], made + row.walked);
        }
    }
}

// The shape the budget cannot pay for is not made, nor anything after it.
TEST_F(BudgetTest, NothingIsMadePastTheBudget) {
    TestAperture hexagon('P', {1, 6});
    builder.budget = Budget{20, 0};
    EXPECT_EQ(perform(flashAt(0, 0, hexagon.current)), resultOk);
    EXPECT_EQ(perform(flashAt(1, 0, hexagon.current)), resultOk);
    EXPECT_EQ(perform(flashAt(2, 0, hexagon.current)), resultOverBudget);
    TestAperture circle('C', {0.1});
    EXPECT_EQ(perform(flashAt(3, 0, circle.current)), resultOverBudget);
    EXPECT_EQ(objects().size(), 2u);

    // A region stops mid-arc; its open contour is released with the build.
    builder.budget = Budget{100, 0};
    builder.resolution = 1e-6;
    ASSERT_EQ(perform(beginRegion()), resultOk);
    EXPECT_EQ(perform(arcOf(10, 0, 10, 0, 0, 0, 0)), resultOverBudget);
    EXPECT_EQ(perform(endRegion()), resultOverBudget);
    EXPECT_EQ(objects().size(), 2u);
}

}  // namespace
}  // namespace builder_test

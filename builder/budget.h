// One budget for everything a load makes. A file's few bytes may ask for
// any number of shapes (a polygon of 10,000 vertices flashed again and
// again, an arc turning a thousand times in a region, a macro evaluated by
// every aperture); the budget lets a load make at most a fixed multiple of
// the file's size, plus a constant, so that its memory and time grow with
// the file, whatever the file asks for.
//
// The budget is counted in units. One unit is one of:
// - an object the drawing gets (a line, an arc, a circle, a rectangle, a
//   chord, a polygon);
// - a point of a polygon or region contour (a vertex, a piece of a
//   flattened arc, a point of a stroke's outline);
// - a value of a macro aperture's evaluated list walked by a flash or a
//   stroke (the primitives themselves, their parameters and end markers);
// - a character of a macro's text evaluated for an aperture, a value copied
//   from another aperture's evaluation, a variable of the evaluation's table;
// - anything else a shape costs in proportion to what it makes (a copy of a
//   step and repeat, a block aperture's contents placed again): charged as
//   the objects and points it makes.
// Every place that decides to make something charges it before making it,
// in a load and in a description alike, so that a description ends where
// the load would.
#pragma once

#include <cstdint>

struct BuildState;

// The units a load may use: budgetBaseUnits plus budgetUnitsPerByte for
// every byte of the file. Real files use far less: at most 5 units a byte
// (a 184-byte region of arcs), 2 in any file over 10 KB, 0.2 over 100 KB.
// The factor leaves room for what is still to be charged: a round pen's
// stroke drawn as its outline (up to 130 points for some 25 bytes, 5 a
// byte) in a panel of step-and-repeat copies (a panel of six such copies,
// 30 a byte, is still eight times within it). The constant lets any small
// file make some 7 MB of points.
inline constexpr int64_t budgetUnitsPerByte = 250;
inline constexpr int64_t budgetBaseUnits = 250000;

struct Budget {
    int64_t limit;      // the units the load may use
    int64_t used;       // the units charged so far; above limit once the budget is spent
};

// The budget of a load of a file of inputBytes bytes (0 or more).
void setBudget(BuildState* builder, int64_t inputBytes);
// Charges units (0 or more): 1 while they fit the budget, resultOverBudget
// once they do not; from then on every charge gives resultOverBudget.
int32_t chargeBudget(BuildState* builder, int64_t units);
// Whether a charge has gone past the budget.
bool budgetSpent(const BuildState* builder);

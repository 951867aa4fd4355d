// The load's budget: what it may make for the size of its file.
#include "builder/budget.h"

#include "builder/builder.h"
#include "kernels/result_codes.h"

void setBudget(BuildState* builder, int64_t inputBytes) {
    if (inputBytes < 0) inputBytes = 0;
    builder->budget.limit = budgetBaseUnits + budgetUnitsPerByte * inputBytes;
    builder->budget.used = 0;
}

int32_t chargeBudget(BuildState* builder, int64_t units) {
    Budget* budget = &builder->budget;
    if (units < 0) units = 0;
    // Compared without adding, so that no charge can overflow the count.
    if (budget->used > budget->limit || units > budget->limit - budget->used) {
        budget->used = budget->limit + 1;
        return resultOverBudget;
    }
    budget->used += units;
    return resultOk;
}

bool budgetSpent(const BuildState* builder) { return builder->budget.used > builder->budget.limit; }

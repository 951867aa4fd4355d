/*
 * Turns result codes and error messages into exit statuses. Both reporters clear the progress
 * display before writing to standard error, and worseStatus folds the statuses of several steps
 * into one.
 */
#include <iostream>

#include "kernels/result_codes.h"
#include "host/gerbertool/commands.h"
#include "host/gerbertool/progress.h"

namespace {

int severity(int status) {
    switch (status) {
        case exitOk: return 0;
        case exitNothingDrawn: return 1;
        case exitFailed: return 2;
        default: return 3;
    }
}

}  // namespace

// A tie keeps `a`. A status outside the three named ones ranks above exitFailed, so it survives
// the folding.
int worseStatus(int a, int b) { return severity(b) > severity(a) ? b : a; }

int reportResult(const std::string& file, int32_t result) {
    if (result == resultOk) return exitOk;
    progress().clear();
    std::cerr << "gerbertool: " << file << ": " << resultText(result) << " (code " << result << ")\n";
    return result == resultNone ? exitNothingDrawn : exitFailed;
}

int reportError(const std::string& file, const std::string& message) {
    progress().clear();
    std::cerr << "gerbertool: " << file << ": " << message << "\n";
    return exitFailed;
}

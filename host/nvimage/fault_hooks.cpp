/*
 * Holds the process's one FaultHooks object, whose countdowns are read from the environment at the
 * first faultHooks() call.
 */
#include "host/nvimage/fault_hooks.h"

#include <cstdlib>

namespace nvimage {

namespace {

int32_t environmentCount(const char* name) {
    const char* text = std::getenv(name);
    if (!text) return 0;
    char* end = nullptr;
    long value = std::strtol(text, &end, 10);
    // Missing, non-positive or too large numbers leave the hook off; text after the digits is
    // ignored, so "3x" counts as 3.
    return (end != text && value > 0 && value <= INT32_MAX) ? static_cast<int32_t>(value) : 0;
}

}  // namespace

FaultHooks::FaultHooks()
    : allocationCountdown_(environmentCount("NVIMAGE_FAIL_ALLOC")),
      writeCountdown_(environmentCount("NVIMAGE_FAIL_WRITE")) {}

FaultHooks& faultHooks() {
    static FaultHooks hooks;
    return hooks;
}

}  // namespace nvimage

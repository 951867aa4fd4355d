// The hook that hosts set to follow how many bytes files deliver.
#pragma once

#include <cstdint>

namespace nvimage {

// Tells the host's read hook, if any, that `bytes` were read from `file`.
void reportRead(int32_t file, int32_t bytes);

}  // namespace nvimage

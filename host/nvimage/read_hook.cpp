// One process-wide read hook, set by a host that shows progress.
#include "host/nvimage/read_hook.h"

#include <atomic>

#include "host/nvimage/nvimage_host.h"

namespace {

std::atomic<KrnReadHook> hook{nullptr};
std::atomic<void*> hookContext{nullptr};

}  // namespace

namespace nvimage {

void reportRead(int32_t file, int32_t bytes) {
    if (bytes <= 0) return;
    if (KrnReadHook current = hook.load(std::memory_order_acquire))
        current(hookContext.load(std::memory_order_relaxed), file, bytes);
}

}  // namespace nvimage

extern "C" {

NV_EXPORT void NV_CALL krnSetReadHook(KrnReadHook newHook, void* context) {
    hook.store(nullptr, std::memory_order_release);
    hookContext.store(context, std::memory_order_relaxed);
    hook.store(newHook, std::memory_order_release);
}

}  // extern "C"

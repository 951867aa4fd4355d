// Files over the operating system's descriptors. Only the two open modes the
// filter uses are accepted; bytes pass unchanged in both directions.
#include <cstdint>

#include "host/nvimage/fault_hooks.h"
#include "host/nvimage/nvimage_host.h"
#include "host/nvimage/os_files.h"

extern "C" {

NV_EXPORT int32_t NV_CALL krnFileOpen(const char* name, int32_t flags, int32_t permission) {
    if (!name) return -1;
    int32_t fd = -1;
    if (flags == krnOpenReadText && permission == krnPermitRead) {
        fd = nvimage::os::openForReading(name);
    } else if (flags == krnOpenCreateWriteText && permission == krnPermitWrite) {
        fd = nvimage::os::openForWriting(name);
    } else {
        return -1;
    }
    return fd < 0 ? -1 : fd;
}

NV_EXPORT int32_t NV_CALL krnFileClose(int32_t file) { return nvimage::os::close(file) == 0 ? 1 : -1; }

NV_EXPORT int32_t NV_CALL krnFileRead(int32_t file, void* buffer, int32_t count) {
    if (count <= 0 || !buffer) return 0;
    auto* bytes = static_cast<char*>(buffer);
    int32_t total = 0;
    while (total < count) {
        const int32_t n = nvimage::os::read(file, bytes + total, count - total);
        if (n <= 0) break;
        total += n;
    }
    return total;
}

NV_EXPORT int32_t NV_CALL krnFileSeek(int32_t file, int32_t offset, int32_t origin) {
    const int64_t position = nvimage::os::seek(file, offset, origin);
    if (position < 0 || position > INT32_MAX) return -1;
    return static_cast<int32_t>(position);
}

NV_EXPORT int32_t NV_CALL krnFileWrite(int32_t file, const void* buffer, int32_t count) {
    if (nvimage::faultHooks().shouldFailWrite()) return -1;
    if (count < 0 || (count > 0 && !buffer)) return -1;
    const auto* bytes = static_cast<const char*>(buffer);
    int32_t total = 0;
    while (total < count) {
        const int32_t n = nvimage::os::write(file, bytes + total, count - total);
        if (n <= 0) return -1;
        total += n;
    }
    return total;
}

}  // extern "C"

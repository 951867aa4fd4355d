// Files over POSIX descriptors. Only the two open modes the filter uses are
// accepted; bytes pass unchanged in both directions.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "host/nvimage/fault_hooks.h"
#include "host/nvimage/nvimage_host.h"
#include "host/nvimage/read_hook.h"

extern "C" {

NV_EXPORT int32_t NV_CALL krnFileOpen(const char* name, int32_t flags, int32_t permission) {
    if (!name) return -1;
    int fd = -1;
    if (flags == krnOpenReadText && permission == krnPermitRead) {
        fd = ::open(name, O_RDONLY | O_CLOEXEC);
    } else if (flags == krnOpenCreateWriteText && permission == krnPermitWrite) {
        fd = ::open(name, O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    } else {
        return -1;
    }
    return fd < 0 ? -1 : fd;
}

NV_EXPORT int32_t NV_CALL krnFileClose(int32_t file) { return ::close(file) == 0 ? 1 : -1; }

NV_EXPORT int32_t NV_CALL krnFileRead(int32_t file, void* buffer, int32_t count) {
    if (count <= 0 || !buffer) return 0;
    auto* bytes = static_cast<char*>(buffer);
    int32_t total = 0;
    while (total < count) {
        ssize_t n = ::read(file, bytes + total, static_cast<size_t>(count - total));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        total += static_cast<int32_t>(n);
    }
    nvimage::reportRead(file, total);
    return total;
}

NV_EXPORT int32_t NV_CALL krnFileSeek(int32_t file, int32_t offset, int32_t origin) {
    int whence = origin == krnSeekStart ? SEEK_SET : origin == krnSeekEnd ? SEEK_END : SEEK_CUR;
    off_t position = ::lseek(file, offset, whence);
    if (position < 0 || position > INT32_MAX) return -1;
    return static_cast<int32_t>(position);
}

NV_EXPORT int32_t NV_CALL krnFileWrite(int32_t file, const void* buffer, int32_t count) {
    if (nvimage::faultHooks().shouldFailWrite()) return -1;
    if (count < 0 || (count > 0 && !buffer)) return -1;
    const auto* bytes = static_cast<const char*>(buffer);
    int32_t total = 0;
    while (total < count) {
        ssize_t n = ::write(file, bytes + total, static_cast<size_t>(count - total));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return -1;
        total += static_cast<int32_t>(n);
    }
    return total;
}

}  // extern "C"

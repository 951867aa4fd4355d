// POSIX descriptors under the imaging kernel's files.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "host/nvimage/os_files.h"
#include "kernels/nvimage.h"

namespace nvimage::os {

int32_t openForReading(const char* name) { return ::open(name, O_RDONLY | O_CLOEXEC); }

int32_t openForWriting(const char* name) { return ::open(name, O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0666); }

int32_t close(int32_t file) { return ::close(file); }

int32_t read(int32_t file, void* buffer, int32_t count) {
    for (;;) {
        const ssize_t n = ::read(file, buffer, static_cast<size_t>(count));
        if (n < 0 && errno == EINTR) continue;
        return static_cast<int32_t>(n);
    }
}

int32_t write(int32_t file, const void* buffer, int32_t count) {
    for (;;) {
        const ssize_t n = ::write(file, buffer, static_cast<size_t>(count));
        if (n < 0 && errno == EINTR) continue;
        return static_cast<int32_t>(n);
    }
}

int64_t seek(int32_t file, int64_t offset, int32_t origin) {
    const int whence = origin == krnSeekStart ? SEEK_SET : origin == krnSeekEnd ? SEEK_END : SEEK_CUR;
    return ::lseek(file, static_cast<off_t>(offset), whence);
}

}  // namespace nvimage::os

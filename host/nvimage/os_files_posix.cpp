// The file calls over POSIX descriptors.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "host/nvimage/os_files.h"

namespace nvimage::os {

// Opens, reads, writes, seeks and closes files by descriptor, reporting failure as -1 or false;
// reads and writes that a signal interrupts before any byte moves are repeated, so their callers
// never have to handle EINTR.
int32_t openForReading(const char* name) { return ::open(name, O_RDONLY | O_CLOEXEC); }

int32_t openForWriting(const char* name) { return ::open(name, O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0666); }

int32_t readSome(int32_t file, void* buffer, int32_t count) {
    for (;;) {
        const ssize_t n = ::read(file, buffer, static_cast<size_t>(count));
        if (n < 0 && errno == EINTR) continue;
        return n < 0 ? -1 : static_cast<int32_t>(n);
    }
}

bool writeAll(int32_t file, const void* buffer, int32_t count) {
    const auto* bytes = static_cast<const char*>(buffer);
    int32_t total = 0;
    while (total < count) {
        const ssize_t n = ::write(file, bytes + total, static_cast<size_t>(count - total));
        if (n < 0 && errno == EINTR) continue;
        // One write may take fewer bytes than asked, so the loop goes on from `total`: if 60 of
        // 100 are taken, 40 follow from offset 60.
        if (n <= 0) return false;
        total += static_cast<int32_t>(n);
    }
    return true;
}

int64_t seek(int32_t file, int64_t offset, SeekFrom from) {
    const int whence = from == SeekFrom::start ? SEEK_SET : from == SeekFrom::end ? SEEK_END : SEEK_CUR;
    return ::lseek(file, static_cast<off_t>(offset), whence);
}

bool close(int32_t file) { return ::close(file) == 0; }

}  // namespace nvimage::os

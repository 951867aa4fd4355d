// The file calls over the C runtime's low-level files on Windows. The
// kernel's open flags are the runtime's own values (0x4000 text, 0x0100
// create, 0x0200 truncate, 0x0002 read and write; permissions 0x0100 read,
// 0x0080 write); the kernel hands bytes through unchanged, so the files are
// opened in binary mode in place of text.
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

#include <cerrno>
#include <climits>
#include <cstdio>

#include "host/nvimage/os_files.h"
#include "kernels/nvimage.h"

namespace nvimage::os {

static_assert(krnOpenReadText == (_O_TEXT | _O_RDONLY));
static_assert(krnOpenCreateWriteText == (_O_TEXT | _O_RDWR | _O_CREAT | _O_TRUNC));
static_assert(krnPermitRead == _S_IREAD && krnPermitWrite == _S_IWRITE);

namespace {

constexpr int inBinary(int flags) { return (flags & ~_O_TEXT) | _O_BINARY | _O_NOINHERIT; }

}  // namespace

int32_t openForReading(const char* name) { return ::_open(name, inBinary(krnOpenReadText), krnPermitRead); }

int32_t openForWriting(const char* name) {
    return ::_open(name, inBinary(krnOpenCreateWriteText), _S_IREAD | _S_IWRITE);
}

int32_t readSome(int32_t file, void* buffer, int32_t count) {
    for (;;) {
        const int n = ::_read(file, buffer, static_cast<unsigned>(count));
        if (n < 0 && errno == EINTR) continue;
        return n < 0 ? -1 : n;
    }
}

bool writeAll(int32_t file, const void* buffer, int32_t count) {
    const auto* bytes = static_cast<const char*>(buffer);
    int32_t total = 0;
    while (total < count) {
        const int n = ::_write(file, bytes + total, static_cast<unsigned>(count - total));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        total += n;
    }
    return true;
}

int64_t seek(int32_t file, int64_t offset, SeekFrom from) {
    const int whence = from == SeekFrom::start ? SEEK_SET : from == SeekFrom::end ? SEEK_END : SEEK_CUR;
    // The kernel's offsets and positions are 32-bit: the runtime's long ones
    // suffice, and a file beyond them fails as the kernel must report it.
    if (offset < LONG_MIN || offset > LONG_MAX) return -1;
    return ::_lseek(file, static_cast<long>(offset), whence);
}

bool close(int32_t file) { return ::_close(file) == 0; }

}  // namespace nvimage::os

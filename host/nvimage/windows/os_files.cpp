// The C runtime's low-level files under the imaging kernel's files on
// Windows. The kernel's open flags are the runtime's own values (0x4000 text,
// 0x0100 create, 0x0200 truncate, 0x0002 read and write; permissions 0x0100
// read, 0x0080 write); the kernel hands bytes through unchanged, so the files
// are opened in binary mode instead of text.
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

#include <cstdio>

#include "host/nvimage/os_files.h"
#include "kernels/nvimage.h"

namespace nvimage::os {

static_assert(krnOpenReadText == (_O_TEXT | _O_RDONLY));
static_assert(krnOpenCreateWriteText == (_O_TEXT | _O_RDWR | _O_CREAT | _O_TRUNC));
static_assert(krnPermitRead == _S_IREAD && krnPermitWrite == _S_IWRITE);

namespace {

constexpr int asBinary(int flags) { return (flags & ~_O_TEXT) | _O_BINARY | _O_NOINHERIT; }

}  // namespace

int32_t openForReading(const char* name) { return ::_open(name, asBinary(krnOpenReadText), krnPermitRead); }

int32_t openForWriting(const char* name) {
    return ::_open(name, asBinary(krnOpenCreateWriteText), _S_IREAD | _S_IWRITE);
}

int32_t close(int32_t file) { return ::_close(file); }

int32_t read(int32_t file, void* buffer, int32_t count) {
    return ::_read(file, buffer, static_cast<unsigned>(count));
}

int32_t write(int32_t file, const void* buffer, int32_t count) {
    return ::_write(file, buffer, static_cast<unsigned>(count));
}

int64_t seek(int32_t file, int64_t offset, int32_t origin) {
    const int whence = origin == krnSeekStart ? SEEK_SET : origin == krnSeekEnd ? SEEK_END : SEEK_CUR;
    return ::_lseeki64(file, offset, whence);
}

}  // namespace nvimage::os

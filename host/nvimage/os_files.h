// The platform's own file calls, the only place the kernel's file layer
// reaches the operating system. Each platform supplies one source file
// defining them (os_files_posix.cpp here; a Windows build its own over
// _open/_read/_lseek/_write/_close).
#pragma once

#include <cstdint>

namespace nvimage::os {

enum class SeekFrom { start, current, end };

// A handle of an existing file opened for reading only; negative on failure.
int32_t openForReading(const char* name);
// A handle of a file created or emptied and opened for reading and writing;
// negative on failure.
int32_t openForWriting(const char* name);
// Reads up to `count` bytes; the count read, 0 at the end, negative on error.
// Interrupted calls are retried.
int32_t readSome(int32_t file, void* buffer, int32_t count);
// Writes all `count` bytes; false when the system refuses any of them.
bool writeAll(int32_t file, const void* buffer, int32_t count);
// Moves the file position; the new position from the start, negative on
// failure.
int64_t seek(int32_t file, int64_t offset, SeekFrom from);
// Closes the handle; false when the system reports an error.
bool close(int32_t file);

}  // namespace nvimage::os

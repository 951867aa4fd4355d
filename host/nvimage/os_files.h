// The operating system's file calls under the imaging kernel's files: one
// small set per platform (os_files_posix.cpp, windows/os_files.cpp), so that
// everything above them is shared. Descriptors are the platform's own small
// integers; every call returns a negative value on failure.
#pragma once

#include <cstdint>

namespace nvimage::os {

// Opens an existing file for reading, bytes unchanged (binary).
int32_t openForReading(const char* name);
// Opens a file for reading and writing, created when missing and emptied when
// present, bytes unchanged (binary).
int32_t openForWriting(const char* name);
int32_t close(int32_t file);
// Reads up to `count` bytes; 0 at the end of the file. Retries interrupted calls.
int32_t read(int32_t file, void* buffer, int32_t count);
// Writes up to `count` bytes, returning how many were written. Retries interrupted calls.
int32_t write(int32_t file, const void* buffer, int32_t count);
// Moves to `offset` from the start (krnSeekStart), the end (krnSeekEnd) or
// the current position (any other origin); returns the new position.
int64_t seek(int32_t file, int64_t offset, int32_t origin);

}  // namespace nvimage::os

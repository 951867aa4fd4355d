// Conventions shared by every record and call that crosses a library boundary:
// the calling convention, symbol export, and the layout checks that hold on
// 32-bit targets (the host's platform), where pointers are 4 bytes wide.
#pragma once

#include <cstddef>
#include <cstdint>

#if defined(_WIN32) && !defined(_WIN64)
#define NV_CALL __stdcall
#else
#define NV_CALL
#endif

#if defined(_WIN32)
#define NV_EXPORT __declspec(dllexport)
#define NV_IMPORT __declspec(dllimport)
#else
#define NV_EXPORT __attribute__((visibility("default")))
#define NV_IMPORT
#endif

// Offsets and sizes are those of the 32-bit ABI; 64-bit builds use the same
// declarations, whose pointers simply take 8 bytes.
inline constexpr bool abiLayoutChecked = sizeof(void*) == 4;
#if defined(_WIN32) && !defined(_WIN64)
static_assert(abiLayoutChecked, "the host's own platform checks every record layout");
#endif

#define NV_CHECK_SIZE(Type, bytes) \
    static_assert(!abiLayoutChecked || sizeof(Type) == (bytes), #Type " size")
#define NV_CHECK_OFFSET(Type, field, offset) \
    static_assert(!abiLayoutChecked || offsetof(Type, field) == (offset), #Type "." #field " offset")

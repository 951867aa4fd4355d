// Conventions shared by every record and call that crosses a library boundary:
// the calling convention, symbol export, and the checks of record layouts
// against the host's platform, 32-bit, where pointers are 4 bytes wide.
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

// Offsets and sizes are those of the 32-bit ABI. A record without pointers
// has that layout on every target, and its checks hold on 64-bit builds too;
// a record that holds a pointer is checked on 32-bit targets only, since its
// pointers take 8 bytes elsewhere.
inline constexpr bool abiLayoutChecked = sizeof(void*) == 4;
#if defined(_WIN32) && !defined(_WIN64)
static_assert(abiLayoutChecked, "the host's own platform checks every record layout");
#endif

// Layout checks of a record without pointers, on every target.
#define NV_CHECK_SIZE(Type, bytes) static_assert(sizeof(Type) == (bytes), #Type " size")
#define NV_CHECK_OFFSET(Type, field, offset) \
    static_assert(offsetof(Type, field) == (offset), #Type "." #field " offset")

// Layout checks of a record that holds a pointer, on 32-bit targets.
#define NV_CHECK_SIZE_32(Type, bytes) \
    static_assert(!abiLayoutChecked || sizeof(Type) == (bytes), #Type " size")
#define NV_CHECK_OFFSET_32(Type, field, offset) \
    static_assert(!abiLayoutChecked || offsetof(Type, field) == (offset), #Type "." #field " offset")

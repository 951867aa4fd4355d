# Cross compiling for 32-bit Windows with Debian's MinGW-w64 i686 compiler
# (the posix thread model, which std::thread needs).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)

set(GF_MINGW_TRIPLE i686-w64-mingw32)
set(CMAKE_C_COMPILER ${GF_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${GF_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${GF_MINGW_TRIPLE}-windres)
set(CMAKE_OBJDUMP ${GF_MINGW_TRIPLE}-objdump)

set(CMAKE_FIND_ROOT_PATH /usr/${GF_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Test programs run under Wine.
find_program(GF_WINE NAMES wine REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${GF_WINE})

# Doubles in SSE2 registers as in the Linux x86 build: the x87 unit's 80-bit
# intermediates would make the same arithmetic round differently.
set(CMAKE_C_FLAGS_INIT "-msse2 -mfpmath=sse")
set(CMAKE_CXX_FLAGS_INIT "-msse2 -mfpmath=sse")

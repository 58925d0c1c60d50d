# Cross-compiles Karunel for 64-bit Windows with Debian's MinGW-w64 (posix thread model) and runs
# the results under Wine.
#   cmake -S . -B build/mingw --toolchain cmake/mingw-w64-x86_64.cmake
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(KARUNEL_MINGW_PREFIX x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${KARUNEL_MINGW_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${KARUNEL_MINGW_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER ${KARUNEL_MINGW_PREFIX}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${KARUNEL_MINGW_PREFIX})
# Programs (wine, the host compiler) come from the build machine; libraries and headers only from
# the MinGW sysroot.
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_CROSSCOMPILING_EMULATOR wine)

# Every section on its own, so the linker can drop what is never called.
set(CMAKE_CXX_FLAGS_INIT "-ffunction-sections -fdata-sections")
# The GCC runtime, libstdc++ and winpthread linked in: the programs then need no DLL beyond the
# system's own, under Wine or on a bare Windows.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -Wl,--gc-sections")

# Cross-compiles for 64-bit Windows with Debian's mingw-w64 (g++-mingw-w64-x86-64-posix: the
# POSIX thread model, which std::thread needs) and runs what it builds under wine64.
#   cmake -S . -B build-win -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/mingw-w64.cmake
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(VG_MINGW_PREFIX x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${VG_MINGW_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${VG_MINGW_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER ${VG_MINGW_PREFIX}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${VG_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Debian's wine64 installs its loader outside the PATH (no /usr/bin/wine without wine32).
find_program(VG_WINE64 NAMES wine64 PATHS /usr/lib/wine NO_CMAKE_FIND_ROOT_PATH)
if(VG_WINE64)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${VG_WINE64})
endif()

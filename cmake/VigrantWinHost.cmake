# The cross build for Windows (cmake/toolchains/mingw-w64.cmake, scripts/test's build-win/):
# Debian has no Qt for Windows, so this build holds only the Win32 part of the host and its
# tests, run under wine64 through CMAKE_CROSSCOMPILING_EMULATOR. Everything is linked
# statically, so the executables need no DLLs of the cross compiler beside them.
enable_language(RC)
add_link_options(-static)
set(VG_ASSET_DIR ${CMAKE_SOURCE_DIR}/assets)

add_subdirectory(src/host/win)

if(VG_BUILD_TESTS)
  # GoogleTest from Debian's source package, compiled by the cross compiler; gmock is not used.
  set(VG_GOOGLETEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest's sources")
  set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  add_subdirectory(${VG_GOOGLETEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
  enable_testing()
  add_subdirectory(tests/host/win)
endif()

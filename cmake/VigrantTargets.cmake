# Shared build settings and helpers for every Vigrant target.

add_library(vg_options INTERFACE)
target_compile_options(vg_options INTERFACE -Wall -Wextra -Wpedantic)
# GCC 12 reports impossible overlaps when strings are concatenated in optimised builds
# (a known false positive of -Wrestrict); it says nothing about our code.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  target_compile_options(vg_options INTERFACE -Wno-restrict)
endif()
if(VG_SANITIZE)
  target_compile_options(vg_options INTERFACE
    -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  target_link_options(vg_options INTERFACE -fsanitize=address,undefined)
endif()

# vg_add_library(<name> SOURCES ... [DEPS ...])
# A library of one subsystem folder; its headers are included by folder
# through the include root src/ ("core/metric.h").
function(vg_add_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC vg_options ${ARG_DEPS})
endfunction()

# vg_add_gtest(<name> SOURCES ... [DEPS ...] [LABELS ...])
# One GoogleTest executable; every test case becomes a ctest test, with the labels given
# ("fuzz" marks the tests whose length a variable scales, for runs of their own).
function(vg_add_gtest name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;LABELS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE vg_test_support ${ARG_DEPS})
  if(ARG_LABELS)
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST PROPERTIES LABELS "${ARG_LABELS}")
  else()
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST)
  endif()
endfunction()

# vg_add_subdirectories(): adds every subsystem folder that has a CMakeLists.txt,
# in layer order, so that subsystems can land independently. VG_SKIP_SUBSYSTEMS (a list)
# leaves folders out of a developer build while they are being written.
set(VG_SKIP_SUBSYSTEMS "" CACHE STRING "Subsystem folders to leave out of this build")
set(VG_SUBSYSTEMS core analysis l10n platform device account export labels mfg_services live widgets shell saving results live_views
    manufacturing calibration app host)
macro(vg_add_subdirectories)
  foreach(dir ${VG_SUBSYSTEMS} ${ARGN})
    if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/CMakeLists.txt AND NOT dir IN_LIST VG_SKIP_SUBSYSTEMS)
      add_subdirectory(${dir})
    endif()
  endforeach()
endmacro()

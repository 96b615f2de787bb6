# Shared build settings and helpers for every Vigrant target.

include(VigrantBuildCost)

add_library(vg_options INTERFACE)
target_compile_options(vg_options INTERFACE -Wall -Wextra -Wpedantic)
# GCC 12 reports impossible overlaps when strings are concatenated in optimised builds
# (a known false positive of -Wrestrict); it says nothing about our code.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  target_compile_options(vg_options INTERFACE -Wno-restrict)
endif()
if(VG_SANITIZE STREQUAL "thread")
  target_compile_options(vg_options INTERFACE -fsanitize=thread -fno-omit-frame-pointer)
  target_link_options(vg_options INTERFACE -fsanitize=thread)
elseif(VG_SANITIZE)
  target_compile_options(vg_options INTERFACE
    -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  target_link_options(vg_options INTERFACE -fsanitize=address,undefined)
endif()
# Source paths in __FILE__ and debug information relative to the source root: the same object
# code in every clone, so that clones share the compiler cache (see VigrantBuildCost.cmake).
target_compile_options(vg_options INTERFACE -ffile-prefix-map=${PROJECT_SOURCE_DIR}=.)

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
# One GoogleTest executable; every test case becomes a ctest test carrying LABELS.
#
# LABELS thread marks an executable whose tests exercise threads. They run in the sanitized build
# like every test, and scripts/test also builds the executables so marked in a small separate
# ThreadSanitizer build (VG_SANITIZE=thread, target vg_thread_tests) and runs `ctest -L thread`
# there. Keep such tests in a small executable of their own: that build compiles every source of
# the executable and of the libraries it links, and nothing else.
function(vg_add_gtest name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;LABELS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE vg_test_support ${ARG_DEPS})
  if("thread" IN_LIST ARG_LABELS)
    set_property(GLOBAL APPEND PROPERTY VG_THREAD_TEST_TARGETS ${name})
  elseif(VG_SANITIZE STREQUAL "thread")
    return()  # the ThreadSanitizer build builds and runs only the thread tests
  endif()
  set(properties)
  if(ARG_LABELS)
    set(properties PROPERTIES LABELS "${ARG_LABELS}")
  endif()
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST ${properties})
endfunction()

# vg_add_long_fuzz_test(<target> FILTER <gtest filter> ITERATIONS <n>)
# A long run of the fuzz tests of <target> matching FILTER, with VG_FUZZ_ITERATIONS=<n> cases
# each (the tests read it through support/fuzz_iterations.h; their own run is sized to take a
# few seconds). Labelled long_fuzz, which scripts/test leaves out unless asked for:
#   scripts/test build-test -L long_fuzz
function(vg_add_long_fuzz_test target)
  cmake_parse_arguments(ARG "" "FILTER;ITERATIONS" "" ${ARGN})
  if(VG_SANITIZE STREQUAL "thread")
    return()
  endif()
  add_test(NAME ${target}.long_fuzz COMMAND ${target} --gtest_filter=${ARG_FILTER})
  set_tests_properties(${target}.long_fuzz PROPERTIES
    LABELS long_fuzz ENVIRONMENT VG_FUZZ_ITERATIONS=${ARG_ITERATIONS} TIMEOUT 3600)
endfunction()

# vg_finish_thread_tests(): the target vg_thread_tests builds every executable marked
# LABELS thread; thread_tests.txt in the build folder names them (empty when there are none),
# so that scripts/test knows whether a ThreadSanitizer build is needed at all.
function(vg_finish_thread_tests)
  get_property(targets GLOBAL PROPERTY VG_THREAD_TEST_TARGETS)
  add_custom_target(vg_thread_tests)
  if(targets)
    add_dependencies(vg_thread_tests ${targets})
  endif()
  list(JOIN targets "\n" lines)
  file(CONFIGURE OUTPUT ${PROJECT_BINARY_DIR}/thread_tests.txt CONTENT "${lines}")
endfunction()

# vg_add_subdirectories(): adds every subsystem folder that has a CMakeLists.txt,
# in layer order, so that subsystems can land independently. VG_SKIP_SUBSYSTEMS (a list)
# leaves folders out of a developer build while they are being written.
set(VG_SKIP_SUBSYSTEMS "" CACHE STRING "Subsystem folders to leave out of this build")
set(VG_SUBSYSTEMS core analysis l10n platform device account export labels live widgets shell results live_views
    manufacturing calibration app host)
macro(vg_add_subdirectories)
  foreach(dir ${VG_SUBSYSTEMS} ${ARGN})
    if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/CMakeLists.txt AND NOT dir IN_LIST VG_SKIP_SUBSYSTEMS)
      add_subdirectory(${dir})
    endif()
  endforeach()
endmacro()

# Shared build settings and helpers for every Vigrant target.

# The subsystem libraries are static, except in the sanitized test builds: there every test
# executable would otherwise carry its own copy of all the instrumented code it links, which
# costs the test build most of its link time and disk (a hundred and more megabytes per
# executable). Shared, each library is linked once. Sanitized builds default to shared.
set(_vg_shared_default OFF)
if(VG_SANITIZE)
  set(_vg_shared_default ON)
endif()
option(VG_SHARED_LIBS "Build the subsystem libraries as shared libraries" ${_vg_shared_default})

include(VigrantBuildCost)

add_library(vg_options INTERFACE)
target_compile_options(vg_options INTERFACE -Wall -Wextra -Wpedantic)
# Options and service structs are built with designated initializers that leave out the members
# whose defaults fit; GCC 12 would name each one left out.
target_compile_options(vg_options INTERFACE -Wno-missing-field-initializers)
# GCC 12 reports impossible overlaps when strings are concatenated in optimised builds
# (a known false positive of -Wrestrict); it says nothing about our code.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  target_compile_options(vg_options INTERFACE -Wno-restrict)
endif()
# The jump workbook's row table is checked while compiling; Clang's default budget of constant
# evaluation steps is too small for it. Without a timestamp in Clang's precompiled headers the
# compiler cache can reuse them and what is compiled with them.
if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  target_compile_options(vg_options INTERFACE -fconstexpr-steps=16777216
                         "SHELL:-Xclang -fno-pch-timestamp")
endif()
if(VG_SANITIZE STREQUAL "thread")
  target_compile_options(vg_options INTERFACE -fsanitize=thread -fno-omit-frame-pointer)
  target_link_options(vg_options INTERFACE -fsanitize=thread)
elseif(VG_SANITIZE STREQUAL "allocator")
  # AddressSanitizer's runtime alone, no code instrumented: every free and delete goes through
  # its allocator, which stops at a double free or a free of what it never allocated and names
  # both places, at the compile cost of a plain build. Reads of freed memory are not seen. The
  # GCC build of the coroutine tests uses it (LABELS coroutines below).
  target_link_options(vg_options INTERFACE -fsanitize=address)
elseif(VG_SANITIZE)
  # The code under test is instrumented; the tests' own code (every target that links
  # GoogleTest, marked VG_TEST_CODE by vg_finish_build_cost) is not. A fault in the product is
  # caught the same way, since every allocation goes through the sanitizer's runtime, which
  # every executable links; left out is only the checking of the tests' own reads and
  # arithmetic, which costs nearly half the compile time of the test executables.
  # ThreadSanitizer, above, needs every access instrumented to judge a race, so it keeps all.
  # Of UndefinedBehaviorSanitizer's checks, null and alignment are left out: together they wrap
  # every memory access and cost a third of the instrumented compile. A null dereference still
  # stops the test with AddressSanitizer's report, and every target is x86-64, where the
  # product reads its binary data as bytes, never through a cast pointer.
  # Clang's check of calls through function pointers (which GCC does not have) is left out
  # too: Clang 14 emits data for it that its own assembler then cannot place.
  set(_vg_ubsan_off null,alignment)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    string(APPEND _vg_ubsan_off ",function")
  endif()
  target_compile_options(vg_options INTERFACE
    "$<$<NOT:$<BOOL:$<TARGET_PROPERTY:VG_TEST_CODE>>>:-fsanitize=address,undefined;-fno-sanitize=${_vg_ubsan_off};-fno-sanitize-recover=undefined>"
    -fno-omit-frame-pointer)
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
  if(VG_SHARED_LIBS)
    add_library(${name} SHARED ${ARG_SOURCES})
  else()
    add_library(${name} STATIC ${ARG_SOURCES})
  endif()
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC vg_options ${ARG_DEPS})
endfunction()

# vg_target_paths(<target> <NAME> <path> [<NAME> <path> ...])
# Gives the code of <target> a macro NAME for each path, an expression of type const char*
# naming a file or folder of this checkout or build (generator expressions allowed). A path
# spelled out on the command line or in a header would differ between clones, and the compiler
# cache would then reuse nothing the target compiles in a clone in another folder. So the paths
# are compiled into one small generated file of the target, and the macros, in a header that
# every source of the target includes first, reach them by their symbol names only.
# A path that must be a string literal (pasted to another literal) stays a plain definition:
#   target_compile_definitions(<target> PRIVATE NAME="path")
function(vg_target_paths target)
  set(note "// Generated by vg_target_paths() in cmake/VigrantTargets.cmake.\n")
  # Clang gives a name declared in a block inside an anonymous namespace internal linkage and
  # then warns that it is never defined; its asm label still names the paths file's symbol.
  set(header "${note}#pragma once\n#ifdef __clang__\n")
  string(APPEND header "#pragma clang diagnostic ignored \"-Wundefined-internal\"\n#endif\n")
  set(source "${note}")
  set(definitions)
  set(args ${ARGN})
  while(args)
    list(POP_FRONT args name path)
    string(MAKE_C_IDENTIFIER "vg_path_${target}_${name}" symbol)
    # The asm label names the symbol whatever namespace the macro is expanded in; the local
    # name differs for each path, as block-scope declarations of one name are one entity.
    string(APPEND header "#define ${name} ([] { extern const char ${symbol}[] __asm__(\"${symbol}\"); "
           "return static_cast<const char*>(${symbol}); }())\n")
    string(APPEND source "extern \"C\" const char ${symbol}[] = \"${path}\";\n")
    list(APPEND definitions "${name}=\"${path}\"")
  endwhile()
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
    target_compile_definitions(${target} PRIVATE ${definitions})
    return()
  endif()
  set(base ${CMAKE_CURRENT_BINARY_DIR}/${target}_paths)
  file(GENERATE OUTPUT ${base}.h CONTENT "${header}")
  file(GENERATE OUTPUT ${base}.cpp CONTENT "${source}")
  target_sources(${target} PRIVATE ${base}.cpp)
  set_source_files_properties(${base}.cpp PROPERTIES
    GENERATED ON SKIP_UNITY_BUILD_INCLUSION ON SKIP_PRECOMPILE_HEADERS ON)
  # Only macro definitions: the precompiled header that follows still applies.
  target_compile_options(${target} PRIVATE "SHELL:-include ${base}.h")
endfunction()

# vg_add_gtest(<name> SOURCES ... [DEPS ...] [LABELS ...] [SHARDS <n>])
# One GoogleTest executable, run by ctest as <n> processes (<name>/0 … <name>/<n-1>), each
# running every n-th test case (GoogleTest's own sharding). A process costs the sanitizer
# runtime's start, Qt's start and the fonts before its first assertion; one process per case
# made those starts most of the suite's processor time. By default an executable gets a shard
# for every VG_CASES_PER_SHARD cases its sources declare; executables of slow cases (an
# in-process vg-cloud, a whole application) ask for more shards, so that no shard holds the
# run's wall time. Run single cases by hand with --gtest_filter.
#
# LABELS thread marks an executable whose tests exercise threads. They run in the sanitized build
# like every test, and scripts/test also builds the executables so marked in a small separate
# ThreadSanitizer build (VG_SANITIZE=thread, target vg_thread_tests) and runs `ctest -L thread`
# there. Keep such tests in a small executable of their own: that build compiles every source of
# the executable and of the libraries it links, and nothing else.
#
# LABELS coroutines marks an executable whose tests await the product's coroutines. scripts/test
# also builds the executables so marked with GCC and AddressSanitizer's allocator
# (VG_SANITIZE=allocator, target vg_coroutine_tests) and runs `ctest -L coroutines` there: GCC
# compiles coroutines differently from Clang (GCC 12 destroys a temporary made inside a co_await
# expression twice), and the application's release build may be made with either.
set(VG_CASES_PER_SHARD 40 CACHE STRING "Test cases per ctest process, unless an executable says")
function(vg_add_gtest name)
  cmake_parse_arguments(ARG "" "SHARDS" "SOURCES;DEPS;LABELS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE vg_test_support ${ARG_DEPS})
  if("thread" IN_LIST ARG_LABELS)
    set_property(GLOBAL APPEND PROPERTY VG_THREAD_TEST_TARGETS ${name})
  elseif(VG_SANITIZE STREQUAL "thread")
    return()  # the ThreadSanitizer build builds and runs only the thread tests
  endif()
  if("coroutines" IN_LIST ARG_LABELS)
    set_property(GLOBAL APPEND PROPERTY VG_COROUTINE_TEST_TARGETS ${name})
  elseif(VG_SANITIZE STREQUAL "allocator")
    return()  # the allocator-checked build builds and runs only the coroutine tests
  endif()
  set(shards ${ARG_SHARDS})
  if(NOT shards)
    _vg_count_test_cases(cases ${ARG_SOURCES})
    math(EXPR shards "(${cases} + ${VG_CASES_PER_SHARD} - 1) / ${VG_CASES_PER_SHARD}")
    if(shards LESS 1)
      set(shards 1)
    endif()
  endif()
  math(EXPR last "${shards} - 1")
  foreach(index RANGE ${last})
    set(test ${name}/${index})
    add_test(NAME ${test} COMMAND ${name})
    set_tests_properties(${test} PROPERTIES
      ENVIRONMENT "GTEST_TOTAL_SHARDS=${shards};GTEST_SHARD_INDEX=${index}")
    if(ARG_LABELS)
      set_tests_properties(${test} PROPERTIES LABELS "${ARG_LABELS}")
    endif()
  endforeach()
endfunction()

# _vg_count_test_cases(<out> <source> ...): how many TEST, TEST_F and TEST_P cases the sources
# declare (a value-parameterised suite counts once).
function(_vg_count_test_cases out)
  set(count 0)
  foreach(source ${ARGN})
    get_filename_component(path ${source} ABSOLUTE)
    if(EXISTS ${path} AND path MATCHES "_test\\.cpp$")
      file(STRINGS ${path} lines REGEX "^(TEST|TEST_F|TEST_P)\\(")
      list(LENGTH lines n)
      math(EXPR count "${count} + ${n}")
    endif()
  endforeach()
  set(${out} ${count} PARENT_SCOPE)
endfunction()

# vg_add_long_fuzz_test(<target> FILTER <gtest filter> ITERATIONS <n>)
# A long run of the fuzz tests of <target> matching FILTER, with VG_FUZZ_ITERATIONS=<n> cases
# each (the tests read it through support/fuzz_iterations.h; their own run is sized to take a
# few seconds). Labelled long_fuzz, which scripts/test leaves out unless asked for:
#   scripts/test build-test -L long_fuzz
function(vg_add_long_fuzz_test target)
  cmake_parse_arguments(ARG "" "FILTER;ITERATIONS" "" ${ARGN})
  if(VG_SANITIZE MATCHES "^(thread|allocator)$")
    return()
  endif()
  add_test(NAME ${target}.long_fuzz COMMAND ${target} --gtest_filter=${ARG_FILTER})
  set_tests_properties(${target}.long_fuzz PROPERTIES
    LABELS long_fuzz ENVIRONMENT VG_FUZZ_ITERATIONS=${ARG_ITERATIONS} TIMEOUT 3600)
endfunction()

# vg_finish_labelled_tests(): the target vg_thread_tests builds every executable marked
# LABELS thread, and vg_coroutine_tests every one marked LABELS coroutines; thread_tests.txt and
# coroutine_tests.txt in the build folder name them (empty when there are none), so that
# scripts/test knows whether the ThreadSanitizer and GCC builds are needed at all.
function(vg_finish_labelled_tests)
  foreach(kind thread coroutine)
    string(TOUPPER ${kind} property)
    get_property(targets GLOBAL PROPERTY VG_${property}_TEST_TARGETS)
    add_custom_target(vg_${kind}_tests)
    if(targets)
      add_dependencies(vg_${kind}_tests ${targets})
    endif()
    list(JOIN targets "\n" lines)
    file(CONFIGURE OUTPUT ${PROJECT_BINARY_DIR}/${kind}_tests.txt CONTENT "${lines}")
  endforeach()
endfunction()

# vg_add_subdirectories(): adds every subsystem folder that has a CMakeLists.txt,
# in layer order, so that subsystems can land independently. VG_SKIP_SUBSYSTEMS (a list)
# leaves folders out of a developer build while they are being written.
set(VG_SKIP_SUBSYSTEMS "" CACHE STRING "Subsystem folders to leave out of this build")
set(VG_SUBSYSTEMS core synthetic analysis l10n platform device account export labels mfg_services live widgets shell saving results live_views
    manufacturing calibration app host)
macro(vg_add_subdirectories)
  foreach(dir ${VG_SUBSYSTEMS} ${ARGN})
    if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/CMakeLists.txt AND NOT dir IN_LIST VG_SKIP_SUBSYSTEMS)
      add_subdirectory(${dir})
    endif()
  endforeach()
endmacro()

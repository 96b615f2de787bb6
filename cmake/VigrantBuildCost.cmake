# What keeps a fresh-clone build within the budget of a small CI machine:
#
#  - ccache through cmake/ccache_launcher: one cache for every clone on the machine, by default in
#    $HOME/.cache/vigrant-ccache (CCACHE_DIR in the environment wins); see that file.
#  - Unity builds: each target's sources are compiled in batches of VG_UNITY_BATCH_SIZE files, so
#    that headers are read and templates instantiated once per batch instead of once per file. The
#    files of one target therefore share a translation unit: names in anonymous namespaces or
#    declared static must differ between the files of a target. A file that cannot share one is
#    left out with set_source_files_properties(<file> PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON).
#  - Precompiled headers: the standard library, nlohmann json, Qt Core/Widgets and GoogleTest are
#    precompiled once per flavour (with or without Qt Core or Qt Widgets, with or without
#    GoogleTest) and reused by every target of that flavour. vg_finish_build_cost() picks each
#    target's flavour from what it links, so new targets need nothing. A file that must not see
#    the precompiled headers sets the SKIP_PRECOMPILE_HEADERS source property.
#  - Source paths in __FILE__ and debug information are written relative to the source root, so
#    that the unity batches (which include their files by absolute path) compile the same in every
#    clone and hit the shared cache. For the same reason code names the files and folders of a
#    checkout through vg_target_paths() (VigrantTargets.cmake), not through absolute paths on the
#    command line: with precompiled headers the cache counts every definition there.
#  - Each source whose header declares a Q_OBJECT or Q_GADGET includes the moc output of that
#    header at its end (#include "moc_<name>.cpp"). The moc code then compiles in the source's
#    unity batch, where the headers it needs are already read, instead of in a batch of every
#    moc output of the target (mocs_compilation.cpp), which read them all again: a translation
#    unit's headers cost some seconds even before any code of its own. A header without a
#    source of the same name still goes to mocs_compilation.cpp.
#  - moc runs through a launcher without the compiler's own include folders (_vg_moc_launcher).
#  - A folder's own add_compile_options() would part its targets from the precompiled headers
#    (GCC uses one only with the flags it was made with); give such options to vg_options.

option(VG_CCACHE "Compile through ccache when it is installed" ON)
option(VG_UNITY_BUILD "Compile each target's sources in batches" ON)
set(VG_UNITY_BATCH_SIZE 16 CACHE STRING "Source files per unity batch")
option(VG_PRECOMPILED_HEADERS "Precompile the heavy common headers" ON)

# GCC collects garbage as it compiles, which costs large unity batches about a seventh of their
# time; letting its heap grow to this many kilobytes before the first collection saves most of
# that for some hundred megabytes more per compiler. 0 keeps GCC's own setting.
set(VG_GCC_MIN_HEAP_KB 1048576 CACHE STRING "GCC's ggc-min-heapsize, or 0")
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND VG_GCC_MIN_HEAP_KB)
  add_compile_options(--param=ggc-min-expand=100 --param=ggc-min-heapsize=${VG_GCC_MIN_HEAP_KB})
endif()

find_program(VG_CCACHE_PROGRAM ccache)
mark_as_advanced(VG_CCACHE_PROGRAM)
if(VG_CCACHE AND VG_CCACHE_PROGRAM
   AND (NOT CMAKE_CXX_COMPILER_LAUNCHER OR CMAKE_CXX_COMPILER_LAUNCHER MATCHES "(^|/)ccache$"))
  set(CMAKE_CXX_COMPILER_LAUNCHER
      ${CMAKE_CURRENT_LIST_DIR}/ccache_launcher ${VG_CCACHE_PROGRAM} ${PROJECT_SOURCE_DIR})
endif()

# LLVM's linker, where it is installed, links the sanitized test executables in less than half
# the processor time of GNU ld (a quarter with Clang's objects). Cross builds keep their
# toolchain's own linker.
option(VG_LLD "Link with lld when it is installed" ON)
find_program(VG_LLD_PROGRAM ld.lld)
mark_as_advanced(VG_LLD_PROGRAM)
if(VG_LLD AND VG_LLD_PROGRAM AND CMAKE_CXX_COMPILER_ID MATCHES "^(GNU|Clang)$" AND NOT CMAKE_CROSSCOMPILING)
  add_link_options(-fuse-ld=lld)
endif()

if(VG_UNITY_BUILD)
  set(CMAKE_UNITY_BUILD ON)
  set(CMAKE_UNITY_BUILD_BATCH_SIZE ${VG_UNITY_BATCH_SIZE})
  # GCC warns when a type from an anonymous namespace is part of a type declared outside the
  # main file (meant for headers); in a batch every source is outside it, so a coroutine's frame
  # that holds a file-local awaiter would be reported. Builds without batches still warn.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    add_compile_options(-Wno-subobject-linkage)
  endif()
endif()

# The headers of each flavour. Only headers of installed packages: a project header in a
# precompiled header would rebuild every target whenever it changes.
set(VG_PCH_STANDARD
    <algorithm> <array> <chrono> <cmath> <cstddef> <cstdint> <functional> <limits> <map> <memory>
    <optional> <span> <sstream> <stdexcept> <string> <string_view> <utility> <vector>
    <nlohmann/json.hpp>)
set(VG_PCH_QT_CORE <QByteArray> <QCoreApplication> <QDateTime> <QList> <QObject> <QString>
    <QTimer> <QVariant>)
set(VG_PCH_QT_WIDGETS <QApplication> <QHBoxLayout> <QLabel> <QPainter> <QPushButton>
    <QVBoxLayout> <QWidget>)
set(VG_PCH_GTEST <gtest/gtest.h> <gmock/gmock.h>)

# _vg_targets_below(<dir> <out>): the build targets defined in <dir> and its subdirectories.
function(_vg_targets_below dir out)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub ${subdirs})
    _vg_targets_below(${sub} below)
    list(APPEND targets ${below})
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()

# _vg_pch_flavour(<target> <out>): base, qt_core or qt_widgets, with a test_ prefix for targets
# that link GoogleTest and a _pic suffix for shared libraries without Qt; empty when the target
# compiles no C++ of its own.
function(_vg_pch_flavour target out)
  set(${out} "" PARENT_SCOPE)
  get_target_property(type ${target} TYPE)
  if(NOT type MATCHES "^(EXECUTABLE|STATIC_LIBRARY|SHARED_LIBRARY|OBJECT_LIBRARY)$")
    return()
  endif()
  # Everything the target links, directly or through other targets.
  set(pending ${target})
  set(seen)
  while(pending)
    list(POP_FRONT pending item)
    if(item IN_LIST seen)
      continue()
    endif()
    # Imported targets of packages found in other folders are not visible here: their names
    # are enough.
    list(APPEND seen ${item})
    if(NOT TARGET ${item})
      continue()
    endif()
    get_target_property(links ${item} INTERFACE_LINK_LIBRARIES)
    get_target_property(imported ${item} IMPORTED)
    get_target_property(item_type ${item} TYPE)
    if(NOT imported AND NOT item_type STREQUAL "INTERFACE_LIBRARY")
      get_target_property(own ${item} LINK_LIBRARIES)
      list(APPEND links ${own})
    endif()
    foreach(link ${links})
      if(link MATCHES "^\\$<LINK_ONLY:([^>]+)>$")
        set(link ${CMAKE_MATCH_1})
      endif()
      if(NOT link MATCHES "^\\$<" AND NOT link MATCHES "-NOTFOUND$")
        list(APPEND pending ${link})
      endif()
    endforeach()
  endwhile()
  set(flavour base)
  if(Qt6::Widgets IN_LIST seen)
    set(flavour qt_widgets)
  elseif(seen MATCHES "(^|;)(Qt6|QCoro6)::")
    set(flavour qt_core)
  endif()
  if(GTest::gtest IN_LIST seen OR GTest::GTest IN_LIST seen)
    set(flavour test_${flavour})
  endif()
  # A shared library compiles position-independent code, which the executables of a flavour
  # without Qt do not (Qt makes every target that links it position-independent); it takes a
  # precompiled header made that way.
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "SHARED_LIBRARY" AND NOT flavour MATCHES "qt_")
    set(flavour ${flavour}_pic)
  endif()
  set(${out} ${flavour} PARENT_SCOPE)
endfunction()

# _vg_pch_host(<flavour> <out>): the target that compiles the precompiled header of <flavour>,
# created on first use. It links what the flavour's targets link, so that it is compiled with
# the same flags as they are (GCC uses a precompiled header only then).
function(_vg_pch_host flavour out)
  set(host vg_pch_${flavour})
  set(${out} ${host} PARENT_SCOPE)
  if(TARGET ${host})
    return()
  endif()
  set(source ${PROJECT_BINARY_DIR}/vg_pch/${host}.cpp)
  file(CONFIGURE OUTPUT ${source} CONTENT "// Hosts the precompiled headers of ${flavour} targets.\n")
  add_library(${host} OBJECT ${source})
  if(flavour MATCHES "^test_")
    set_target_properties(${host} PROPERTIES VG_TEST_CODE ON)
  endif()
  if(flavour MATCHES "_pic$")
    set_target_properties(${host} PROPERTIES POSITION_INDEPENDENT_CODE ON)
  endif()
  set(headers ${VG_PCH_STANDARD})
  target_link_libraries(${host} PRIVATE vg_options nlohmann_json::nlohmann_json)
  if(flavour MATCHES "qt_")
    find_package(Qt6 REQUIRED COMPONENTS Core)
    target_link_libraries(${host} PRIVATE Qt6::Core)
    list(APPEND headers ${VG_PCH_QT_CORE})
  endif()
  if(flavour MATCHES "qt_widgets")
    find_package(Qt6 REQUIRED COMPONENTS Widgets)
    target_link_libraries(${host} PRIVATE Qt6::Widgets)
    list(APPEND headers ${VG_PCH_QT_WIDGETS})
  endif()
  if(flavour MATCHES "^test_")
    find_package(GTest REQUIRED)
    target_link_libraries(${host} PRIVATE GTest::gtest GTest::gmock)
    list(APPEND headers ${VG_PCH_GTEST})
  endif()
  target_precompile_headers(${host} PRIVATE ${headers})
endfunction()

# _vg_moc_launcher(<out>): a script that runs moc without the include folders the compiler
# searches by itself (the standard library's, /usr/include), which AUTOMOC passes on. moc reads
# every header a header includes, as far as it finds them: through the standard library that is
# most of its time, yet no header of ours needs a declaration from there to be understood by
# moc, and the code it writes is the same. Empty where there is no moc to run.
function(_vg_moc_launcher out)
  set(${out} "" PARENT_SCOPE)
  if(NOT TARGET Qt6::moc OR CMAKE_HOST_WIN32 OR NOT CMAKE_CXX_IMPLICIT_INCLUDE_DIRECTORIES)
    return()
  endif()
  set(skipped)
  foreach(dir ${CMAKE_CXX_IMPLICIT_INCLUDE_DIRECTORIES})
    list(APPEND skipped "-I${dir}")
  endforeach()
  list(JOIN skipped "|" skipped)
  set(launcher ${CMAKE_BINARY_DIR}/moc_launcher)
  file(GENERATE OUTPUT ${launcher} CONTENT "#!/bin/sh
# Generated by _vg_moc_launcher() in cmake/VigrantBuildCost.cmake: moc without the compiler's
# own include folders.
for arg do
  shift
  case \"$arg\" in
    ${skipped}) ;;
    *) set -- \"$@\" \"$arg\" ;;
  esac
done
exec \"$<TARGET_FILE:Qt6::moc>\" \"$@\"
"
       FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                        WORLD_READ WORLD_EXECUTE)
  set(${out} ${launcher} PARENT_SCOPE)
endfunction()

# vg_finish_build_cost(): marks the tests' own code (the targets that link GoogleTest, and their
# precompiled headers) VG_TEST_CODE, which the sanitized build compiles without instrumentation
# (see VigrantTargets.cmake), gives every C++ target of the project the precompiled headers of
# its flavour, and runs every target's moc through the launcher above. Runs once, after every
# folder has been added.
function(vg_finish_build_cost)
  _vg_targets_below(${PROJECT_SOURCE_DIR} targets)
  _vg_moc_launcher(moc)
  foreach(target ${targets})
    get_target_property(automoc ${target} AUTOMOC)
    if(automoc AND moc)
      set_target_properties(${target} PROPERTIES AUTOMOC_EXECUTABLE ${moc})
    endif()
    if(target MATCHES "^vg_pch_")
      continue()
    endif()
    _vg_pch_flavour(${target} flavour)
    if(flavour MATCHES "^test_")
      set_target_properties(${target} PROPERTIES VG_TEST_CODE ON)
    else()
      # Marked by its folder (the benchmarks): compiled without the sanitizers, unlike the
      # precompiled headers of its flavour, which GCC would refuse for it.
      get_target_property(uninstrumented ${target} VG_TEST_CODE)
      if(uninstrumented AND VG_SANITIZE AND NOT VG_SANITIZE MATCHES "^(thread|allocator)$")
        continue()
      endif()
    endif()
    get_target_property(own_headers ${target} PRECOMPILE_HEADERS)
    get_target_property(reused ${target} PRECOMPILE_HEADERS_REUSE_FROM)
    if(NOT VG_PRECOMPILED_HEADERS OR own_headers OR reused OR NOT flavour)
      continue()
    endif()
    _vg_pch_host(${flavour} host)
    target_precompile_headers(${target} REUSE_FROM ${host})
  endforeach()
endfunction()

#!/bin/sh
# The pickers' search fields typed into on a real display: picker_search_bench on a virtual X
# display (Xvfb, through Qt's xcb platform), where each keystroke also pays for putting the
# window's new pixels on the display, which the offscreen platform leaves out.
#
# A developer's tool, not run by the tests. Measure a release build with the tests on (the
# benchmark signs in to vg-cloud in process through the tests' account rig), the README's road:
#   cmake -S . -B build-bench-tests -G Ninja -DCMAKE_BUILD_TYPE=Release
#   cmake --build build-bench-tests --target picker_search_bench
#   bench/picker_search_display.sh build-bench-tests [benchmark arguments ...]
# e.g. bench/picker_search_display.sh build-bench-tests --benchmark_filter=TagList
# The folder may be left out (build-bench-tests). scripts/run's build-release builds neither
# the tests nor the benchmarks.
#
# Google Benchmark's line "***WARNING*** Library was built as DEBUG. Timings may be
# affected.", is about Debian's build of the benchmark library itself (libbenchmark1debian is
# compiled without NDEBUG), not about picker_search_bench, which the build above compiles as
# Release; the library's own checks do not matter to the millisecond figures it reports.
#
# Needs Xvfb (Debian: xvfb). Starts its own server on a free display number (from :99 up) and
# stops it at the end; the counters are those of picker_search_bench (cpu_max_ms, …).
set -eu

# The folder, when the first argument is not one of the benchmark's own (--…).
build=build-bench-tests
if [ $# -gt 0 ] && [ "${1#--}" = "$1" ]; then
    build=$1
    shift
fi
bench="$build/bench/picker_search_bench"
if [ ! -x "$bench" ]; then
    echo "no $bench: build the target picker_search_bench in $build first" >&2
    exit 1
fi
command -v Xvfb >/dev/null || { echo "Xvfb is missing (apt-get install xvfb)" >&2; exit 1; }

display=99
while [ -e "/tmp/.X11-unix/X$display" ] || [ -e "/tmp/.X$display-lock" ]; do
    display=$((display + 1))
done
Xvfb ":$display" -screen 0 1920x1080x24 -nolisten tcp >/dev/null 2>&1 &
server=$!
trap 'kill "$server" 2>/dev/null || true' EXIT INT TERM
# The server is ready once its socket is there.
tries=0
while [ ! -e "/tmp/.X11-unix/X$display" ]; do
    tries=$((tries + 1))
    if [ "$tries" -gt 100 ]; then
        echo "Xvfb did not start on :$display" >&2
        exit 1
    fi
    sleep 0.1
done

DISPLAY=":$display" QT_QPA_PLATFORM=xcb "$bench" "$@"

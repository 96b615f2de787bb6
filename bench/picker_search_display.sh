#!/bin/sh
# The pickers' search fields typed into on a real display: picker_search_bench on a virtual X
# display (Xvfb, through Qt's xcb platform), where each keystroke also pays for putting the
# window's new pixels on the display, which the offscreen platform leaves out.
#
# A developer's tool, not run by the tests. Measure a release build:
#   cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DVG_SANITIZE=OFF \
#         -DVG_BUILD_BENCH=ON
#   cmake --build build-release --target picker_search_bench
#   bench/picker_search_display.sh [build-release] [benchmark arguments ...]
# e.g. bench/picker_search_display.sh build-release --benchmark_filter=FilterMetrics
#
# Needs Xvfb (Debian: xvfb). Starts its own server on a free display number (from :99 up) and
# stops it at the end; the counters are those of picker_search_bench (cpu_max_ms, …).
set -eu

build=${1:-build-release}
[ $# -gt 0 ] && shift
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

#!/bin/sh
# Builds the workstation's opening benchmark and the command line, then compares
# opening a large experiment in the window (offscreen) with "pexaro-cli info" on
# the same file. Tests are left out of this build: the benchmark needs none.
set -eu

src=$(cd "$(dirname "$0")/.." && pwd)
build=${PEXARO_BENCH_BUILD:-$src/build-bench}

cmake -S "$src" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DPEXARO_BUILD_TESTS=OFF >/dev/null
ninja -C "$build" -j"$(nproc)" bench_gui_open pexaro-cli pexaro_resources
"$build/bin/bench_gui_open" "$build/bin/pexaro-cli"

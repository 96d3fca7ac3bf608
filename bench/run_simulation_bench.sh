#!/bin/sh
# Builds and runs the simulation benchmark: the build of the demo's library with
# Free Pascal (goal: 1 s at most), and the stepping of that library against a bare
# loop calling its EVENT through dlsym (goal: at least 50 % of the bare loop's
# speed). Tests are left out of this build.
set -eu

src=$(cd "$(dirname "$0")/.." && pwd)
build=${PEXARO_BENCH_BUILD:-$src/build-bench}

cmake -S "$src" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DPEXARO_BUILD_TESTS=OFF >/dev/null
ninja -C "$build" -j1 bench_simulation
"$build/bin/bench_simulation"

#!/bin/sh
# Builds and runs the recording benchmark: 16 channels at 10 kHz drained and
# written as a run does, against fwrite of the same bytes (goal: under 10 % of one
# core), then a 10-minute recorded session to see memory stay flat.
# Tests are left out of this build.
set -eu

src=$(cd "$(dirname "$0")/.." && pwd)
build=${PEXARO_BENCH_BUILD:-$src/build-bench}

cmake -S "$src" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DPEXARO_BUILD_TESTS=OFF >/dev/null
ninja -C "$build" -j1 bench_execution
"$build/bin/bench_execution"

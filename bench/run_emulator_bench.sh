#!/bin/sh
# Builds and runs the virtual ADwin benchmark: the demo's trial types at FEG 10 kHz
# for 60 s of virtual time each (goal: 100 times faster than real time at least),
# and the interpreter's dispatch against a bare C++ loop doing the same arithmetic
# (goal: 3 times slower at most). Tests are left out of this build.
set -eu

src=$(cd "$(dirname "$0")/.." && pwd)
build=${PEXARO_BENCH_BUILD:-$src/build-bench}

cmake -S "$src" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DPEXARO_BUILD_TESTS=OFF >/dev/null
ninja -C "$build" -j1 bench_emulator
"$build/bin/bench_emulator"

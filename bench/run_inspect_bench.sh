#!/bin/sh
# Builds the inspection benchmark, then compares loading and plotting a recorded
# file of ten million samples with a bare fread of it (time and peak memory).
# Tests are left out of this build: the benchmark needs none.
set -eu

src=$(cd "$(dirname "$0")/.." && pwd)
build=${PEXARO_BENCH_BUILD:-$src/build-bench}

cmake -S "$src" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DPEXARO_BUILD_TESTS=OFF >/dev/null
ninja -C "$build" -j"$(nproc)" bench_inspect
"$build/bin/bench_inspect"

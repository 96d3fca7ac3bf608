#!/bin/sh
# Builds the inspection benchmark, then compares loading and plotting a recorded
# file of ten million samples with a bare fread of it (time and peak memory).
# Tests are left out of this build: the benchmark needs none.
set -eu

. "$(dirname "$0")/build_bench.sh"

build_bench bench_inspect
"$build/bin/bench_inspect"

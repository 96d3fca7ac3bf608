#!/bin/sh
# Builds and runs the spectrum and export benchmark: the spectrum of 10^6 and 2^20
# points against a bare FFTW float plan (goal: 1.5 times at most, relative error
# 1e-5 at most against double precision), the analysis file of SIZE_MB (first
# argument, 1024 by default) of recordings against cp followed by sync (goal: half its throughput
# at least), the text export against a fprintf loop (goal: twice its time at most).
# Tests are left out of this build.
set -eu

. "$(dirname "$0")/build_bench.sh"

build_bench bench_analysis
"$build/bin/bench_analysis" "$@"

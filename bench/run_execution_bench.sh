#!/bin/sh
# Builds and runs the recording benchmark: 16 channels at 10 kHz drained and
# written as a run does, against fwrite of the same bytes (goal: under 10 % of one
# core), then a 10-minute recorded session to see memory stay flat.
# Tests are left out of this build.
set -eu

. "$(dirname "$0")/build_bench.sh"

build_bench bench_execution
"$build/bin/bench_execution"

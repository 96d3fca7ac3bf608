#!/bin/sh
# Builds and runs the virtual ADwin benchmark: the demo's trial types at FEG 10 kHz
# for 60 s of virtual time each (goal: 100 times faster than real time at least),
# and the interpreter's dispatch against a bare C++ loop doing the same arithmetic
# (goal: 3 times slower at most). Tests are left out of this build.
set -eu

. "$(dirname "$0")/build_bench.sh"

build_bench bench_emulator
"$build/bin/bench_emulator"

#!/bin/sh
# Builds and runs the simulation benchmark: the build of the demo's library with
# Free Pascal (goal: 1 s at most), and the stepping of that library against a bare
# loop calling its EVENT through dlsym (goal: at least 50 % of the bare loop's
# speed). Tests are left out of this build.
set -eu

. "$(dirname "$0")/build_bench.sh"
build_bench bench_simulation
"$build/bin/bench_simulation"

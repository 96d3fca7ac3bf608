#!/bin/sh
# Builds and runs the simulation page's benchmark: the demo's trial type stepped
# by the page with 4 plotted channels (offscreen), against the headless stepping
# of the same library in the same run (goal: at least 20 % of its rate). Tests
# are left out of this build.
set -eu

. "$(dirname "$0")/build_bench.sh"

build_bench bench_simulation_page
"$build/bin/bench_simulation_page"

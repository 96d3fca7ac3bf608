#!/bin/sh
# Builds the workstation's opening benchmark and the command line, then compares
# opening a large experiment in the window (offscreen) with "pexaro-cli info" on
# the same file. Tests are left out of this build: the benchmark needs none.
set -eu

. "$(dirname "$0")/build_bench.sh"

build_bench bench_gui_open pexaro-cli pexaro_resources
"$build/bin/bench_gui_open" "$build/bin/pexaro-cli"

#!/bin/sh
# The full differential check: every trial type built from the shipped functions,
# and the demo's trial types, run both as their real-time program on the virtual
# ADwin and as their simulation library, must record the same channels (same number
# of samples, within one converter step). The demo runs on a copy, with Force held
# small: Perturbation waits inside its events for Force to fall below 0.5 N, which
# the simulation's wait does not do (a simulated step cannot wait for time to pass).
set -eu
cd "$(dirname "$0")/.."
./scripts/build.sh test_core_simulation pexaro-cli pexaro_execute pexaro_functions
BUILD_DIR=${PEXARO_BUILD_DIR:-build}

PEXARO_FULL_DIFFERENTIAL=1 "$BUILD_DIR/bin/test_core_simulation" --gtest_filter='DifferentialCheck.*'

WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
cp -r examples/demo/. "$WORK/"
printf '[EntreeAnalogique1]\nSource=Sinus\nFrequence=1\nAmplitude=0,08\n' > "$WORK/BancVirtuel.ini"
status=0
for st in Repos Perturbation; do
    "$BUILD_DIR/bin/pexaro-cli" --config "$WORK/config" simulate "$WORK/demo.dcm" --st "$st" --compare || status=1
done
exit $status

#!/bin/sh
# Installs what is needed, builds, and runs Pexaro on the bundled demo experiment.
set -eu
cd "$(dirname "$0")/.."
./scripts/setup.sh
./scripts/build.sh
BUILD_DIR=${PEXARO_BUILD_DIR:-build}
DEMO=examples/demo/demo.dcm
RESULTS="$BUILD_DIR/demo-results"
mkdir -p "$RESULTS"
# The demo keeps its own settings, so that it never changes the user's.
export PEXARO_CONFIG_DIR="$PWD/$BUILD_DIR/demo-config"

"$BUILD_DIR/bin/pexaro-cli" info "$DEMO" | tee "$RESULTS/info.txt"
"$BUILD_DIR/bin/pexaro-cli" check "$DEMO" 2>&1 | tee "$RESULTS/check.txt"
echo
echo "Results of the demo run: $PWD/$RESULTS (info.txt, check.txt)"

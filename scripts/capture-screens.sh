#!/bin/sh
# Starts the workstation on the demo experiment under a virtual display and writes
# a PNG of every page, of the help and of the configuration dialog, for review.
# Usage: scripts/capture-screens.sh [output directory]   (default build/screens)
set -eu
cd "$(dirname "$0")/.."
BUILD_DIR=${PEXARO_BUILD_DIR:-build}
OUT=${1:-$BUILD_DIR/screens}
./scripts/build.sh >/dev/null
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
cp -r examples/demo/* "$WORK/"
mkdir -p "$OUT"
xvfb-run -a -s "-screen 0 1280x800x24" \
    "$BUILD_DIR/bin/pexaro" --config "$WORK/config" --capture "$OUT" "$WORK/demo.dcm"
echo "Screens written to $OUT"

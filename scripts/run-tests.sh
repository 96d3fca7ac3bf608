#!/bin/sh
# Installs what is needed, builds, and runs every test; then builds the core,
# the command line and the compiler again with AddressSanitizer and
# UndefinedBehaviorSanitizer (preset asan, in build-asan/) and runs their tests
# there. PEXARO_SKIP_SANITIZERS=1 leaves the second part out.
set -eu
cd "$(dirname "$0")/.."
# For the sanitizer build too, as scripts/build.sh does for its own.
CCACHE_BASEDIR=$(pwd)
export CCACHE_BASEDIR
./scripts/setup.sh
./scripts/build.sh
BUILD_DIR=${PEXARO_BUILD_DIR:-build}
# Widget tests run without a display.
export QT_QPA_PLATFORM=offscreen
ctest --test-dir "$BUILD_DIR" --output-on-failure -j"$(nproc)"

if [ "${PEXARO_SKIP_SANITIZERS:-0}" != 1 ]; then
    [ -f build-asan/build.ninja ] || cmake --preset asan
    cmake --build --preset asan
    ctest --preset asan -j"$(nproc)"
fi

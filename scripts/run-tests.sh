#!/bin/sh
# Installs what is needed, builds, and runs every test; then builds the core,
# the command line and the compiler again with AddressSanitizer and
# UndefinedBehaviorSanitizer (preset asan, in build-asan/) and runs their tests
# there; last, runs every fuzz target for a minute (scripts/fuzz.sh), so that a
# reader that a mutated file can crash stops the run. PEXARO_SKIP_SANITIZERS=1
# leaves the second part out, PEXARO_SKIP_FUZZ=1 the third;
# PEXARO_FUZZ_SECONDS sets the minute.
set -eu
cd "$(dirname "$0")/.."
# For the sanitizer build too, as scripts/build.sh does for its own.
CCACHE_BASEDIR=$(pwd)
CCACHE_NOHASHDIR=1
export CCACHE_BASEDIR CCACHE_NOHASHDIR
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

if [ "${PEXARO_SKIP_FUZZ:-0}" != 1 ]; then
    ./scripts/fuzz.sh "${PEXARO_FUZZ_SECONDS:-60}"
fi

#!/bin/sh
# Configures (once) and builds Pexaro in build/ with Ninja; ccache is used when present.
set -eu
cd "$(dirname "$0")/.."
# Paths below the checkout are hashed relative to it, so a fresh clone elsewhere
# finds what ccache kept from another.
CCACHE_BASEDIR=${CCACHE_BASEDIR:-$(pwd)}
export CCACHE_BASEDIR
BUILD_DIR=${PEXARO_BUILD_DIR:-build}
if [ ! -f "$BUILD_DIR/build.ninja" ]; then
    cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
fi
cmake --build "$BUILD_DIR" -- -j"$(nproc)"

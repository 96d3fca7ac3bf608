#!/bin/sh
# Configures (once) and builds Pexaro in build/ with Ninja; ccache is used when present.
# Targets given as arguments are built alone (all of them by default).
set -eu
cd "$(dirname "$0")/.."
# Paths below the checkout are hashed relative to it, and the build directory is
# left out of the hash (debug builds would otherwise put it in), so a fresh clone
# elsewhere finds what ccache kept from another.
CCACHE_BASEDIR=${CCACHE_BASEDIR:-$(pwd)}
CCACHE_NOHASHDIR=${CCACHE_NOHASHDIR:-1}
export CCACHE_BASEDIR CCACHE_NOHASHDIR
BUILD_DIR=${PEXARO_BUILD_DIR:-build}
if [ ! -f "$BUILD_DIR/build.ninja" ]; then
    cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
fi
cmake --build "$BUILD_DIR" -- -j"$(nproc)" "$@"

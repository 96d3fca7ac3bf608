# Sourced by the bench/run_*_bench.sh scripts: sets `src` (the sources) and
# `build` (PEXARO_BENCH_BUILD, or build-bench beside the sources), and
# build_bench TARGET... configures a Release tree without the tests and builds
# the given targets in it.

src=$(cd "$(dirname "$0")/.." && pwd)
build=${PEXARO_BENCH_BUILD:-$src/build-bench}

build_bench() {
    cmake -S "$src" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DPEXARO_BUILD_TESTS=OFF >/dev/null
    ninja -C "$build" -j"$(nproc)" "$@"
}

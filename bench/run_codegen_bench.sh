#!/bin/sh
# Builds and runs the ADbasic generation benchmark, then prints the ratio of a
# trial type's generation to the plain write of the same file, and the growth from
# scale 1 to scale 2. Extra arguments go to the benchmark.
# Tests are left out of this build: the benchmark needs none of them.
set -eu

src=$(cd "$(dirname "$0")/.." && pwd)
build=${PEXARO_BENCH_BUILD:-$src/build-bench}
json=$build/codegen_bench.json

cmake -S "$src" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DPEXARO_BUILD_TESTS=OFF >/dev/null
ninja -C "$build" -j1 bench_codegen
"$build/bin/bench_codegen" --benchmark_out="$json" --benchmark_out_format=json "$@"

python3 - "$json" <<'PY'
import json, sys

median, counters = {}, {}
for b in json.load(open(sys.argv[1]))["benchmarks"]:
    if b.get("aggregate_name", "median") == "median":
        name, scale = b["run_name"].split("/")[:2]
        median[(name, int(scale))] = b["real_time"]  # ms
        counters[int(scale)] = (b.get("lines", 0), b.get("file_bytes", 0))


def verdict(value, low, high):
    return "ok" if low <= value <= high else "AU-DELÀ"


print()
print("%7s %9s %11s %14s %14s %12s %13s" % ("échelle", "lignes", "octets", "génération (ms)", "lignes (ms)",
                                             "écriture (ms)", "géné./écrit."))
for scale in (1, 2):
    g, l, w = (median[(n, scale)] for n in ("BM_Generate", "BM_GenerateLines", "BM_Write"))
    lines, size = counters[scale]
    print("%7d %9.0f %11.0f %14.2f %14.2f %12.2f %8.2f %-8s" % (scale, lines, size, g, l, w, g / w,
                                                                 verdict(g / w, 0, 5.0)))
print()
print("croissance échelle 2 / échelle 1 (cible 2 ± 20 %)")
for name in ("BM_Generate", "BM_GenerateLines", "BM_Write"):
    growth = median[(name, 2)] / median[(name, 1)]
    # The write is the yardstick: its flush costs the same at both sizes.
    judged = verdict(growth, 1.6, 2.4) if name != "BM_Write" else "(référence)"
    print("  %-18s %6.2f  %s" % (name, growth, judged))
PY

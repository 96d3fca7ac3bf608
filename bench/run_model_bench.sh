#!/bin/sh
# Builds and runs the document model benchmark, then prints the typed/raw ratios
# and the growth from scale 1 to scale 2. Extra arguments go to the benchmark.
# Tests are left out of this build: the benchmark needs none of them.
# Each iteration closes a document of tens of megabytes and opens the next. By
# default glibc gives that memory back to the kernel at every close, and the next
# load faults every page in again: a real open pays those faults too, once, in
# a fresh process or after a larger document was closed, and they cost about as
# much as the parsing itself. The run keeps freed memory for both the typed and
# the raw side, so that the ratios and the growth measure the model's own work
# and not the kernel's; the page faults per iteration are printed beside them.
# Set GLIBC_TUNABLES to an empty value to measure with the faults included.
set -eu
export GLIBC_TUNABLES=${GLIBC_TUNABLES-glibc.malloc.trim_threshold=4294967295}

. "$(dirname "$0")/build_bench.sh"
json=$build/model_bench.json

build_bench bench_model
"$build/bin/bench_model" --benchmark_out="$json" --benchmark_out_format=json "$@"

python3 - "$json" <<'EOF'
import json, sys

median, faults = {}, {}
for b in json.load(open(sys.argv[1]))["benchmarks"]:
    if b.get("aggregate_name", "median") == "median":
        name, scale = b["run_name"].split("/")[:2]
        median[(name, int(scale))] = b["real_time"]  # ms
        faults[(name, int(scale))] = b.get("page_faults", 0)


def verdict(value, limit):
    return "ok" if value <= limit else "AU-DELÀ"


print()
print("%-20s %7s %10s %10s %9s            %s" % ("", "échelle", "typé (ms)", "brut (ms)", "typé/brut",
                                                 "défauts de page/itération typé, brut"))
for what, typed, raw in (("ouverture+parcours", "BM_TypedOpenTraverse", "BM_RawOpenTraverse"),
                         ("enregistrement", "BM_TypedSave", "BM_RawSave")):
    for scale in (1, 2):
        t, r = median[(typed, scale)], median[(raw, scale)]
        print("%-20s %7d %10.1f %10.1f %9.2f %-8s   %8.0f, %.0f" % (
            what, scale, t, r, t / r, verdict(t / r, 2.0), faults[(typed, scale)], faults[(raw, scale)]))
print()
print("croissance échelle 2 / échelle 1 (cible 2 ± 20 %)")
for name in ("BM_TypedOpenTraverse", "BM_RawOpenTraverse", "BM_TypedSave", "BM_RawSave"):
    g = median[(name, 2)] / median[(name, 1)]
    print("  %-22s %6.2f  %s" % (name, g, verdict(g, 2.4)))
EOF

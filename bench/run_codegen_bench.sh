#!/bin/sh
# Builds and runs the ADbasic generation benchmark, then prints, for both families
# and every scale, the CPU time of generation against the plain write of the same
# bytes, and the growth of each from one scale to the next next to the growth of
# the bytes. Repetitions are interleaved at random so that a busy moment of the
# machine falls on both sides alike. Extra arguments go to the benchmark.
# Tests are left out of this build: the benchmark needs none of them.
set -eu

. "$(dirname "$0")/build_bench.sh"
json=$build/codegen_bench.json

build_bench bench_codegen
"$build/bin/bench_codegen" --benchmark_enable_random_interleaving=true \
    --benchmark_out="$json" --benchmark_out_format=json "$@"

python3 - "$json" <<'PY'
import json, sys

cpu, wall, size = {}, {}, {}
for b in json.load(open(sys.argv[1]))["benchmarks"]:
    if b.get("aggregate_name", "median") == "median":
        name, scale = b["run_name"].split("/")[:2]
        cpu[(name, int(scale))] = b["cpu_time"]  # ms
        wall[(name, int(scale))] = b["real_time"]
        size[(name, int(scale))] = b.get("file_bytes", 0)
scales = sorted({s for (_, s) in cpu})


def verdict(ok):
    return "ok" if ok else "AU-DELÀ"


for title, gen, write in (("Une grande séquence type", "BM_Generate", "BM_Write"),
                          ("Document entier (25 séquences types par échelle)", "BM_GenerateAll", "BM_WriteAll")):
    print()
    print(title + " (temps CPU ; temps réel entre parenthèses)")
    print("%8s %12s %22s %22s %12s" % ("échelle", "octets", "génération (ms)", "écriture (ms)", "géné./écrit."))
    for s in scales:
        if (gen, s) not in cpu:
            continue
        g, w = cpu[(gen, s)], cpu[(write, s)]
        print("%8d %12.0f %12.2f (%7.2f) %12.2f (%7.2f) %8.2f %s" % (
            s, size[(gen, s)], g, wall[(gen, s)], w, wall[(write, s)], g / w, verdict(g / w <= 5.0)))
    print("  croissance d'une échelle à la suivante (linéaire : celle des octets, ± 20 %)")
    for a, b in zip(scales, scales[1:]):
        if (gen, b) not in cpu:
            continue
        ideal = size[(gen, b)] / size[(gen, a)]
        g = cpu[(gen, b)] / cpu[(gen, a)]
        w = cpu[(write, b)] / cpu[(write, a)]
        print("    %d -> %d : génération %5.2f %-8s écriture %5.2f (attendu %.1f)" % (
            a, b, g, verdict(abs(g / ideal - 1) <= 0.2), w, ideal))
PY

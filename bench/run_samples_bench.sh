#!/bin/sh
# Builds and runs the recorded samples benchmark, for information (no verdict):
# appending 10 million samples to the store (one at a time and by blocks of 4096)
# against std::vector<float>::push_back, and an envelope of 2000 buckets from the
# store's summaries against a brute-force min/max over the vector, over all the
# samples and over a zoomed range of 1 million. Prints the medians side by side:
# CPU time first (the fairer figure on a shared machine), then real time, and the
# memory each side holds for the 10 million samples.
# Extra arguments go to the benchmark. Tests are left out of this build.
set -eu

. "$(dirname "$0")/build_bench.sh"
json=$build/samples_bench.json

build_bench bench_samples
"$build/bin/bench_samples" --benchmark_out="$json" --benchmark_out_format=json "$@"

python3 - "$json" <<'PY'
import json, sys

median = {}
for b in json.load(open(sys.argv[1]))["benchmarks"]:
    if b.get("aggregate_name", "median") == "median":
        median[b["run_name"].split("/")[0]] = b


def line(what, store, yardstick):
    s, y = median.get(store), median.get(yardstick)
    if s is None or y is None:
        return
    print("%-30s %9.3f %9.3f %9.2f  %9.3f %9.3f   %7.1f %7.1f" % (
        what, s["cpu_time"], y["cpu_time"], s["cpu_time"] / y["cpu_time"], s["real_time"], y["real_time"],
        s.get("mem_bytes", 0) / 2**20, y.get("mem_bytes", 0) / 2**20))


print()
print("%-30s %9s %9s %9s  %9s %9s   %7s %7s" % ("", "magasin", "vector", "mag./vec.", "magasin", "vector",
                                               "Mio mag", "Mio vec"))
print("%-30s %9s %9s %9s  %9s %9s" % ("", "CPU (ms)", "CPU (ms)", "CPU", "réel (ms)", "réel (ms)"))
line("ajout 10 M, un à un", "BM_StoreAppendOne", "BM_VectorPushBack")
line("ajout 10 M, blocs de 4096", "BM_StoreAppendBlock", "BM_VectorPushBack")
line("enveloppe 2000 de 10 M", "BM_StoreEnvelopeAll", "BM_VectorEnvelopeAll")
line("enveloppe 2000 de 1 M (zoom)", "BM_StoreEnvelopeZoom", "BM_VectorEnvelopeZoom")
print("(pour information : pas de seuil)")
PY

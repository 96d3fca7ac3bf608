#!/bin/sh
# Builds and runs the organisation benchmark on a generated cohort of 500 subjects
# x 20 sessions x 200 trials, then prints, for each operation, the organisation
# core against bare pugixml doing the same reads and writes, and the ratio (goal:
# 3 at most for opening + one distribution + the walk of every subject's trials).
# As in run_model_bench.sh, freed memory is kept between iterations so that both
# sides measure their own work rather than the kernel's page faults (set
# GLIBC_TUNABLES to an empty value to include them). Extra arguments go to the
# benchmark. Tests are left out of this build: the benchmark needs none of them.
set -eu
export GLIBC_TUNABLES=${GLIBC_TUNABLES-glibc.malloc.trim_threshold=4294967295}

. "$(dirname "$0")/build_bench.sh"
json=$build/organisation_bench.json

build_bench bench_organisation
"$build/bin/bench_organisation" --benchmark_out="$json" --benchmark_out_format=json "$@"

python3 - "$json" <<'PY'
import json, sys

median = {}
for b in json.load(open(sys.argv[1]))["benchmarks"]:
    if b.get("aggregate_name", "median") == "median":
        median[b["run_name"].split("/")[0]] = b["real_time"]  # ms


def verdict(ratio, limit):
    return "ok" if ratio <= limit else "AU-DELÀ"


print()
print("%-44s %12s %12s %8s" % ("500 sujets x 20 sessions x 200 essais", "cœur (ms)", "pugixml (ms)", "rapport"))
for what, name, limit in (("ouverture + répartition + parcours", "OpenDistributeWalk", 3.0),
                          ("parcours (avancement de chaque sujet)", "Walk", 3.0),
                          ("répartition d'une session de 200 essais", "Distribute", None),
                          ("plan appliqué aux 500 sujets", "ApplyPlanToAll", None)):
    t, r = median.get("BM_Typed" + name), median.get("BM_Raw" + name)
    if t is None or r is None:
        continue
    note = verdict(t / r, limit) if limit else "(pour information)"
    print("%-44s %12.3f %12.3f %8.2f %s" % (what, t, r, t / r, note))
PY

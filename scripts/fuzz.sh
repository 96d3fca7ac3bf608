#!/bin/sh
# Builds the fuzz targets (clang, libFuzzer, ASan and UBSan) in build-fuzz/ and
# runs each for SECONDS (default 60), one after the other. Fails when a target
# crashes, leaks, runs past its time limit or runs out of memory; the input that
# did it is copied to tests/data/fuzz/<target>/regressions/, where the tests of
# every build (tests/fuzz/) replay it.
# Usage: scripts/fuzz.sh [SECONDS] [TARGET...]
#   targets: document ini exchange expansion generation adbasic process_image organisation stimuli
set -eu
cd "$(dirname "$0")/.."
SECONDS_PER_TARGET=${1:-60}
[ $# -gt 0 ] && shift
TARGETS=${*:-"document ini exchange expansion generation adbasic process_image organisation stimuli"}
BUILD_DIR=build-fuzz
DATA=tests/data/fuzz

[ -f "$BUILD_DIR/build.ninja" ] || cmake --preset fuzz
cmake --build --preset fuzz

# Largest input per target: a few times the largest seed, so that mutations can
# grow a document without the run drowning in huge inputs. The compiler is the
# exception: its cost follows the program's length, and at 16 KB it ran half as
# many programs as at 4 KB for barely more coverage; the long programs have tests
# of their own.
max_len() {
    case "$1" in
        document|generation|process_image) echo 32768 ;;
        adbasic) echo 4096 ;;
        *) echo 8192 ;;
    esac
}

# The readers take files and the writers sync them: in memory that costs
# nothing, on a disk it would cost most of each run. A target that crashes
# leaves its scratch files, so they all go in one directory removed at the end.
SCRATCH_PARENT=/tmp
if [ -d /dev/shm ] && [ -w /dev/shm ]; then SCRATCH_PARENT=/dev/shm; fi
TMPDIR=$(mktemp -d "$SCRATCH_PARENT/pexaro-fuzz.XXXXXX")
export TMPDIR
trap 'rm -rf "$TMPDIR"' EXIT
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1:symbolize=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
failed=""
summary=""
for t in $TARGETS; do
    corpus="$BUILD_DIR/corpus/$t"
    artifacts="$BUILD_DIR/artifacts/$t/"
    log="$BUILD_DIR/logs/$t.log"
    mkdir -p "$corpus" "$artifacts" "$(dirname "$log")"
    rm -f "$artifacts"crash-* "$artifacts"leak-* "$artifacts"timeout-* "$artifacts"oom-*
    echo "== $t : $SECONDS_PER_TARGET s"
    status=0
    # The regressions are not fed in: one not mended yet would stop every run at
    # its start. The replay tests check them.
    "$BUILD_DIR/fuzz/fuzz_$t" "$corpus" "$DATA/$t/seeds" \
        -dict="$DATA/$t/$t.dict" -max_len="$(max_len "$t")" \
        -rss_limit_mb=2048 -timeout=10 -max_total_time="$SECONDS_PER_TARGET" \
        -artifact_prefix="$artifacts" -print_final_stats=1 >"$log" 2>&1 || status=$?
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
    speed=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -n 1)
    summary="$summary$(printf '%-14s %12s exécutions %8s exéc./s' "$t" "${runs:-?}" "${speed:-?}")
"
    found=$(ls "$artifacts" 2>/dev/null | grep -E '^(crash|leak|timeout|oom)-' || true)
    if [ "$status" -ne 0 ] || [ -n "$found" ]; then
        failed="$failed $t"
        echo "   ÉCHEC (code $status), journal : $log"
        grep -E '^(==[0-9]+==ERROR|SUMMARY|.*runtime error)' "$log" | head -n 5 || true
        [ -n "$found" ] || tail -n 3 "$log"
        mkdir -p "$DATA/$t/regressions"
        for f in $found; do
            cp "$artifacts$f" "$DATA/$t/regressions/$f"
            echo "   reproducteur : $DATA/$t/regressions/$f"
        done
    fi
done

echo
printf '%s' "$summary"
if [ -n "$failed" ]; then
    echo "Cibles en échec :$failed"
    exit 1
fi
echo "Aucune erreur trouvée."

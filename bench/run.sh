#!/usr/bin/env bash
# Every bench in one go, and one table of their figures with ratios against each one's
# baseline: start-up, memory, idle CPU, hand-off and frame rate against the floor program
# (bench_compare), the hand-off in one process against a direct load (bench_handoff), and the
# cache cleaner's walk against the engine's bulk clear (bench_cache_clean).
#
#   sudo bench/run.sh                       # 5 rounds, 30 s idle windows
#   ROUNDS=3 IDLE=10 bench/run.sh           # a quicker look
#   bench/run.sh --no-chromium              # extra arguments go to bench_compare
#   HANDOFF=0 bench/run.sh                  # leave out the in-process hand-off bench
#   CLEAN=0 bench/run.sh                    # leave out the cache cleaner's bench
#   WATCH=0 bench/run.sh                    # leave out the main-loop watch
#
# Each bench's own output (its tables round by round) is kept in a folder under the build
# directory, named at the end. Everything runs in the room bench/enter-sandbox.sh makes: a
# network namespace with only loopback, a private X server, throwaway home and XDG folders.
# The build directory is ./build, or $BUILD_DIR.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${BUILD_DIR:-$root/build}

if [ "${TARVESSA_BENCH_INSIDE:-}" != 1 ]; then
    if [ ! -f "$build/build.ninja" ] && [ ! -f "$build/Makefile" ]; then
        cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
    fi
    cmake --build "$build" --target bench_compare bench_floor tarvessa-devhost bench_handoff \
        bench_cache_clean tarvessa_loopwatch
    command -v chromium >/dev/null ||
        echo "note: Chromium is not installed (apt-get install chromium); it is left out."
    out="$build/bench-results/$(date -u +%Y%m%d-%H%M%S)"
    mkdir -p "$out"
    exec env BUILD_DIR="$build" TARVESSA_BENCH_OUT="$out" "$root/bench/enter-sandbox.sh" "$0" "$@"
fi

# Inside the room, under the X server.
out=$TARVESSA_BENCH_OUT
rounds=${ROUNDS:-5}
summary="$out/summary.tsv"
: >"$summary"
started=$(date +%s)
watch=()
[ "${WATCH:-1}" != 0 ] && watch=(--watch)

# A bench that fails shows what it said and stops the run.
run() {
    local name=$1
    shift
    "$@" >"$out/$name.txt" 2>"$out/$name.err" || {
        cat "$out/$name.txt" "$out/$name.err" >&2
        echo "bench: $name failed" >&2
        exit 1
    }
}

run compare "$build/bench/bench_compare" --rounds "$rounds" --idle "${IDLE:-30}" \
    "${watch[@]}" --summary "$summary" "$@"
if [ "${HANDOFF:-1}" != 0 ]; then
    run handoff "$build/bench/bench_handoff" --rounds "$((rounds * 4))" --summary "$summary"
fi
if [ "${CLEAN:-1}" != 0 ]; then
    run clean "$build/bench/bench_cache_clean" --rounds "$rounds" --summary "$summary"
fi

echo
echo "| measure | program | figure, median (min–max) | baseline | baseline's figure | ratio of medians (round by round) |"
echo "|---|---|---|---|---|---|"
awk -F'\t' '{ printf "| %s | %s | %s | %s | %s | %s |\n", $1, $2, $3, $4, $5, $6 }' "$summary"
echo
grep -h '^At the start\|^Chromium' "$out/compare.txt" || true
echo "At the end: $(cut -d' ' -f1-3 /proc/loadavg) (load average); $(($(date +%s) - started)) s"
echo "Each bench's own tables: $out"

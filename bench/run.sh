#!/usr/bin/env bash
# Builds the benchmarks and runs them under a private X server, with a throwaway home and XDG
# folders so nothing lands in the real profile.
#
#   bench/run.sh                 # build dir: ./build (or $BUILD_DIR)
#   HANDOFF_ROUNDS=11 STARTUP_RUNS=7 CACHE_ROUNDS=7 bench/run.sh
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${BUILD_DIR:-$root/build}

cmake --build "$build" --target bench_handoff bench_startup bench_cache_clean

tmp=$(mktemp -d /tmp/tarvessa-bench-run.XXXXXX)
trap 'rm -rf "$tmp"' EXIT
mkdir -p "$tmp/config" "$tmp/cache" "$tmp/data" "$tmp/runtime"
chmod 700 "$tmp/runtime"
export HOME=$tmp XDG_CONFIG_HOME=$tmp/config XDG_CACHE_HOME=$tmp/cache XDG_DATA_HOME=$tmp/data
export XDG_RUNTIME_DIR=$tmp/runtime
# Pages come from the loopback server only; no proxy from the environment gets a say.
export no_proxy='*' http_proxy= https_proxy=

xvfb=(xvfb-run -a -s "-screen 0 1920x1080x24")
status=0
"${xvfb[@]}" "$build/bench/bench_handoff" --rounds "${HANDOFF_ROUNDS:-7}" |
    tee "$tmp/handoff.txt" || status=1
echo
"${xvfb[@]}" "$build/bench/bench_startup" --runs "${STARTUP_RUNS:-5}" "$build/tarvessa-devhost" |
    tee "$tmp/startup.txt" || status=1

echo
"${xvfb[@]}" "$build/bench/bench_cache_clean" --rounds "${CACHE_ROUNDS:-5}" |
    tee "$tmp/cache.txt" || status=1

echo
echo "Summary"
grep -h '^RESULT' "$tmp/handoff.txt" "$tmp/startup.txt" "$tmp/cache.txt" | sed 's/^RESULT /  /' || true
exit $status

#!/usr/bin/env bash
# What a second account costs: the PSS of every launcher process tree (the program with its
# web and network processes), with one account playing and with two, each at the demo site's
# login page. Reports; asserts nothing.
#
#   bench/accounts.sh            # 5 rounds
#   ROUNDS=3 bench/accounts.sh
#
# Runs in the room bench/enter-sandbox.sh makes (loopback only, a private X server with
# openbox, throwaway home and XDG folders). The build directory is ./build, or $BUILD_DIR.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${BUILD_DIR:-$root/build}

if [ "${TARVESSA_BENCH_INSIDE:-}" != 1 ]; then
    cmake --build "$build" --target tarvessa-devhost tarvessa-demo-site >/dev/null
    exec env BUILD_DIR="$build" "$root/bench/enter-sandbox.sh" "$0" "$@"
fi

# The PSS in kB of a process and all its descendants.
tree_pss() {
    local total=0 pid
    for pid in $(pstree -p -T "$1" | grep -o '([0-9]*)' | tr -d '()'); do
        local kb
        kb=$(awk '/^Pss:/ {print $2}' "/proc/$pid/smaps_rollup" 2>/dev/null || echo 0)
        total=$((total + ${kb:-0}))
    done
    echo "$total"
}

site_out=$(mktemp)
"$build/demo/tarvessa-demo-site" >"$site_out" &
site=$!
trap 'kill $site 2>/dev/null || true' EXIT
for _ in $(seq 50); do grep -q '^listening ' "$site_out" && break; sleep 0.1; done
proxy=$(sed -n 's/^listening //p' "$site_out")

printf 'round\tone account (kB)\ttwo accounts (kB)\tsecond account (kB)\n'
for round in $(seq "${ROUNDS:-5}"); do
    home=$(mktemp -d)
    run() {
        HOME=$home XDG_DATA_HOME=$home/data XDG_CACHE_HOME=$home/cache \
            XDG_CONFIG_HOME=$home/config XDG_RUNTIME_DIR=$home \
            "$build/tarvessa-devhost" --channel 83 --proxy "$proxy" --accounts 2 \
            >/dev/null 2>&1 &
        echo $!
    }
    first=$(run)
    sleep 8
    one=$(tree_pss "$first")
    second=$(run)
    sleep 8
    two=$(( $(tree_pss "$first") + $(tree_pss "$second") ))
    printf '%s\t%s\t%s\t%s\n' "$round" "$one" "$two" "$((two - one))"
    kill "$first" "$second" 2>/dev/null || true
    wait "$first" "$second" 2>/dev/null || true
    rm -rf "$home"
done

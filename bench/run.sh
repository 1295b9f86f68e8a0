#!/usr/bin/env bash
# The launcher side by side with the floor program and Chromium in app mode (when installed):
# start-up, memory, processes, hand-off, idle CPU and frame rate, in one table.
#
#   sudo bench/run.sh                       # 5 rounds, 30 s idle windows (about 20 minutes)
#   ROUNDS=3 IDLE=10 bench/run.sh           # a quicker look
#   bench/run.sh --no-chromium              # extra arguments go to bench_compare
#   HANDOFF=1 bench/run.sh                  # also the in-process hand-off breakdown
#   CLEAN=0 bench/run.sh                    # leave out the cache cleaner's bench
#
# Everything runs inside a network namespace of its own with only loopback up (Chromium looks
# up outside host names at start even with background networking off), under a private X
# server, with throwaway home and XDG folders. That needs root (or unprivileged user
# namespaces, used when not root). The build directory is ./build, or $BUILD_DIR.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${BUILD_DIR:-$root/build}

if [ "${TARVESSA_BENCH_INSIDE:-}" != 1 ]; then
    if [ ! -f "$build/build.ninja" ] && [ ! -f "$build/Makefile" ]; then
        cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
    fi
    cmake --build "$build" --target bench_compare bench_floor tarvessa-devhost bench_handoff \
        bench_cache_clean
    command -v chromium >/dev/null ||
        echo "note: Chromium is not installed (apt-get install chromium); it is left out."
    if [ "$(id -u)" = 0 ]; then
        netns=(unshare --net)
    else
        netns=(unshare --map-root-user --net)
    fi
    exec "${netns[@]}" env TARVESSA_BENCH_INSIDE=1 BUILD_DIR="$build" "$0" "$@"
fi

# Inside the namespace: loopback only, and nothing else.
ip link set lo up
if ip -o link show | grep -v ': lo:' | grep -q .; then
    echo "bench: a network interface other than loopback is present; stopping" >&2
    exit 1
fi

tmp=$(mktemp -d /tmp/tarvessa-bench-run.XXXXXX)
trap 'rm -rf "$tmp"' EXIT
mkdir -p "$tmp/config" "$tmp/cache" "$tmp/data" "$tmp/runtime"
chmod 700 "$tmp/runtime"
export HOME=$tmp XDG_CONFIG_HOME=$tmp/config XDG_CACHE_HOME=$tmp/cache XDG_DATA_HOME=$tmp/data
export XDG_RUNTIME_DIR=$tmp/runtime
# Pages come from the loopback server only; no proxy from the environment gets a say.
export no_proxy='*' http_proxy= https_proxy=
unset DBUS_SESSION_BUS_ADDRESS WAYLAND_DISPLAY

xvfb=(xvfb-run -a -s "-screen 0 1920x1080x24 -noreset")
echo "$(date -u '+%Y-%m-%d %H:%M UTC'), $(uptime)"
"${xvfb[@]}" "$build/bench/bench_compare" --rounds "${ROUNDS:-5}" --idle "${IDLE:-30}" "$@"
if [ "${HANDOFF:-}" = 1 ]; then
    echo
    "${xvfb[@]}" "$build/bench/bench_handoff" --rounds "${ROUNDS:-5}"
fi
if [ "${CLEAN:-1}" != 0 ]; then
    # The cache cleaner's walk over the engine's store against the engine's own bulk clear;
    # only its table is printed here, and everything it said when it fails.
    echo
    "${xvfb[@]}" "$build/bench/bench_cache_clean" --rounds "${ROUNDS:-5}" >"$tmp/clean.txt" 2>&1 ||
        { cat "$tmp/clean.txt" >&2; exit 1; }
    sed -n '/^| cache cleaner/,/^| launcher/p' "$tmp/clean.txt"
fi

#!/usr/bin/env bash
# A long session, measured: the launcher and the floor play the same canvas game page with a
# WebSocket and a 100 ms loop side by side, minimised half of the time and reloaded three
# times, and each program's PSS is read every minute. Prints Markdown tables.
#
#   sudo bench/soak.sh                      # an hour
#   MINUTES=4 bench/soak.sh                 # a quick look that the run works
#
# Like bench/run.sh: a network namespace with only loopback, a private X server, throwaway
# home and XDG folders, and here a window manager (openbox) so that windows can be minimised.
# The build directory is ./build, or $BUILD_DIR.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${BUILD_DIR:-$root/build}

if [ "${TARVESSA_BENCH_INSIDE:-}" != 1 ]; then
    if [ ! -f "$build/build.ninja" ] && [ ! -f "$build/Makefile" ]; then
        cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
    fi
    cmake --build "$build" --target bench_soak bench_floor tarvessa-devhost
    if [ "$(id -u)" = 0 ]; then
        netns=(unshare --net)
    else
        netns=(unshare --map-root-user --net)
    fi
    exec "${netns[@]}" env TARVESSA_BENCH_INSIDE=1 BUILD_DIR="$build" "$0" "$@"
fi

if [ "${TARVESSA_BENCH_INSIDE:-}" = 1 ] && [ -z "${DISPLAY:-}" ]; then
    # Inside the namespace: loopback only, and nothing else.
    ip link set lo up
    if ip -o link show | grep -v ': lo:' | grep -q .; then
        echo "bench: a network interface other than loopback is present; stopping" >&2
        exit 1
    fi
    tmp=$(mktemp -d /tmp/tarvessa-soak-run.XXXXXX)
    trap 'rm -rf "$tmp"' EXIT
    mkdir -p "$tmp/config" "$tmp/cache" "$tmp/data" "$tmp/runtime"
    chmod 700 "$tmp/runtime"
    export HOME=$tmp XDG_CONFIG_HOME=$tmp/config XDG_CACHE_HOME=$tmp/cache XDG_DATA_HOME=$tmp/data
    export XDG_RUNTIME_DIR=$tmp/runtime
    export no_proxy='*' http_proxy= https_proxy=
    unset DBUS_SESSION_BUS_ADDRESS WAYLAND_DISPLAY
    echo "$(date -u '+%Y-%m-%d %H:%M UTC'), $(uptime)"
    # Under the X server, this script again: it starts the window manager, then the bench.
    xvfb-run -a -s "-screen 0 1920x1080x24 -noreset" "$0" "$@"
    exit
fi

openbox --sm-disable >/dev/null 2>&1 &
wm=$!
trap 'kill $wm 2>/dev/null' EXIT
sleep 1
"$build/bench/bench_soak" --minutes "${MINUTES:-60}" "$@"

#!/usr/bin/env bash
# A long session, measured: the launcher and the floor play the same canvas game page with a
# WebSocket and a 100 ms loop side by side, minimised half of the time and reloaded three
# times, and each program's PSS is read every minute. Prints Markdown tables.
#
#   sudo bench/soak.sh                      # an hour
#   MINUTES=4 bench/soak.sh                 # a quick look that the run works
#
# In the room bench/enter-sandbox.sh makes (a network namespace with only loopback, a private
# X server, throwaway home and XDG folders), with a window manager (openbox) here so that
# windows can be minimised. The build directory is ./build, or $BUILD_DIR.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${BUILD_DIR:-$root/build}

if [ "${TARVESSA_BENCH_INSIDE:-}" != 1 ]; then
    if [ ! -f "$build/build.ninja" ] && [ ! -f "$build/Makefile" ]; then
        cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
    fi
    cmake --build "$build" --target bench_soak bench_floor tarvessa-devhost
    exec env BUILD_DIR="$build" "$root/bench/enter-sandbox.sh" "$0" "$@"
fi

# Inside the room, under the X server: the window manager, then the bench.
openbox --sm-disable >/dev/null 2>&1 &
wm=$!
trap 'kill $wm 2>/dev/null' EXIT
sleep 1
"$build/bench/bench_soak" --minutes "${MINUTES:-60}" "$@"

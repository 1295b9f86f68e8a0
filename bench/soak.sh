#!/usr/bin/env bash
# A long session, measured: the launcher and the floor play the same canvas game page with a
# WebSocket and a 100 ms loop side by side, minimised half of the time and reloaded three
# times, and each program's PSS is read every minute. Prints Markdown tables.
#
#   sudo bench/soak.sh                      # an hour
#   MINUTES=4 bench/soak.sh                 # a quick look that the run works
#
# In the room bench/enter-sandbox.sh makes (a network namespace with only loopback, a private
# X server with openbox as its window manager, which minimising needs, throwaway home and XDG
# folders). The build directory is ./build, or $BUILD_DIR.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${BUILD_DIR:-$root/build}

if [ "${TARVESSA_BENCH_INSIDE:-}" != 1 ]; then
    if [ ! -f "$build/build.ninja" ] && [ ! -f "$build/Makefile" ]; then
        cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
    fi
    cmake --build "$build" --target bench_soak bench_floor tarvessa-devhost
    command -v openbox >/dev/null || {
        echo "bench: the soak needs a window manager to minimise windows: apt-get install openbox" >&2
        exit 1
    }
    exec env BUILD_DIR="$build" WM=1 "$root/bench/enter-sandbox.sh" "$0" "$@"
fi

# Inside the room, under the X server and its window manager.
"$build/bench/bench_soak" --minutes "${MINUTES:-60}" "$@"

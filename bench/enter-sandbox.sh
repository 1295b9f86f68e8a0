#!/usr/bin/env bash
# The room every bench runs in, shared by bench/run.sh and bench/soak.sh: a network namespace
# of its own with only loopback up (Chromium looks up outside host names at start even with
# background networking off), a private X server (1920x1080), throwaway home and XDG folders,
# no proxy from the environment and no session bus. Runs the command given in there:
#
#   bench/enter-sandbox.sh COMMAND [ARGS...]
#
# The command finds TARVESSA_BENCH_INSIDE=1 and DISPLAY set. Entering the namespace needs
# root, or unprivileged user namespaces (used when not root).
set -euo pipefail

if [ $# = 0 ]; then
    echo "usage: $0 COMMAND [ARGS...]" >&2
    exit 2
fi

if [ "${TARVESSA_BENCH_INSIDE:-}" != 1 ]; then
    if [ "$(id -u)" = 0 ]; then
        netns=(unshare --net)
    else
        netns=(unshare --map-root-user --net)
    fi
    exec "${netns[@]}" env TARVESSA_BENCH_INSIDE=1 "$0" "$@"
fi

# Inside the namespace: loopback only, and nothing else.
ip link set lo up
if ip -o link show | grep -v ': lo:' | grep -q .; then
    echo "bench: a network interface other than loopback is present; stopping" >&2
    exit 1
fi

tmp=$(mktemp -d /tmp/tarvessa-bench.XXXXXX)
trap 'rm -rf "$tmp"' EXIT
mkdir -p "$tmp/config" "$tmp/cache" "$tmp/data" "$tmp/runtime"
chmod 700 "$tmp/runtime"
export HOME=$tmp XDG_CONFIG_HOME=$tmp/config XDG_CACHE_HOME=$tmp/cache XDG_DATA_HOME=$tmp/data
export XDG_RUNTIME_DIR=$tmp/runtime
# Pages come from the loopback servers only; no proxy from the environment gets a say.
export no_proxy='*' http_proxy= https_proxy=
unset DBUS_SESSION_BUS_ADDRESS WAYLAND_DISPLAY

echo "$(date -u '+%Y-%m-%d %H:%M UTC'), $(uptime)"
# A player's desktop has a window manager, and GTK behaves differently without one: it asks
# the X server on every frame whether a manager has come, a round trip that waits for the
# server to finish drawing. So the programs run under openbox when it is installed (it is a
# test dependency); WM=0 leaves it out.
if [ "${WM:-1}" != 0 ] && command -v openbox >/dev/null; then
    exec xvfb-run -a -s "-screen 0 1920x1080x24 -noreset" bash -c '
        openbox --sm-disable >/dev/null 2>&1 &
        wm=$!
        for _ in $(seq 50); do
            xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && break
            sleep 0.1
        done
        "$@"
        status=$?
        kill $wm 2>/dev/null
        exit $status' bash "$@"
fi
xvfb-run -a -s "-screen 0 1920x1080x24 -noreset" "$@"

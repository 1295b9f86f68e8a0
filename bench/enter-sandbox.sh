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
xvfb-run -a -s "-screen 0 1920x1080x24 -noreset" "$@"

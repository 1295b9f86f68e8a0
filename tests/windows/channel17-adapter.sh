#!/usr/bin/env bash
# Channel 17 under Wine: the login request carries the machine's adapter address. Inside a
# network namespace of the test's own the one adapter is a veth of known address with a
# TEST-NET IPv4 address (NetBIOS lists an adapter only once it has one); the launcher's
# requests go to a recording proxy on loopback.
#   channel17-adapter.sh WINE_ROOT DEVHOST ARTIFACTS
set -euo pipefail
root=$1 devhost=$2 artifacts=$3

if [ -z "${TARVESSA_IN_NETNS:-}" ]; then
  export TARVESSA_IN_NETNS=1
  if ! unshare -n true 2>/dev/null || ! command -v ip >/dev/null; then
    echo "SKIP: no network namespace here (needs root and iproute2)"
    exit 0
  fi
  exec unshare -n "$0" "$@"
fi
if [ -z "${TARVESSA_IN_XVFB:-}" ]; then
  ip link set lo up
  ip link add tvs0 address 00:1a:2b:3c:4d:5e type veth peer name tvs1 address 02:00:00:00:00:02 ||
    { echo "SKIP: this kernel makes no veth pair"; exit 0; }
  ip addr add 192.0.2.10/24 dev tvs0
  ip link set tvs0 up
  ip link set tvs1 up
  export TARVESSA_IN_XVFB=1
  exec xvfb-run -a -s "-screen 0 1600x1000x24 -nolisten tcp" "$0" "$@"
fi
source "$(dirname "$0")/wine-desktop.sh"
start_window_manager
start_server

TARVESSA_WINE_HTTP_PROXY=http://127.0.0.1:$port start_program "$devhost" --channel 17
# Wine's WinINet names the port in a proxied request's address.
login='^GET http://login\.redwater\.example(:80)?/entry\.php\?client=web&mac='
wait_request "$login" || fail "no login request reached the proxy"
grep -E "$login" "$work/requests" | head -1
wait_request "${login}001A2B3C4D5E len=0 " 1 1 ||
  fail "the login request does not carry the veth's address 001A2B3C4D5E"
shot channel17-adapter
echo "PASS"

#!/usr/bin/env bash
# A second start under Wine, where the WebBrowser control is the engine: it keeps one login per
# Windows user, so even a build that allows several accounts runs one. The second start brings
# the running launcher forward and ends (status 0) without a second window, saying why once;
# the third says nothing.
#   second-start.sh WINE_ROOT PROGRAM ARTIFACTS
set -euo pipefail
root=$1 program=$2 artifacts=$3
here=$(cd "$(dirname "$0")" && pwd)
mkdir -p "$artifacts"

if [ -z "${TARVESSA_IN_XVFB:-}" ]; then
  export TARVESSA_IN_XVFB=1
  exec xvfb-run -a -s "-screen 0 1600x1000x24" "$0" "$@"
fi

pids=()
fail() {
  echo "FAIL: $*" >&2
  import -window root "$artifacts/second-start-failed.png" 2>/dev/null || true
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  exit 1
}
count() { xdotool search --onlyvisible --name "$1" 2>/dev/null | wc -l; }
# Later starts end while the first runs on: they must not wait for the prefix's other programs.
start() {
  TARVESSA_WINE_DISPLAY=$DISPLAY WINE_RUN_NO_WAIT=${1:-} "$here/wine-run.sh" "$root" "$program" \
    --accounts 2 &
}

start
pids+=($!)
first=${pids[0]}
for _ in $(seq 1 120); do
  [ "$(count '^Tarvessa$')" -ge 1 ] && break
  kill -0 "$first" 2>/dev/null || fail "the first start ended before showing its window"
  sleep 0.5
done
[ "$(count '^Tarvessa$')" = 1 ] || fail "the first start showed no launcher window"
sleep 2

# The second start says why there is no second account, once.
start 1
second=$!
pids+=("$second")
box=
for _ in $(seq 1 40); do
  box=$(xdotool search --onlyvisible --name '^提示$' 2>/dev/null | head -1 || true)
  [ -n "$box" ] && break
  sleep 0.5
done
[ -n "$box" ] || fail "the second start said nothing about the second account"
import -window root "$artifacts/second-start-said-why.png"
xdotool windowfocus --sync "$box" 2>/dev/null || true
xdotool key --window "$box" Return
for _ in $(seq 1 40); do kill -0 "$second" 2>/dev/null || break; sleep 0.5; done
kill -0 "$second" 2>/dev/null && fail "the second start kept running"
status=0
wait "$second" || status=$?
[ "$status" = 0 ] || fail "the second start ended with status $status"
[ "$(count '^Tarvessa$')" = 1 ] || fail "a second launcher window opened"
kill -0 "$first" 2>/dev/null || fail "the first launcher ended"

# The third start says nothing and hands over at once.
start 1
third=$!
pids+=("$third")
for _ in $(seq 1 40); do kill -0 "$third" 2>/dev/null || break; sleep 0.5; done
kill -0 "$third" 2>/dev/null && fail "the third start kept running (asked again?)"
wait "$third" || fail "the third start failed"
[ "$(count '^Tarvessa$')" = 1 ] || fail "a second launcher window opened"
kill "$first" 2>/dev/null || true
wait "$first" 2>/dev/null || true
echo "PASS"

#!/bin/bash
# Starts a launcher program inside an X server that is already running (DISPLAY set), waits for
# its window and records what a player would see: the window's place and properties, a
# screenshot (xwd) and the program's standard error. Needs only x11-utils and x11-apps, so it
# also runs inside a bare Debian root.
#
#   look.sh PROGRAM OUT_DIR [AFTER_SCRIPT]
#
# AFTER_SCRIPT, when given, runs with WID, WIN_X and WIN_Y set while the program still runs.
set -u
prog=$1
out=$2
after=${3:-}
mkdir -p "$out"

"$prog" 2>"$out/stderr" &
pid=$!
trap 'kill $pid 2>/dev/null; wait $pid 2>/dev/null' EXIT

wid=""
for _ in $(seq 360); do
  wid=$(xwininfo -root -tree 2>/dev/null | awk '/ "Tarvessa": \(/ {print $1; exit}')
  if [ -n "$wid" ] && xwininfo -id "$wid" 2>/dev/null | grep -q "IsViewable"; then
    break
  fi
  wid=""
  kill -0 $pid 2>/dev/null || break
  sleep 0.25
done
if [ -z "$wid" ]; then
  echo "FAIL: the launcher window did not appear; its standard error:" >&2
  cat "$out/stderr" >&2
  exit 1
fi
# Let the first paint and the first page settle.
sleep 3
xwininfo -id "$wid" >"$out/window"
xprop -id "$wid" WM_CLASS >"$out/wm_class"
# Only whether the window has an icon, not its thousands of pixel values.
xprop -id "$wid" _NET_WM_ICON | head -c 120 >"$out/wm_icon"
WID=$wid
WIN_X=$(awk '/Absolute upper-left X/ {print $4}' "$out/window")
WIN_Y=$(awk '/Absolute upper-left Y/ {print $4}' "$out/window")
export WID WIN_X WIN_Y
xwd -root -silent >"$out/screen.xwd"
if [ -n "$after" ]; then
  bash "$after" || exit 1
fi
kill -0 $pid 2>/dev/null || { echo "FAIL: the launcher ended by itself" >&2; exit 1; }
exit 0

#!/usr/bin/env bash
# The version label's tooltip under Wine: the pointer resting on the label shows the version,
# the channel and which web engine runs the pages (here the system's control, since Wine has
# no WebView2 runtime).
#   version-hint.sh WINE_ROOT DEVHOST ARTIFACTS PROBE
set -euo pipefail
root=$1 devhost=$2 artifacts=$3 probe=$4

source "$(dirname "$0")/wine-desktop.sh"
start_window_manager

start_program "$devhost" --channel 83
window=$(wait_window Tarvessa) || fail "the launcher window did not appear"
sleep 2
geometry "$window"
# The version label: 80x13 at 971,582 of the window.
xdotool mousemove $((X + 971 + 20)) $((Y + 582 + 6))
sleep 0.3
xdotool mousemove $((X + 971 + 24)) $((Y + 582 + 7))
tip=
for _ in $(seq 1 20); do
  tip=$(beside "$probe" tooltip | tr -d '\r')
  [ -n "$tip" ] && break
  sleep 0.5
done
shot version-hint
echo "tooltip: $tip"
[ -n "$tip" ] || fail "no tooltip showed over the version label"
echo "$tip" | grep -q "WebBrowser control" || fail "the tooltip does not name the web engine"
echo "$tip" | grep -q "83" || fail "the tooltip does not name the channel"

# Away from the label, over the skin, the tip goes.
xdotool mousemove $((X + 300)) $((Y + 200))
sleep 1
xdotool mousemove $((X + 305)) $((Y + 202))
gone=
for _ in $(seq 1 10); do
  [ -z "$(beside "$probe" tooltip | tr -d '\r')" ] && { gone=1; break; }
  sleep 0.5
done
[ -n "$gone" ] || fail "the tooltip stayed after the pointer left the label"
echo "PASS"

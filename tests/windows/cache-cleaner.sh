#!/usr/bin/env bash
# The cache cleaner against Wine's real URL cache: entries made through WinINet before the
# start are deleted once the player has ticked the browser box, typed yes and pressed the
# button; the cookie entry survives; both result lines show. The dialog is opened from the
# game window's menu and worked with the keyboard as a player would (Tab between controls,
# Enter on the button), which the dialog's own loop makes possible.
#   cache-cleaner.sh WINE_ROOT DEVHOST ARTIFACTS PROBE
set -euo pipefail
root=$1 devhost=$2 artifacts=$3 probe=$4

source "$(dirname "$0")/wine-desktop.sh"
start_window_manager
start_server

cached=(http://cdn.lanternfall.example/tarvessa/ui.png http://127.0.0.1:9/game/script.js)
cookie='Cookie:player@lanternfall.example/'
"$here/wine-run.sh" "$root" "$probe" cache-fill "${cached[@]}" "$cookie" ||
  fail "WinINet took no entries"
"$here/wine-run.sh" "$root" "$probe" cache-list | tr -d '\r' >"$work/before"
for url in "${cached[@]}" "$cookie"; do
  grep -qxF "$url" "$work/before" || fail "$url is not in the cache before the clean"
done

start_program "$devhost" --channel 0 \
  --submit "client://loadgame|http://127.0.0.1:$port/game?c=1" "a=1"
game=$(wait_window Tarvo) || fail "the game window did not show"
sleep 1
geometry "$game"
xdotool mousemove $((X + WIDTH - 116)) $((Y + 17)) click 1
sleep 1
xdotool key --delay 150 Down Down Down Return
cleaner=$(wait_window '清理缓存' 10) || fail "the menu did not open the cache cleaner"
sleep 1
geometry "$cleaner"
cx=$X cy=$Y

# The result list (24,203, 287x106) is blank until a clean has run; its dark pixels are the
# lines' text.
list_ink() {
  import -window root "$work/list.png"
  convert "$work/list.png" -crop "281x100+$((cx + 27))+$((cy + 206))" +repage -colorspace gray \
    -threshold 50% -negate -format '%[fx:round(mean*w*h)]' info:
}
[ "$(list_ink)" -eq 0 ] || fail "the result list is not empty at the start"

# The browser box (23,32), then Tab to the edit box, yes, Tab to the button, Enter.
xdotool mousemove $((cx + 23 + 6)) $((cy + 32 + 8)) click 1
sleep 0.3
keys_to "$cleaner" Tab
xdotool type --delay 50 yes
xdotool key --delay 150 Tab Return
for _ in $(seq 1 25); do
  [ "$(list_ink)" -gt 0 ] && break
  sleep 0.2
done
ink=$(list_ink)
shot cache-cleaner-done
echo "ink in the result list: $ink"
[ "$ink" -gt 0 ] || fail "no result line showed after the clean"
# Two lines: ink in the second line's band (19 pixels each) as well as the first.
second=$(convert "$work/list.png" -crop "281x19+$((cx + 27))+$((cy + 206 + 19))" +repage \
  -colorspace gray -threshold 50% -negate -format '%[fx:round(mean*w*h)]' info:)
[ "$second" -gt 0 ] || fail "only one result line showed (the browser box's and Flash's expected)"

keys_to "$cleaner" alt+F4
wait_window_gone '清理缓存' || fail "the cleaner did not close"
WINEPREFIX=$root/prefix "$wineserver" -k
wait "$pid" 2>/dev/null || true

"$here/wine-run.sh" "$root" "$probe" cache-list | tr -d '\r' >"$work/after"
echo "cache after the clean:"
cat "$work/after"
for url in "${cached[@]}"; do
  grep -qxF "$url" "$work/after" && fail "$url is still in the cache"
done
grep -qxF "$cookie" "$work/after" || fail "the cookie entry did not survive"
echo "PASS"

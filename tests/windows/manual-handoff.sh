#!/usr/bin/env bash
# Manual mode (channel 0) under Wine: the address typed into the launcher's edit box goes out
# with GO, and a marked address hands the game over. The game window shows, the launcher
# hides, and the game server gets the request: a GET when typed, a POST with its body when
# the login page posts (the development host's --submit, since Wine runs no page).
# Wine 8 gives the before-navigate event a body of the right length filled with its own
# array's header instead of the bytes, so under Wine the game server gets a POST of the
# body's length; that the bytes themselves arrive is for a run on Windows to show.
#   manual-handoff.sh WINE_ROOT DEVHOST ARTIFACTS
set -euo pipefail
root=$1 devhost=$2 artifacts=$3

source "$(dirname "$0")/wine-desktop.sh"
start_window_manager
start_server

# The launcher's edit box (120,584 in the design) and GO (492,582, 93x25).
start_program "$devhost" --channel 0
launcher=$(wait_window Tarvessa) || fail "the launcher window did not appear"
sleep 2 # the first paint
geometry "$launcher"
lx=$X ly=$Y

# An unmarked address is simply opened by the launcher's own browser.
xdotool mousemove $((lx + 200)) $((ly + 594)) click 1
sleep 0.3
# The system's edit box has no select-all key: the line is selected from its end.
xdotool key End shift+Home Delete
xdotool type --delay 20 "http://127.0.0.1:$port/login?typed=1"
xdotool mousemove $((lx + 538)) $((ly + 594)) click 1
wait_request '^GET /login\?typed=1 ' || fail "GO did not open the typed address"
xdotool search --onlyvisible --name '^Tarvo$' >/dev/null 2>&1 &&
  fail "the game window showed for an unmarked address"

# A marked address: the launcher goes, the game window comes and asks for the game.
xdotool mousemove $((lx + 200)) $((ly + 594)) click 1
sleep 0.3
# The system's edit box has no select-all key: the line is selected from its end.
xdotool key End shift+Home Delete
xdotool type --delay 20 "client://loadgame|http://127.0.0.1:$port/game?typed=1"
xdotool mousemove $((lx + 538)) $((ly + 594)) click 1
game=$(wait_window Tarvo) || fail "the game window did not show after the hand-off"
wait_request '^GET /game\?typed=1 len=0 ' || fail "the game server did not get the typed GET"
wait_window_gone Tarvessa || fail "the launcher is still shown after the hand-off"
[ "$(requests_matching 'loadgame')" -eq 0 ] || fail "the marked address itself went out"
[ "$(requests_matching '^GET /game')" -eq 1 ] || fail "the game was asked for more than once"
sleep 1
shot manual-handoff-get
geometry "$game"
echo "game window $game at $X,$Y size ${WIDTH}x$HEIGHT"
WINEPREFIX=$root/prefix "$wineserver" -k
wait "$pid" 2>/dev/null || true
rm -f "$work/requests"

# The login page posts to a marked address: the game server gets the POST with its body.
body='user=tarvo&pass=s3cret'
start_program "$devhost" --channel 0 \
  --submit "client://loadgame|http://127.0.0.1:$port/game?posted=1" "$body"
wait_window Tarvo >/dev/null || fail "the game window did not show after the posted hand-off"
wait_request "^POST /game\\?posted=1 len=${#body} " ||
  fail "the game server did not get the POST with a body of ${#body} bytes"
if ! wait_request "^POST /game\\?posted=1 len=${#body} body=$body\$" 1 1; then
  echo "note: the body's bytes were not the login page's (Wine's before-navigate fault):"
  grep '^POST /game' "$work/requests"
fi
wait_window_gone Tarvessa || fail "the launcher is still shown after the posted hand-off"
[ "$(requests_matching 'loadgame')" -eq 0 ] || fail "the marked address itself went out"
shot manual-handoff-post
echo "PASS"

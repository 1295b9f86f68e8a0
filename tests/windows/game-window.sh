#!/usr/bin/env bash
# The game window under Wine, after a hand-off, with openbox and an XEmbed tray (trayer):
# its corner resizes it no smaller than 800x600; the close button asks ("提示") and No keeps the window; F5 has the server see the game page
# again; F11 shows it on the whole screen and F11 again gives it back as it was; F9 hides the window into the tray and a click on the icon brings it back; the menu
# opens the cache cleaner, modal, at the window's right edge; Yes ends the program with
# status 0. Escape answers Wine's message box with IDCANCEL, which is taken as No.
#   game-window.sh WINE_ROOT DEVHOST ARTIFACTS
set -euo pipefail
root=$1 devhost=$2 artifacts=$3

source "$(dirname "$0")/wine-desktop.sh"
start_window_manager
start_tray
start_server

start_program "$devhost" --channel 0 \
  --submit "client://loadgame|http://127.0.0.1:$port/game?g=1" "a=1"
game=$(wait_window Tarvo) || fail "the game window did not show"
wait_request '^POST /game\?g=1 ' || fail "the game server did not get the game request"
sleep 1
geometry "$game"
gx=$X gy=$Y gw=$WIDTH gh=$HEIGHT
echo "game window at $gx,$gy size ${gw}x$gh"
shot game-window

# The bottom-right corner resizes the window, down to 800x600 and no smaller.
xdotool mousemove $((gx + gw - 1)) $((gy + gh - 1)) sleep 0.3 mousedown 1 sleep 0.3 \
  mousemove $((gx + gw - 100)) $((gy + gh - 100)) sleep 0.3 mousemove $((gx + 300)) $((gy + 200)) \
  sleep 0.5 mouseup 1
sleep 1
geometry "$game"
echo "after a resize towards 300x200: ${WIDTH}x$HEIGHT at $X,$Y"
[ "$WIDTH" -eq 800 ] && [ "$HEIGHT" -eq 600 ] ||
  fail "the corner resized the window to ${WIDTH}x$HEIGHT, not to its smallest, 800x600"
gx=$X gy=$Y gw=$WIDTH gh=$HEIGHT

# The caption buttons, 30x30 at the right of the title bar: menu, minimise, maximise, close.
close_x=$((gx + gw - 23)) button_y=$((gy + 17))
menu_x=$((gx + gw - 116))

# The close button asks; Escape (No) keeps the window and the program.
xdotool mousemove $close_x $button_y click 1
box=$(wait_window '提示' 10) || fail "the close button asked nothing"
shot game-window-confirm
keys_to "$box" Escape
wait_window_gone '提示' || fail "the question stayed after Escape"
sleep 0.5
running || fail "the program ended although the player said No"
xdotool search --onlyvisible --name '^Tarvo$' >/dev/null || fail "No hid the game window"

# F5: the server sees the game page again, as a plain request.
keys_to "$game" F5
wait_request '^GET /game\?g=1 ' || fail "F5 did not ask the server for the game page again"

# F11: the page alone on the whole screen (the system control has no full-screen request of
# its own, so the key is the way there), and F11 again gives back the window as it was.
geometry_is() { # window x y width height: waits until the window is exactly there
  for _ in $(seq 1 50); do
    geometry "$1"
    [ "$X" -eq "$2" ] && [ "$Y" -eq "$3" ] && [ "$WIDTH" -eq "$4" ] && [ "$HEIGHT" -eq "$5" ] &&
      return 0
    sleep 0.2
  done
  return 1
}
geometry "$game"
bx=$X by=$Y bw=$WIDTH bh=$HEIGHT
keys_to "$game" F11
geometry_is "$game" 0 0 1600 1000 ||
  fail "F11 put the window at $X,$Y size ${WIDTH}x$HEIGHT, not on the whole 1600x1000 screen"
sleep 0.5
# Under Wine the control draws no page: where the page now lies, the picture keeps whatever
# the window showed there before (the old title bar at the top-left), so only the place is
# checked here.
shot game-window-full-screen
keys_to "$game" F11
geometry_is "$game" "$bx" "$by" "$bw" "$bh" ||
  fail "F11 again left the window at $X,$Y size ${WIDTH}x$HEIGHT, not back at $bx,$by ${bw}x$bh"

# F9: the window goes into the tray; a click on the icon brings it back.
tray=$(tray_window)
# Wine docks each icon as an X window of its own inside the tray; its line in the tree ends
# with the size and the absolute place ("20x22+0+0  +1579+1").
icon_line() { xwininfo -tree -id "$tray" | grep '"explorer.exe"' | head -1; }
[ -z "$(icon_line)" ] || fail "the tray held an icon before F9"
keys_to "$game" F9
wait_window_gone Tarvo || fail "F9 did not hide the game window"
line=
for _ in $(seq 1 50); do
  line=$(icon_line)
  [ -n "$line" ] && break
  sleep 0.2
done
[ -n "$line" ] || fail "no icon came into the tray"
place='s/.* ([0-9]+)x([0-9]+)[-+][0-9-]+[-+][0-9-]+ +\+(-?[0-9]+)\+(-?[0-9]+).*/\1 \2 \3 \4/'
read -r iw ih ix iy < <(echo "$line" | sed -E "$place")
echo "tray icon ${iw}x$ih at $ix,$iy"
sleep 0.5
shot game-window-tray
xdotool mousemove $((ix + iw / 2)) $((iy + ih / 2)) click 1
game=$(wait_window Tarvo 10) || fail "a click on the tray icon did not bring the window back"
for _ in $(seq 1 25); do
  [ -z "$(icon_line)" ] && break
  sleep 0.2
done
[ -z "$(icon_line)" ] || fail "the tray icon stayed after the window came back"

# Again by the icon's menu: its second item, "打开", brings the window back too.
keys_to "$game" F9
wait_window_gone Tarvo || fail "F9 did not hide the game window a second time"
for _ in $(seq 1 50); do [ -n "$(icon_line)" ] && break; sleep 0.2; done
[ -n "$(icon_line)" ] || fail "no icon came into the tray the second time"
sleep 0.5
xdotool mousemove $((ix + iw / 2)) $((iy + ih / 2)) click 3
# The menu is the program's one visible window now: "退出", "打开", a separator line and "静音",
# the separator about half an item high, so "打开" spans about 0.29 to 0.57 of its height. (Keys
# cannot choose here: with the game window hidden no window of the program has X focus.)
menu=
for _ in $(seq 1 25); do
  menu=$(xdotool search --onlyvisible --classname "$(basename "$devhost")" 2>/dev/null |
    head -1 || true)
  [ -n "$menu" ] && break
  sleep 0.2
done
[ -n "$menu" ] || fail "a right click on the tray icon opened no menu"
sleep 0.5
shot game-window-tray-menu
geometry "$menu"
echo "tray menu ${WIDTH}x$HEIGHT at $X,$Y"
xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT * 3 / 8)) click 1
game=$(wait_window Tarvo 10) || fail "the tray menu's second item did not bring the window back"

# The menu's third item opens the cache cleaner, 360 pixels left of the window's right edge
# and 50 below its top, modal: the game window takes no click meanwhile.
geometry "$game"
gx=$X gy=$Y gw=$WIDTH
xdotool mousemove $((gx + gw - 116)) $((gy + 17)) click 1
sleep 1
shot game-window-menu
xdotool key --delay 150 Down Down Down Return
cleaner=$(wait_window '清理缓存' 10) || fail "the menu did not open the cache cleaner"
sleep 1
geometry "$cleaner"
cx=$X cy=$Y cw=$WIDTH
shot game-window-cleaner
# The dialog's frame is the window manager's here (Wine hands it over), and whether the
# manager puts its frame or the client area at the asked place varies: the client area lies
# at most a frame's width and a title bar's height right of and below the place.
read -r fl fr ft fb < <(xprop -id "$cleaner" _NET_FRAME_EXTENTS | grep -o '[0-9, ]*$' | tr -d ,)
want_x=$((gx + gw - 360)) want_y=$((gy + 50))
echo "cleaner: client ${WIDTH}x$HEIGHT at $X,$Y, frame $fl,$fr,$ft,$fb (placed at $want_x,$want_y)"
[ "$WIDTH" -eq 330 ] && [ "$HEIGHT" -eq 337 ] || fail "the cleaner is ${WIDTH}x$HEIGHT, not 330x337"
[ "$ft" -gt 0 ] || fail "the cleaner has no title bar"
[ "$X" -ge "$want_x" ] && [ "$X" -le $((want_x + 8)) ] &&
  [ "$Y" -ge "$want_y" ] && [ "$Y" -le $((want_y + 50)) ] ||
  fail "the cleaner's client area is at $X,$Y, not by $want_x,$want_y"
xdotool mousemove $((gx + gw - 23)) $((gy + 17)) click 1
sleep 1
xdotool search --onlyvisible --name '^提示$' >/dev/null 2>&1 &&
  fail "the game window took a click while the cleaner was open"
# The program's keys act in the dialog's own loop too: F5 asks for the game page again.
keys_to "$cleaner" F5
wait_request '^GET /game\?g=1 ' 2 || fail "F5 in the open cleaner did not reach the game window"
# Escape is no key of the cleaner's: it stays open. Its close box hides it.
keys_to "$cleaner" Escape
sleep 0.5
xdotool search --onlyvisible --name '^清理缓存$' >/dev/null || fail "Escape closed the cleaner"
# The close box, at the right end of the title bar the window manager draws.
xdotool mousemove $((cx + cw + fr - 9)) $((cy - ft / 2)) click 1
wait_window_gone '清理缓存' || fail "the cleaner's close box did not close it"

# F9 in the open cleaner hides the game window; once the cleaner has closed and the icon has
# brought the window back, the window takes clicks again (it was disabled while hidden).
xdotool mousemove $((gx + gw - 116)) $((gy + 17)) click 1
sleep 1
xdotool key --delay 150 Down Down Down Return
cleaner=$(wait_window '清理缓存' 10) || fail "the menu did not open the cache cleaner again"
sleep 0.5
keys_to "$cleaner" F9
wait_window_gone Tarvo || fail "F9 in the open cleaner did not hide the game window"
geometry "$cleaner"
cx=$X cy=$Y cw=$WIDTH
xdotool mousemove $((cx + cw + fr - 9)) $((cy - ft / 2)) click 1
wait_window_gone '清理缓存' || fail "the cleaner's close box did not close it the second time"
for _ in $(seq 1 50); do [ -n "$(icon_line)" ] && break; sleep 0.2; done
xdotool mousemove $((ix + iw / 2)) $((iy + ih / 2)) click 1
game=$(wait_window Tarvo 10) || fail "the tray icon did not bring the window back after the cleaner"

# Yes ends the program with status 0.
sleep 0.5
xdotool mousemove $close_x $button_y click 1
box=$(wait_window '提示' 10) || fail "the game window took no click after the cleaner closed"
keys_to "$box" Return
wait_exit 20 || fail "the program still runs after Yes"
[ "$status" -eq 0 ] || fail "the program ended with status $status, not 0"
echo "PASS"

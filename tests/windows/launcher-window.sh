#!/usr/bin/env bash
# The launcher window under Wine: tarvessa-launcher.exe starts, its window is 1134x691, the
# desktop shows through its colour key (screenshot), and its close button ends the program.
#   launcher-window.sh WINE_ROOT PROGRAM ARTIFACTS
# Runs inside its own X server (xvfb-run) with a white root, so a keyed pixel is told from the
# key colour and from the skin by its colour alone.
set -euo pipefail
root=$1 program=$2 artifacts=$3
here=$(cd "$(dirname "$0")" && pwd)
mkdir -p "$artifacts"

if [ -z "${TARVESSA_IN_XVFB:-}" ]; then
  export TARVESSA_IN_XVFB=1
  # A white root: the skin has no pure white, so a white pixel inside the window is the
  # desktop showing through.
  exec xvfb-run -a -s "-screen 0 1600x1000x24 -wr" "$0" "$@"
fi

# The desktop's colour, and the key colour of the design (clBlue).
desktop=FFFFFF
fail() {
  echo "FAIL: $*" >&2
  [ -n "${pid:-}" ] && kill "$pid" 2>/dev/null
  exit 1
}

# wine-run.sh keeps programs off every display but the one named to it.
TARVESSA_WINE_DISPLAY=$DISPLAY "$here/wine-run.sh" "$root" "$program" &
pid=$!

window=
for _ in $(seq 1 120); do
  window=$(xdotool search --onlyvisible --name '^Tarvessa$' 2>/dev/null | head -1 || true)
  [ -n "$window" ] && break
  kill -0 "$pid" 2>/dev/null || fail "the program ended before showing its window"
  sleep 0.5
done
[ -n "$window" ] || fail "no window named Tarvessa appeared"
sleep 2 # the first paint

eval "$(xdotool getwindowgeometry --shell "$window")"
echo "window $window at $X,$Y size ${WIDTH}x$HEIGHT"
[ "$WIDTH" = 1134 ] && [ "$HEIGHT" = 691 ] || fail "window is ${WIDTH}x$HEIGHT, not 1134x691"

shot=$artifacts/launcher-window.png
import -window root "$shot"
pixel() { convert "$shot" -crop "1x1+$1+$2" -depth 8 txt:- | sed -n 2p | grep -o '#[0-9A-F]\{6\}' | tr -d '#'; }

# The window's own area shows the desktop where the key colour is, and nowhere the key itself.
keyed=$(convert "$shot" -crop "${WIDTH}x$HEIGHT+$X+$Y" +repage -depth 8 txt:- |
        grep -ci "#$desktop" || true)
blue=$(convert "$shot" -crop "${WIDTH}x$HEIGHT+$X+$Y" +repage -depth 8 txt:- |
       grep -ci "#0000FF" || true)
echo "pixels of the desktop inside the window: $keyed, of the key colour: $blue"
[ "$keyed" -gt 0 ] || fail "no pixel of the window shows the desktop through the key"
[ "$blue" -eq 0 ] || fail "$blue pixels show the key colour itself"
# The skin is drawn: the compass at the left of the window is neither the desktop nor the key
# colour. (The window's centre is the page, which the browser control paints white while it
# has nothing to show.)
centre=$(pixel $((X + WIDTH / 6)) $((Y + 382)))
echo "compass pixel: $centre"
[ "$centre" != "$desktop" ] && [ "$centre" != 0000FF ] || fail "the skin is not drawn ($centre)"

# The close button (Panel_CloseBtn at 1050,60, 36x36 in the design) ends the program.
xdotool mousemove $((X + 1050 + 18)) $((Y + 60 + 18)) click 1
for _ in $(seq 1 40); do
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.5
done
if kill -0 "$pid" 2>/dev/null; then
  import -window root "$artifacts/launcher-window-after-close.png"
  fail "the program still runs after a click on the close button"
fi
wait "$pid" || true
echo "PASS"

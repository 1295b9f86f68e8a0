#!/bin/bash
# Installs the launcher into a temporary prefix and runs the installed program with the source
# and build folders out of its reach, the way a player's machine has neither: inside a private
# mount namespace both folders are covered by empty ones, and a private network namespace keeps
# the program's traffic on this machine. The window must appear with its pictures, its class
# and icon must match the installed desktop entry, and the version label's tooltip must name
# the package version and channel.
#
#   install-test.sh SOURCE_DIR BUILD_DIR ARTIFACTS_DIR
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=lib.sh
. "$here/lib.sh"

src=$(realpath "$1")
build=$(realpath "$2")
artifacts=$3
mkdir -p "$artifacts"

unshare -m -n true 2>/dev/null || skip "this machine does not allow private mount and network namespaces (unshare -m -n), so the source and build folders cannot be hidden from the installed program"

work=$(mktemp -d /tmp/tarvessa-install-test.XXXXXX)
trap 'rm -rf "$work"' EXIT
prefix="$work/prefix with space"
case "$prefix/" in "$src"/* | "$build"/*) fail "the prefix must lie outside the source and build folders" ;; esac

cmake --install "$build" --prefix "$prefix" >"$work/install.log" || {
  cat "$work/install.log" >&2
  fail "cmake --install failed"
}

# What an install holds.
for f in games/tarvessa-launcher share/applications/tarvessa-launcher.desktop \
  share/metainfo/org.example.tarvessa.launcher.metainfo.xml share/man/man6/tarvessa-launcher.6.gz \
  share/doc/tarvessa-launcher/copyright share/doc/tarvessa-launcher/changelog.gz; do
  [ -f "$prefix/$f" ] || fail "the install lacks $f"
done
[ -x "$prefix/games/tarvessa-launcher" ] || fail "the installed program is not executable"
for size in 16 22 24 32 48 64 128 256; do
  icon="$prefix/share/icons/hicolor/${size}x${size}/apps/tarvessa-launcher.png"
  [ -f "$icon" ] || fail "no ${size}x${size} icon in the hicolor theme"
  got=$(identify -format '%wx%h' "$icon")
  [ "$got" = "${size}x${size}" ] || fail "the ${size}x${size} icon is $got"
done
# The program names the channel it serves, readable without a display.
grep -qa "tarvessa-launcher 1.1.5.05+ch83, channel 83" "$prefix/games/tarvessa-launcher" ||
  fail "the installed program does not carry its version and channel"
# Nothing installed refers back to the folders it was built from (the debugging information
# names the source files, which is what a debugger wants and nothing the program loads).
objcopy --strip-debug "$prefix/games/tarvessa-launcher" "$work/program-without-debug"
if grep -rlaF -e "$src/" -e "$build/" "$work/program-without-debug" "$prefix/share" >"$work/refs"; then
  fail "installed files refer to the source or build folder: $(cat "$work/refs")"
fi

# The close button's picture, and a plain stretch of the background picture (stretched to the
# window's 1134 pixels), as the window must show them; read before the source is hidden.
close_px=$(pixel_of "$src/assets/png/close_normal.png" 18 18)
background_width=$(identify -format '%w' "$src/assets/png/launcher_background.png")
background_px=$(pixel_of "$src/assets/png/launcher_background.png" $((60 * background_width / 1134)) 300)

cat >"$work/hover.sh" <<'EOF'
# Rests the pointer on the version label and keeps a screenshot with its tooltip.
before=$(xwininfo -root -children | grep -c '^ *0x')
xdotool mousemove $((WIN_X + 990)) $((WIN_Y + 588))
sleep 0.3
xdotool mousemove $((WIN_X + 992)) $((WIN_Y + 589))
for _ in $(seq 40); do
  sleep 0.25
  now=$(xwininfo -root -children | grep -c '^ *0x')
  [ "$now" -gt "$before" ] && break
done
sleep 0.5
xwd -root -silent >"$OUT/hover.xwd"
xwininfo -root -children >"$OUT/children"
EOF

cat >"$work/inside.sh" <<EOF
set -eu
mount --make-rprivate /
# The deeper folder first: a build folder inside the source folder is hidden before its parent.
for dir in \$(printf '%s\n' "$src" "$build" | awk '{ print length, \$0 }' | sort -rn | cut -d' ' -f2-); do
  mount -t tmpfs -o size=1m tarvessa-hidden "\$dir"
done
[ ! -e "$src/CMakeLists.txt" ] && [ ! -e "$build/CMakeCache.txt" ]
cd /
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_DATA_HOME="$work/home/.local/share"
export XDG_CACHE_HOME="$work/home/.cache" XDG_DATA_DIRS=/usr/share OUT="$work/out"
mkdir -p "\$HOME"
# -noreset: the look polls the server while the program connects; a server that resets when the
# poll's last connection closes drops the program's connection half made.
xvfb-run -a -s "-screen 0 1600x1000x24 -nolisten tcp -noreset" \
  bash "$here/look.sh" "$prefix/games/tarvessa-launcher" "$work/out" "$work/hover.sh"
EOF
# look.sh lives in the source folder, which is about to be hidden: run copies.
cp "$here/look.sh" "$work/look.sh"
sed -i "s|$here/look.sh|$work/look.sh|" "$work/inside.sh"

if ! unshare -m -n bash "$work/inside.sh"; then
  cp "$work/out/"* "$artifacts/" 2>/dev/null || true
  fail "the installed program did not come up with the source and build folders hidden"
fi

out="$work/out"
convert "$out/screen.xwd" "$artifacts/installed-launcher.png"
convert "$out/hover.xwd" "$artifacts/installed-launcher-tooltip.png"

win_x=$(awk '/Absolute upper-left X/ {print $4}' "$out/window")
win_y=$(awk '/Absolute upper-left Y/ {print $4}' "$out/window")
got=$(pixel_of "$artifacts/installed-launcher.png" $((win_x + 1050 + 18)) $((win_y + 60 + 18)))
same_colour "$got" "$close_px" || fail "the close button shows $got where its picture has $close_px"
# The background picture, not the plain face the window falls back to without it.
got=$(pixel_of "$artifacts/installed-launcher.png" $((win_x + 60)) $((win_y + 300)))
same_colour "$got" "$background_px" || fail "the background shows $got where its picture has $background_px"

grep -q '"tarvessa-launcher"' "$out/wm_class" ||
  fail "window class $(cat "$out/wm_class") does not match the desktop entry"
grep -q "not found" "$out/wm_icon" && fail "the window has no icon: the installed icons were not found next to the program"
if grep -q "picture" "$out/stderr"; then
  fail "complaints about pictures: $(cat "$out/stderr")"
fi

# The tooltip: the screen below the version label changes while the pointer rests on it.
area="400x80+$((win_x + 880))+$((win_y + 592))"
convert "$artifacts/installed-launcher.png" -crop "$area" +repage "$work/plain.png"
convert "$artifacts/installed-launcher-tooltip.png" -crop "$area" +repage "$work/tip.png"
changed=$(compare -metric AE "$work/plain.png" "$work/tip.png" null: 2>&1 || true)
[ "${changed%% *}" -gt 200 ] 2>/dev/null || fail "no tooltip appeared over the version label ($changed pixels changed)"
echo "installed program ran from $prefix with the source and build folders hidden"

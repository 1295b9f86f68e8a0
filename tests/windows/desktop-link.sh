#!/usr/bin/env bash
# The desktop link under Wine: a start of the launcher writes a link named after the program
# file onto the desktop, which the shell reads back (IShellLinkW) as pointing at that very
# program; channel 40 writes none.
#   desktop-link.sh WINE_ROOT DEVHOST ARTIFACTS PROBE
set -euo pipefail
root=$1 devhost=$2 artifacts=$3 probe=$4

source "$(dirname "$0")/wine-desktop.sh"
start_window_manager

name=$(basename "$devhost" .exe)
read_link() { beside "$probe" desktop-link "$name" | tr -d '\r'; }
remove_links() {
  find "$root/home" "$root/prefix/drive_c/users" -name "$name.lnk" -delete 2>/dev/null || true
}
remove_links
[ "$(read_link)" = none ] || fail "a link was there before the start"

# Channel 83: the link comes once the window has been drawn.
start_program "$devhost" --channel 83
wait_window Tarvessa >/dev/null || fail "the launcher window did not appear"
link=none
for _ in $(seq 1 30); do
  link=$(read_link)
  [ "$link" != none ] && break
  sleep 0.5
done
echo "$link"
target=$(echo "$link" | sed -n 's/^target=//p')
[ -n "$target" ] || fail "no desktop link was written (probe said: $link)"
unix=$(beside winepath -u "$target" 2>/dev/null | tr -d '\r')
[ "$(readlink -f "$unix")" = "$(readlink -f "$devhost")" ] ||
  fail "the link points at $target ($unix), not the program $devhost"
# The link format knows normal, maximised and minimised windows only, and reads any other show
# command back as normal (1).
[ "$(echo "$link" | sed -n 's/^show=//p')" = 1 ] || fail "the link does not open a normal window: $link"
WINEPREFIX=$root/prefix "$wineserver" -k
wait "$pid" 2>/dev/null || true

# Channel 40: none, also well after the window has been drawn.
remove_links
start_program "$devhost" --channel 40
wait_window Tarvessa >/dev/null || fail "the launcher window did not appear for channel 40"
sleep 6
shot desktop-link-channel40
[ "$(read_link)" = none ] || fail "channel 40 wrote a desktop link"
echo "PASS"

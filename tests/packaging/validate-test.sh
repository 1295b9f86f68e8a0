#!/bin/bash
# The desktop entry and the software-centre description, as installed, pass the desktop's own
# validators.
#
#   validate-test.sh BUILD_DIR
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=lib.sh
. "$here/lib.sh"
build=$(realpath "$1")
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
cmake --install "$build" --prefix "$tmp/usr" >/dev/null

desktop="$tmp/usr/share/applications/tarvessa-launcher.desktop"
metainfo="$tmp/usr/share/metainfo/org.example.tarvessa.launcher.metainfo.xml"
desktop-file-validate "$desktop" || fail "desktop-file-validate refused $desktop"
out=$(appstreamcli validate --no-net --pedantic "$metainfo" 2>&1) || fail "appstreamcli refused the metainfo: $out"
echo "$out"
# The entry starts the installed program by name, with the icon the theme holds.
grep -qx "Exec=tarvessa-launcher" "$desktop" || fail "the entry does not start tarvessa-launcher"
grep -qx "Icon=tarvessa-launcher" "$desktop" || fail "the entry's icon is not tarvessa-launcher"
[ -f "$tmp/usr/share/icons/hicolor/48x48/apps/tarvessa-launcher.png" ] || fail "no icon of that name installed"
grep -q "<launchable type=\"desktop-id\">tarvessa-launcher.desktop</launchable>" "$metainfo" ||
  fail "the metainfo does not point at the desktop entry"
grep -q "channel 83" "$metainfo" || fail "the metainfo does not name the channel"
echo "desktop entry and metainfo valid"

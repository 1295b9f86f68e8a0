#!/bin/bash
# Builds the Debian package with CPack from the install rules and checks what apt and a player
# see of it: name, version and channel in its metadata, run-time dependencies that came from
# the libraries the program links, and no lintian errors. Leaves the package in OUT_DIR for the
# install test.
#
#   package-test.sh BUILD_DIR OUT_DIR
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=lib.sh
. "$here/lib.sh"
build=$(realpath "$1")
out=$2
rm -rf "$out"
mkdir -p "$out"
out=$(realpath "$out")

cpack --config "$build/CPackConfig.cmake" -B "$out" >"$out/cpack.log" 2>&1 || {
  cat "$out/cpack.log" >&2
  fail "cpack failed"
}
rm -rf "$out/_CPack_Packages"
deb="$out/tarvessa-launcher_1.1.5.05+ch83_amd64.deb"
[ -f "$deb" ] || fail "no package named $(basename "$deb"): $(ls "$out")"

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = tarvessa-launcher ] || fail "package name $(field Package)"
[ "$(field Version)" = 1.1.5.05+ch83 ] || fail "package version $(field Version)"
description=$(field Description)
case "$description" in *"channel 83"*) ;; *) fail "the description does not name the channel: $description" ;; esac
depends=$(field Depends)
echo "Depends: $depends"
# dpkg-shlibdeps writes versioned dependencies on the libraries' packages.
for lib in libc6 libgtk-3-0 libwebkit2gtk-4.1-0 libstdc++6; do
  [[ ", $depends" == *", $lib (>= "* ]] || fail "Depends lacks a derived dependency on $lib"
done
contents=$(dpkg-deb -c "$deb")
grep -q "\./usr/games/tarvessa-launcher$" <<<"$contents" || fail "the program is not in /usr/games"

lintian --version
if ! lintian --fail-on error --display-info "$deb" >"$out/lintian.txt" 2>&1; then
  cat "$out/lintian.txt" >&2
  fail "lintian reports errors"
fi
cat "$out/lintian.txt"
echo "package $(basename "$deb") built and checked"

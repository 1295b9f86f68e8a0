#!/bin/sh
# Regenerates the launcher artwork into assets/png/ and the desktop's icons into assets/icons/.
# The PNGs are committed, so a normal build never runs this; run it after changing
# make_assets.cpp and commit the new pictures.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
# shellcheck disable=SC2046 # pkg-config output is a list of flags
g++ -std=c++20 -O2 -Wall -Wextra -o "$tmp/make_assets" "$here/make_assets.cpp" \
    $(pkg-config --cflags --libs pangocairo libpng)
"$tmp/make_assets" "$here/png" "$here/icons"

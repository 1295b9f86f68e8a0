#!/usr/bin/env bash
# Builds everything with warnings as errors and runs the tests: every tier by default (what CI
# runs), or one tier given by name:
#   unit     rules and classes, no display
#   gui      real windows under Xvfb, openbox, weston, against loopback servers
#   package  installing, the Debian package, a Debian root
# Screenshots land in build/artifacts.
set -euo pipefail
cd "$(dirname "$0")/.."
tier=${1:-all}
case "$tier" in
  all | unit | gui | package) ;;
  *) echo "usage: tools/test.sh [unit|gui|package]" >&2; exit 2 ;;
esac
tools/deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTARVESSA_WERROR=ON >/dev/null
cmake --build build
cd build
if [ "$tier" = all ]; then
  exec ctest --output-on-failure -j2
fi
exec ctest --output-on-failure -j2 -L "^$tier\$"

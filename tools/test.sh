#!/usr/bin/env bash
# Builds everything with warnings as errors and runs the tests: every tier by default (what CI
# runs: Linux first, then Windows), or one tier given by name:
#   unit     rules and classes, no display
#   gui      real windows under Xvfb, openbox, weston, against loopback servers
#   package  installing, the Debian package, a Debian root
#   windows  the Windows build (build-win, cross-built with mingw-w64) under Wine
# Screenshots land in build/artifacts.
set -euo pipefail
cd "$(dirname "$0")/.."
tier=${1:-all}
case "$tier" in
  all | unit | gui | package | windows) ;;
  *) echo "usage: tools/test.sh [unit|gui|package|windows]" >&2; exit 2 ;;
esac
tools/deps.sh

# Why the Windows tier cannot run on this machine; empty when it can.
windows_blocker() {
  command -v x86_64-w64-mingw32-g++-posix >/dev/null ||
    { echo "the cross compiler x86_64-w64-mingw32-g++-posix is not installed"; return; }
  local wine
  wine=$(command -v wine64 || command -v wine) || { echo "Wine is not installed"; return; }
  "$wine" --version >/dev/null 2>&1 || echo "Wine ($wine) does not start on this machine"
}

# Each step only after the one before succeeded (errexit does not hold inside `a || b`).
run_linux() {
  local labels=()
  [ "$1" = all ] || labels=(-L "^$1\$")
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTARVESSA_WERROR=ON -DBUILD_TESTING=ON >/dev/null &&
    cmake --build build &&
    (cd build && ctest --output-on-failure -j2 "${labels[@]}")
}

run_windows() {
  cmake -S . -B build-win -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTARVESSA_WERROR=ON >/dev/null &&
    cmake --build build-win &&
    # One Wine prefix serves every test of the run: the tests run one after another.
    (cd build-win && ctest --output-on-failure -L '^windows$')
}

blocker=$(windows_blocker)
case "$tier" in
  windows)
    if [ -n "$blocker" ]; then
      echo "tools/test.sh: skipping the windows tier: $blocker" >&2
      exit 0
    fi
    run_windows
    ;;
  all)
    if [ -n "$blocker" ]; then
      # Said first, so that the run still ends with ctest's summary.
      echo "tools/test.sh: skipping the windows tier: $blocker" >&2
      run_linux all
    else
      status=0
      run_linux all || status=$?
      run_windows || status=$?
      exit $status
    fi
    ;;
  *) run_linux "$tier" ;;
esac

#!/usr/bin/env bash
# Builds everything with warnings as errors and runs the tests: every tier by default (what CI
# runs: Linux first, then Windows), or one tier given by name:
#   unit     rules and classes, no display
#   gui      real windows under Xvfb, openbox, weston, against loopback servers
#   package  installing, the Debian package, a Debian root
#   windows  the Windows build (build-win, cross-built with mingw-w64) under Wine
#   check    formatting and clang-tidy, before anything is built (tools/check.sh)
#   fuzz     the fuzz targets (build-fuzz, clang), FUZZ_SECONDS each (15 unless set)
#   asan     the unit and gui tiers built with AddressSanitizer and UBSan (build-asan, clang)
# Screenshots land in build/artifacts.
set -euo pipefail
cd "$(dirname "$0")/.."
tier=${1:-all}
case "$tier" in
  all | unit | gui | package | windows | check | fuzz | asan) ;;
  *) echo "usage: tools/test.sh [unit|gui|package|windows|check|fuzz|asan]" >&2; exit 2 ;;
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

run_check() {
  tools/check.sh
}

# Each fuzz target for FUZZ_SECONDS; tests/fuzz/run-fuzzer.sh writes what each did to
# build-fuzz/tests/fuzz/fuzz-stats.txt.
run_fuzz() {
  cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTARVESSA_WERROR=ON \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DTARVESSA_FUZZ=ON >/dev/null &&
    cmake --build build-fuzz --target tarvessa_fuzzers &&
    (cd build-fuzz && ctest --output-on-failure -j2 -L '^fuzz$')
}

run_asan() {
  cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTARVESSA_WERROR=ON \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DTARVESSA_SANITIZE=ON >/dev/null &&
    cmake --build build-asan &&
    (cd build-asan && ctest --output-on-failure -j2 -L '^(unit|gui)$')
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
    # Said first, so that the run still ends with ctest's summary.
    [ -z "$blocker" ] || echo "tools/test.sh: skipping the windows tier: $blocker" >&2
    status=0
    run_check || status=$?
    run_linux all || status=$?
    run_fuzz || status=$?
    run_asan || status=$?
    [ -n "$blocker" ] || run_windows || status=$?
    exit $status
    ;;
  check) run_check ;;
  fuzz) run_fuzz ;;
  asan) run_asan ;;
  *) run_linux "$tier" ;;
esac

#!/usr/bin/env bash
# Builds everything with warnings as errors and runs every test (unit tests, and real
# windows under Xvfb against loopback servers). Screenshots land in build/artifacts.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTARVESSA_WERROR=ON >/dev/null
cmake --build build
cd build
ctest --output-on-failure -j2

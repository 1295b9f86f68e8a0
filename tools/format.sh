#!/usr/bin/env bash
# Formats the tree's C and C++ files in place with clang-format, as .clang-format says. The
# check tier (tools/check.sh) fails on any file this would change.
#   tools/format.sh          format every file
#   tools/format.sh --list   only name the files it formats (tracked or new, not ignored)
set -euo pipefail
cd "$(dirname "$0")/.."
list() { git ls-files --cached --others --exclude-standard -- '*.cpp' '*.h' '*.c'; }
if [ "${1:-}" = --list ]; then
  list
  exit 0
fi
tools/deps.sh
list | xargs -r -d '\n' clang-format -i

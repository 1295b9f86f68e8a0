#!/usr/bin/env bash
# The check tier, before anything is built: the formatting of every C and C++ file
# (clang-format against .clang-format; tools/format.sh fixes it), then clang-tidy
# (.clang-tidy: checks that find faults, warnings are errors) over the program's
# engine-neutral and rule code, from a compile_commands.json of its own in build-check.
#   tools/check.sh          what CI runs
#   tools/check.sh --all    clang-tidy over every file the Linux build compiles (the GTK
#                           backend, the tests and the benches too), on demand
set -euo pipefail
cd "$(dirname "$0")/.."
status=0

mapfile -t files < <(tools/format.sh --list)
# One line per misformatted file; `clang-format --dry-run FILE` shows where.
unformatted=$(clang-format --dry-run --Werror "${files[@]}" 2>&1 |
  sed -n 's/^\(.*\):[0-9]*:[0-9]*: error: code should be clang-formatted.*/\1/p' | sort -u) || true
if [ -n "$unformatted" ]; then
  echo "$unformatted" | sed 's/^/not formatted: /'
  echo "tools/check.sh: $(echo "$unformatted" | wc -l) file(s) not formatted as .clang-format says (tools/format.sh formats them)" >&2
  status=1
fi

# Configuring is enough: clang-tidy needs the compile commands and the include folders, not a
# build.
cmake -S . -B build-check -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_EXPORT_COMPILE_COMMANDS=ON >/dev/null
root=$(pwd | sed 's/[][\.*^$+?(){}|]/\\&/g')
scope="^$root/(platform|platform/linux|launcher|game|cleaner|controls)/[A-Za-z0-9_]+\.cpp\$"
[ "${1:-}" = --all ] && scope="^$root/"
jobs=$(nproc)
[ "$jobs" -le 4 ] || jobs=4
log=$(mktemp)
trap 'rm -f "$log"' EXIT
tidy=0
run-clang-tidy -quiet -p build-check -j "$jobs" "$scope" >"$log" 2>&1 || tidy=$?
# Only the findings: not the command of each file, nor the count of warnings it hid.
grep -v -E '^(clang-tidy(-[0-9]+)? |.*[0-9]+ warnings?( and [0-9]+ errors?)? generated\.|Suppressed [0-9]+ warnings|Use -header-filter=|Use -system-headers)' "$log" || true
if [ "$tidy" -ne 0 ]; then
  echo "tools/check.sh: clang-tidy found the faults above (.clang-tidy)" >&2
  status=1
fi
exit $status

#!/usr/bin/env bash
# Runs one fuzz target for FUZZ_SECONDS (15 unless set) from its seeds, and appends what the
# run did to fuzz-stats.txt in the build folder: executions, executions per second, and the
# coverage libFuzzer reached (cov: edges, ft: features).
#   run-fuzzer.sh <fuzzer> <seed folder> <build folder>
set -euo pipefail
fuzzer=$1 seeds=$2 out=$3
name=$(basename "$fuzzer")
seconds=${FUZZ_SECONDS:-15}
corpus=$out/corpus/${name#fuzz_}
mkdir -p "$corpus" "$out/artifacts" "$out/logs"
log=$out/logs/$name.log
# New inputs go to the build's corpus (the first folder); the checked-in seeds are only read.
# A leak in a rule function is a fault like any other.
status=0
"$fuzzer" -max_total_time="$seconds" -print_final_stats=1 -timeout=10 -rss_limit_mb=2048 \
  -artifact_prefix="$out/artifacts/${name#fuzz_}-" "$corpus" "$seeds" >"$log" 2>&1 || status=$?
last=$(grep -E '^#[0-9]+' "$log" | tail -1 || true)
execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log")
cov=$(sed -n 's/.* cov: \([0-9]*\).*/\1/p' <<<"$last")
ft=$(sed -n 's/.* ft: \([0-9]*\).*/\1/p' <<<"$last")
line="$name seconds=$seconds execs=${execs:-?} exec/s=${rate:-?} cov=${cov:-?} ft=${ft:-?} status=$status"
echo "$line"
echo "$line" >>"$out/fuzz-stats.txt"
if [ "$status" -ne 0 ]; then
  # The report of what failed, and the input kept for it.
  grep -v -E '^#[0-9]+' "$log" | tail -60
  exit "$status"
fi

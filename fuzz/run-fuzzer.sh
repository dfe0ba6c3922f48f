#!/usr/bin/env bash
# run-fuzzer.sh FUZZER CORPUS RUNS [extra libFuzzer options]
# Runs FUZZER over a scratch copy of the seed corpus for RUNS inputs and prints
# how many it ran. A failing input is kept as ./fuzz-artifacts/<fuzzer>-crash-*.
# Longer runs: a larger RUNS (e.g. 10000000), or RUNS -1 with -max_total_time=600.
set -uo pipefail
fuzzer=$1 corpus=$2 runs=$3; shift 3
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$scratch/corpus" fuzz-artifacts
cp -r "$corpus/." "$scratch/corpus/" 2>/dev/null
# Files a fuzzer makes for its inputs go in the scratch folder too.
TMPDIR="$scratch" "$fuzzer" -runs="$runs" -max_len=4096 -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
  -artifact_prefix="fuzz-artifacts/$(basename "$fuzzer")-" "$@" "$scratch/corpus" >"$scratch/log" 2>&1
rc=$?
if [ $rc -ne 0 ]; then
  tail -n 60 "$scratch/log"
else
  grep -E 'stat::number_of_executed_units|Done [0-9]+ runs' "$scratch/log"
fi
exit $rc

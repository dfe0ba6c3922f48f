#!/usr/bin/env bash
# Runs ctest in the current folder (a build folder) with the given arguments, then
# lists the skipped tests with the reason each gave, and the Windows programs that
# Wine failed to run the first time since the last listing, in the build or in the
# tests (cmake/wine-run.sh ran them again), and repeats ctest's summary line, so
# that the run still closes on it. Exits with ctest's exit code.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
mkdir -p Testing
log=Testing/ctest-output.log
junit=$PWD/Testing/ctest-results.xml
runs_again=Testing/wine-runs-again.log
rm -f "$junit"
ctest "$@" --output-junit "$junit" 2>&1 | tee "$log"
status=${PIPESTATUS[0]}
if [ -f "$junit" ]; then
  echo
  python3 "$here/ctest-skips.py" "$junit" || status=1
fi
if [ -s "$runs_again" ]; then
  echo
  echo "Wine failed without running the program, which was run again ($(wc -l <"$runs_again")):"
  sed 's/^/  /' "$runs_again"
  rm -f "$runs_again"
fi
summary=$(grep -E '^[0-9]+% tests passed, [0-9]+ tests? failed out of [0-9]+' "$log" | tail -n1)
if [ -n "$summary" ]; then
  echo
  echo "$summary"
fi
exit "$status"

#!/usr/bin/env bash
# The emulator of the Windows build: runs one Windows program under Wine.
#   wine-run.sh LOG COMMAND...
# COMMAND is Wine's whole command line (env ... wine64 program.exe arguments). Its
# standard output passes straight through; its standard error follows once it ends.
#
# On a loaded machine Wine has failed within a few hundredths of a second without
# having run the program at all: nothing printed, not even a message of Wine's (its
# debug channels are off). Every program of this project prints
# something when it fails (a test program its GoogleTest banner first of all), so a
# failed run that printed nothing is Wine's, not the program's: it is written to
# LOG, and the program is run once more, whose result stands. The test command lists
# LOG's lines after the run (scripts/ctest.sh), so that no such run goes unseen.
set -uo pipefail
log=$1
shift

out=$(mktemp "${TMPDIR:-/tmp}/wine-run.XXXXXX") || exit 1
err=$(mktemp "${TMPDIR:-/tmp}/wine-run.XXXXXX") || { rm -f "$out"; exit 1; }
trap 'rm -f "$out" "$err"' EXIT

# Runs COMMAND once; sets status and seconds.
run_once() {
  local started=$EPOCHREALTIME
  : >"$out"
  : >"$err"
  "$@" 2>"$err" | tee "$out"
  status=${PIPESTATUS[0]}
  cat "$err" >&2
  seconds=$(awk -v a="$started" -v b="$EPOCHREALTIME" 'BEGIN { printf "%.2f", b - a }')
}

# The Windows program and its arguments, without Wine and its environment.
program() {
  local found= words=()
  for word in "$@"; do
    case "$word" in *.exe | *.EXE) found=1 ;; esac
    [ -n "$found" ] && words+=("$word")
  done
  printf '%s' "${words[*]}"
}

run_once "$@"
if [ "$status" -ne 0 ] && [ ! -s "$out" ] && [ ! -s "$err" ]; then
  first="exit code $status after $seconds s"
  run_once "$@"
  mkdir -p "$(dirname "$log")"
  printf '%s: Wine failed (%s) printing nothing; run again: exit code %s\n' \
    "$(program "$@")" "$first" "$status" >>"$log"
fi
# A program ended by a signal ends this script by the same signal, as CTest would
# have seen it without the script.
if [ "$status" -gt 128 ] && [ "$status" -lt 160 ]; then
  rm -f "$out" "$err"
  trap - EXIT "$((status - 128))"
  kill -s "$((status - 128))" $$
fi
exit "$status"

#!/usr/bin/env bash
# The Windows build's emulator (cmake/wine-run.sh) with a stand-in for Wine: a
# failed run that printed nothing is run once more and noted in the log; any other
# run is run once, its output, input, exit code and ending signal passed through.
# Usage: wine-run-test.sh WINE_RUN
set -uo pipefail
wine_run=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# The stand-in: each call counts itself, then does what the next line of its script
# says: "silent N" ends with N printing nothing, "say N" prints to both streams and
# ends with N, "echo-input" copies its input, "signal" ends by SIGTERM.
cat >"$work/wine" <<'EOF'
#!/usr/bin/env bash
script=$1; shift
calls=$(( $(cat "$script.calls" 2>/dev/null || echo 0) + 1 ))
echo "$calls" >"$script.calls"
read -r what code < <(sed -n "${calls}p" "$script")
case $what in
  silent) exit "$code" ;;
  say) echo "out of $*"; echo "err of $*" >&2; exit "$code" ;;
  echo-input) cat; exit 0 ;;
  signal) echo "before the signal"; kill -TERM $$ ;;
esac
EOF
chmod +x "$work/wine"

# check NAME SCRIPT CALLS STATUS STDOUT LOG_LINES: the stand-in given SCRIPT, run
# through the emulator with "prog.exe --arg" and "typed" as input, is called CALLS
# times, and the emulator ends with STATUS (negative: by that signal), prints STDOUT
# and leaves LOG_LINES lines in its log.
check() {
  local name=$1 script=$2 calls=$3 status=$4 stdout=$5 log_lines=$6
  local dir="$work/$name"
  mkdir -p "$dir"
  printf '%b' "$script" >"$dir/script"
  local log="$dir/Testing/wine-runs-again.log"
  python3 - "$wine_run" "$log" "$work/wine" "$dir/script" prog.exe --arg >"$dir/out" 2>"$dir/err" <<'EOF'
import subprocess, sys
r = subprocess.run(sys.argv[1:], input=b"typed\n")
print(r.returncode, file=open(sys.argv[4] + ".status", "w"))
EOF
  local got_status; got_status=$(cat "$dir/script.status")
  local got_calls; got_calls=$(cat "$dir/script.calls")
  [ "$got_calls" = "$calls" ] || fail "$name: Wine called $got_calls times, not $calls"
  [ "$got_status" = "$status" ] || fail "$name: exit status $got_status, not $status"
  [ "$(cat "$dir/out")" = "$(printf '%b' "$stdout")" ] || fail "$name: output '$(cat "$dir/out")'"
  local got_lines=0
  [ -f "$log" ] && got_lines=$(wc -l <"$log")
  [ "$got_lines" = "$log_lines" ] || fail "$name: $got_lines lines in the log, not $log_lines"
  echo "$name: checked"
}

check silent-then-runs 'silent 3\nsay 0\n' 2 0 'out of prog.exe --arg' 1
check silent-twice 'silent 3\nsilent 4\n' 2 4 '' 1
check says-and-fails 'say 1\n' 1 1 'out of prog.exe --arg' 0
check runs-silently 'silent 0\n' 1 0 '' 0
check input-passes 'echo-input\n' 1 0 'typed' 0
check signal 'signal\n' 1 -15 'before the signal' 0

# The log names the program and both exit codes; the standard error comes through.
line=$(cat "$work/silent-then-runs/Testing/wine-runs-again.log")
case $line in
  "prog.exe --arg: Wine failed (exit code 3 after "*" s) printing nothing; run again: exit code 0") ;;
  *) fail "log line '$line'" ;;
esac
grep -qx 'err of prog.exe --arg' "$work/says-and-fails/err" || fail "standard error '$(cat "$work/says-and-fails/err")'"

if [ "$failures" -ne 0 ]; then
  echo "$failures failures"
  exit 1
fi
echo "every case as expected"

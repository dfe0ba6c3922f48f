#!/usr/bin/env bash
# Two real programs ending at the same moment in one folder, in a real X server.
# Each round starts both over the same settings file, gives each other choices
# with real keys, stops both, sends both their close request (WM_DELETE_WINDOW,
# as a close box does) and lets them go on together, so that both write their
# settings at once. Afterwards the file must be exactly one of the two complete
# versions, both programs must have ended with exit code 0, and no temporary
# file may be left.
# Usage: two-programs.sh SILOMA X11PROBE [ROUNDS]. Exit 77 (skipped) without Xvfb or xdotool.
set -euo pipefail

siloma=$(realpath "$1")
probe=$(realpath "$2")
rounds=${3:-10}
source "$(dirname "$0")/../e2e/lib.sh"

# version SELECTED SHOW: the settings file as a program leaves it.
version() {
  printf '; kept\n[Main]\nSelected=%s\nShow=%s\n[Other]\nk=v\n' "$1" "$2"
}

folder="$work/folder"
mkdir "$folder"

# start NAME: starts a program in the folder, its output in $work/NAME (where
# fail shows it); sets pid and window.
start() {
  mkdir -p "$work/$1"
  (cd "$folder" && exec "$siloma") >"$work/$1/siloma.log" 2>&1 &
  pid=$!
  started+=("$pid")
  window=
  for _ in $(seq 150); do
    window=$(window_of "$pid") && break
    sleep 0.1
  done
  [ -n "$window" ] || fail "$1: the main window did not appear"
}

# window_of PID: the shown window captioned "Siloma" of that process. (xdotool's
# search takes --pid and --name as alternatives when both are given.)
window_of() {
  local candidate
  for candidate in $(xdotool search --onlyvisible --name '^Siloma$' 2>/dev/null); do
    if [ "$(xprop -id "$candidate" _NET_WM_PID 2>/dev/null)" = "_NET_WM_PID(CARDINAL) = $1" ]; then
      echo "$candidate"
      return 0
    fi
  done
  return 1
}

# choose WINDOW KEYS...: the focus starts on the selected symbol set ("Оба").
choose() {
  local target=$1
  shift
  xdotool windowfocus --sync "$target"
  xdotool key --delay 30 "$@"
}

# wait_for PID WHAT: at most 60 s (a loaded machine can be slow to end a Qt
# program); the exit code must be 0.
wait_for() {
  local code=0
  for _ in $(seq 600); do
    kill -0 "$1" 2>/dev/null || break
    sleep 0.1
  done
  kill -0 "$1" 2>/dev/null && fail "$2 did not end; $(still_running "$1")"
  wait "$1" || code=$?
  [ "$code" -eq 0 ] || fail "$2 ended with exit code $code"
}

# still_running PID: what a program that did not end is at: its windows (an
# error box waits for the learner), its state and, where gdb may look, its threads.
still_running() {
  local id
  echo "its windows:"
  for id in $(xdotool search --pid "$1" 2>/dev/null); do
    echo "  $id '$(xdotool getwindowname "$id" 2>/dev/null)' $(xwininfo -id "$id" 2>/dev/null | grep -o 'Map State: .*')"
  done
  echo "its state: $(ps -o stat=,wchan= -p "$1")"
  if command -v gdb >/dev/null; then
    timeout 60 gdb -p "$1" -batch -ex 'thread apply all bt 12' 2>&1 | grep -E '^(Thread|#)' || true
  fi
}

first=$(version 0 1)
second=$(version 1 2)
first_won=0
second_won=0
for round in $(seq "$rounds"); do
  version 2 0 >"$folder/siloma.ini"
  start first
  first_pid=$pid first_window=$window
  start second
  second_pid=$pid second_window=$window
  choose "$first_window" Up Up Tab Down         # "Хирагана", "Сначала русский слог"
  choose "$second_window" Up Tab Down Down      # "Катакана", "Одновременно"
  sleep 0.3                                     # both have taken their keys
  kill -STOP "$first_pid" "$second_pid"
  "$probe" close "$first_window" || fail "round $round: no close request for the first program"
  "$probe" close "$second_window" || fail "round $round: no close request for the second program"
  # Let go together, in turns the one or the other a moment first.
  if [ $((round % 2)) -eq 0 ]; then
    kill -CONT "$first_pid" "$second_pid"
  else
    kill -CONT "$second_pid" "$first_pid"
  fi
  wait_for "$first_pid" "round $round: the first program"
  wait_for "$second_pid" "round $round: the second program"

  result=$(cat "$folder/siloma.ini")
  if [ "$result" = "$first" ]; then
    first_won=$((first_won + 1))
  elif [ "$result" = "$second" ]; then
    second_won=$((second_won + 1))
  else
    fail "round $round: the settings file is neither version: $(od -c "$folder/siloma.ini" | head -n 8)"
  fi
  [ "$(ls -A "$folder")" = "siloma.ini" ] || fail "round $round: left in the folder: $(ls -A "$folder")"
done
echo "$rounds rounds: the first program's version $first_won times, the second's $second_won times"

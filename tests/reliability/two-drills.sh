#!/usr/bin/env bash
# Two real programs drilling in one folder at once, under openbox: both with
# "Вводить ответ" on, the cards answered in turns, one answer of the one program
# and then one of the other, the first program's all right, the second's right
# and wrong by turns ("кс"); then both are sent their close request at the same
# moment (stopped, WM_DELETE_WINDOW, let go together). Both end with exit code 0,
# and the one log, siloma-history.sqlite, is whole and holds every answer of both
# in the order they were judged.
# Usage: two-drills.sh SILOMA X11PROBE SOURCE_DIR. Exit 77 (skipped) without the tools.
set -euo pipefail
siloma=$(realpath "$1")
probe=$(realpath "$2")
source_dir=$3
extra_tools="xrdb openbox setxkbmap"
source "$(dirname "$0")/../e2e/lib.sh"
export LC_ALL=C.UTF-8 # ${#text} counts letters, not bytes

start_window_manager openbox --sm-disable
set_xft_dpi 120 # the size at which look_at_card reads a card
setxkbmap -layout us,ru || fail "setxkbmap cannot set the layouts"
source "$(dirname "$0")/../e2e/practice-cards.sh"
source "$(dirname "$0")/../e2e/answers.sh"

folder=$work/folder
mkdir "$folder"
printf '[Main]\nSelected=0\n[Practice]\nTypedAnswers=1\n' >"$folder/siloma.ini"
# The screenshots of look_at_card go beside the logs, not into the program's folder.
dir=$work/shots
mkdir "$dir"

# window_of PID: the shown window captioned "Siloma" of that process.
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

# start NAME Y: starts a program in the folder, its output in $work/NAME (where
# fail shows it), and moves its main window to (0, Y), clear of the other's;
# sets pid and window.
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
  xdotool windowmove --sync "$window" 0 "$2"
}

# turn WINDOW WHAT HOW: the program of WINDOW takes the keys and answers a new card HOW.
turn() {
  window=$1
  xdotool windowactivate --sync "$window"
  card_then "$2" "" "$3"
}

# wait_for PID WHAT: at most 60 s; the exit code must be 0.
wait_for() {
  local code=0
  for _ in $(seq 600); do
    kill -0 "$1" 2>/dev/null || break
    sleep 0.1
  done
  kill -0 "$1" 2>/dev/null && fail "$2 did not end"
  wait "$1" || code=$?
  [ "$code" -eq 0 ] || fail "$2 ended with exit code $code"
}

start first 0
first_pid=$pid first_window=$window
start second 384
second_pid=$pid second_window=$window

for n in 1 2 3 4 5 6; do
  turn "$first_window" "first program, card $n" right
  if [ $((n % 2)) -eq 1 ]; then
    turn "$second_window" "second program, card $n" "wrong:кс"
  else
    turn "$second_window" "second program, card $n" right
  fi
done

kill -STOP "$first_pid" "$second_pid"
"$probe" close "$first_window" || fail "no close request for the first program"
"$probe" close "$second_window" || fail "no close request for the second program"
kill -CONT "$first_pid" "$second_pid"
wait_for "$first_pid" "the first program"
wait_for "$second_pid" "the second program"
[ "${#answered[@]}" -eq 12 ] || fail "the test gave ${#answered[@]} answers, not 12"
expect_log "both programs" "$folder/siloma-history.sqlite" "${answered[@]}"

echo "PASS"

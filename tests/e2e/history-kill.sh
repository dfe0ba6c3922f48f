#!/usr/bin/env bash
# The learner's answers survive a kill, on a real desktop (openbox, Xft.dpi 120):
# with "Вводить ответ" on, cards of "Хирагана" are answered right and wrong, and
# the program is killed with SIGKILL the moment the k-th verdict is on screen,
# for k = 1, 2 and 5 in turn, in one folder. After each kill the log,
# siloma-history.sqlite, is whole (PRAGMA integrity_check) and holds every answer
# judged so far, each with its kana, verdict and what was typed; each run
# appends after the last, and a last run that ends by "Выход" keeps them all,
# each judged at a time of the test's own, in order.
# Usage: history-kill.sh SILOMA X11PROBE SOURCE_DIR. Exit 77 (skipped) without the tools.
set -euo pipefail
siloma=$1 probe=$2 source_dir=$3
extra_tools="xrdb openbox setxkbmap"
source "$(dirname "$0")/lib.sh"
export LC_ALL=C.UTF-8 # ${#text} counts letters, not bytes

start_window_manager openbox --sm-disable
set_xft_dpi 120
setxkbmap -layout us,ru || fail "setxkbmap cannot set the layouts"
source "$(dirname "$0")/practice-cards.sh"
source "$(dirname "$0")/answers.sh"

settings=$'[Main]\nSelected=0\n[Practice]\nTypedAnswers=1\n'
log=$work/learner/siloma-history.sqlite
began=$(date +%s%3N)

for k in 1 2 5; do
  start_siloma learner "$settings"
  answer_cards "killed after $k" "$k" 3
  kill -KILL "$app_pid"
  wait "$app_pid" 2>/dev/null || true
  expect_log "killed after $k" "$log" "${answered[@]}"
done

start_siloma learner "$settings"
answer_cards "after the kills" 2 3
xdotool key Escape
expect_exit_0 "after the kills"
expect_log "after the kills" "$log" "${answered[@]}"
[ "${#answered[@]}" -eq 10 ] || fail "the test answered ${#answered[@]} cards, not 10"
expect_times "after the kills" "$log" "$began"

echo "PASS"

#!/usr/bin/env bash
# siloma.exe under Wine at 120 dpi under openbox keeps every judged answer through
# a hard kill: with "Вводить ответ" on, cards of "Хирагана" are answered right and
# wrong with the Russian layout, and the program's process is killed with SIGKILL
# (no window message, no clean-up: as a crash or Task Manager's "End task" that
# is refused leaves it) the moment the k-th verdict is on screen, for k = 1 and 3,
# in one folder. After each kill .\siloma-history.sqlite, read here with python3's
# sqlite3, is whole and holds every answer judged so far with its kana, verdict
# and what was typed; started again, the program appends after them, and a last
# run that ends by "Выход" keeps them all, each judged at a time of the test's
# own (Windows' clock is the host's), in order.
# Usage: history-kill.sh BUNDLE X11PROBE PROFILE_PROBE WINE_PREFIX WINE WINESERVER SOURCE_DIR WINDOW_PROBE
set -euo pipefail
bundle=$1 probe=$2 profile_probe=$3 template=$4 wine=$5 wineserver=$6 source_dir=$7 window_probe=$8
extra_tools=setxkbmap
source "$(dirname "$0")/winelib.sh"
source "$(dirname "$0")/../../e2e/practice-cards.sh"
source "$(dirname "$0")/../../e2e/answers.sh"
setxkbmap -layout us,ru || fail "setxkbmap cannot set the layouts"

settings=$'[Main]\r\nSelected=0\r\n[Practice]\r\nTypedAnswers=1\r\n'
log=$work/learner/siloma-history.sqlite
began=$(date +%s%3N)

for k in 1 3; do
  start_siloma learner "$settings"
  answer_cards "killed after $k" "$k" 2
  # The wrapper execs Wine, which runs siloma.exe in that very process.
  kill -KILL "$app_pid"
  wait "$app_pid" 2>/dev/null || true
  poll 15 hidden "$window" || fail "killed after $k: the main window is still shown"
  expect_log "killed after $k" "$log" "${answered[@]}"
done

start_siloma learner "$settings"
answer_cards "after the kills" 2 2
xdotool key Escape
expect_exit_0 "after the kills"
expect_log "after the kills" "$log" "${answered[@]}"
[ "${#answered[@]}" -eq 6 ] || fail "the test answered ${#answered[@]} cards, not 6"
expect_times "after the kills" "$log" "$began"

echo "PASS"

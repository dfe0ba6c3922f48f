#!/usr/bin/env bash
# The end of the desktop session under openbox: SIGTERM ends the program as
# "Выход" does (settings written, exit code 0), also with a modal window open; a
# second signal while the program writes at its end does not cut it short. A run
# that never touched the additions writes siloma.ini's [Main] only, no other file.
# Usage: session-end.sh SILOMA X11PROBE
set -euo pipefail
siloma=$1
probe=$2
extra_tools=openbox
source "$(dirname "$0")/lib.sh"

start_window_manager openbox --sm-disable

files_of() {
  (cd "$dir" && ls -A | grep -vx siloma.log | tr '\n' ' ')
}

# 1. A drill, then SIGTERM: the choices are written, nothing else.
start_siloma sigterm
xdotool key Up Return Return Return
kill -TERM "$app_pid"
expect_exit_0 "sigterm"
settings_line sigterm 'Selected=1'
settings_line sigterm 'Show=0'
[ "$(files_of)" = "siloma.ini " ] || fail "sigterm: files written: $(files_of)"
[ "$(cat "$dir/siloma.ini")" = "$(printf '[Main]\nSelected=1\nShow=0')" ] \
  || fail "sigterm: siloma.ini holds more than [Main]: $(cat "$dir/siloma.ini")"

# 2. SIGTERM with the help window open (modal): it closes and the program ends.
mkdir -p "$work/modal"
printf 'Help\r\n' >"$work/modal/Help.txt"
start_siloma modal
xdotool key Up Tab Tab Tab Tab Return
help=$(wait_window Справка) || fail "modal: no help window"
kill -TERM "$app_pid"
expect_exit_0 "modal"
settings_line modal 'Selected=1'

# 3. A second SIGTERM while the program ends: a settings file that cannot be
#    written holds the end at its error box; the signal changes nothing, and
#    the box's OK ends the program with exit code 0.
mkdir -p "$work/second/siloma.ini"
start_siloma second
kill -TERM "$app_pid"
box=$(wait_window Siloma "$window") || fail "second: no error box"
kill -TERM "$app_pid"
sleep 1
kill -0 "$app_pid" 2>/dev/null || fail "second: the second signal ended the program"
shown "$box" || fail "second: the second signal closed the error box"
xdotool windowfocus --sync "$box" key Return
expect_exit_0 "second"

# 4. The learner's additions: rows chosen in their dialog (context menu key
#    Ctrl+L; Space leaves out あ, Enter is OK), four presses (two cards),
#    "Итоги" (Ctrl+I) looked at and closed; SIGTERM writes the rows and the
#    progress, which holds the two cards and none of あ's row.
start_siloma learner
xdotool key ctrl+l
rows=$(wait_window "Ряды для тренировки") || fail "learner: no rows dialog"
xdotool windowfocus --sync "$rows" key space Return
wait_hidden "$rows" "rows dialog"
xdotool windowfocus --sync "$window" key Return Return Return Return ctrl+i
totals=$(wait_window "Итоги") || fail "learner: no window \"Итоги\""
xdotool windowfocus --sync "$totals" key Escape
wait_hidden "$totals" "Итоги"
kill -TERM "$app_pid"
expect_exit_0 "learner"
settings_line learner 'Rows=32766'
[ -f "$dir/siloma-progress.ini" ] || fail "learner: no progress file: $(files_of)"
head -n1 "$dir/siloma-progress.ini" | grep -qx 'siloma-progress 1' || fail "learner: $(cat "$dir/siloma-progress.ini")"
shown=$(awk 'NF == 5 {n += $2} END {print n + 0}' "$dir/siloma-progress.ini")
[ "$shown" -eq 2 ] || fail "learner: $shown cards counted: $(cat "$dir/siloma-progress.ini")"
! grep -q '^[あいうえおアイウエオ] ' "$dir/siloma-progress.ini" || fail "learner: あ's row was drilled"

echo "PASS"

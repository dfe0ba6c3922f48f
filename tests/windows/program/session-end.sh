#!/usr/bin/env bash
# The end of the Windows session for siloma.exe under Wine at 120 dpi under
# openbox: while the program runs with changes it has not written (another set,
# "Повторять ошибки" on, the rows without あ, cards answered, one marked "не
# знал") and "Итоги" open over it, `wineboot -e` ends the session as Windows
# does, with WM_QUERYENDSESSION and WM_ENDSESSION to every window and the
# process ended once it has answered. The program ends as "Выход" ends it: exit
# code 0, .\siloma.ini holds the run's choices (read back through
# GetPrivateProfileStringA) and .\siloma-history.sqlite the card marked "не знал".
# Usage: session-end.sh BUNDLE X11PROBE PROFILE_PROBE WINE_PREFIX WINE WINESERVER SOURCE_DIR WINDOW_PROBE
set -euo pipefail
bundle=$1 probe=$2 profile_probe=$3 template=$4 wine=$5 wineserver=$6 source_dir=$7 window_probe=$8
source "$(dirname "$0")/winelib.sh"
source "$(dirname "$0")/learner.sh"

# read_setting SECTION KEY: the value of the last run's .\siloma.ini.
read_setting() {
  profile_read "$(winepath_of "$dir/siloma.ini")" "$1" "$2"
}

start_siloma session $'[Main]\r\nSelected=2\r\nShow=2\r\n'
# "Катакана" (Up from "Оба" on the set's selected item, which has the focus),
# "Повторять ошибки" (Ctrl+R), the rows without あ (Ctrl+L: Space on its box, OK).
xdotool key Up ctrl+r ctrl+l
rows=$(wait_window "Ряды для тренировки") || fail "no rows dialog"
xdotool windowfocus --sync "$rows" key space Return
wait_hidden "$rows" "rows dialog"
xdotool windowfocus --sync "$window"
# Card 1 missed, card 2 known, card 3 on screen; then "Итоги" (Ctrl+I), left open.
draw_card "card 1" katakana
missed=$row
not_known "card 1" katakana
draw_card "card 2" katakana
draw_card "card 3" katakana
for r in $rows_seen; do
  [ "$r" -ge 5 ] || fail "row $r was drawn, though あ's row was left out"
done
xdotool key ctrl+i
wait_window "Итоги" >/dev/null || fail "no window Итоги"

# The session ends. Windows may end the process once it has answered
# WM_ENDSESSION (Wine does, with exit code 0, as seen by the process's Linux
# parent as a kill): its exit code is read as Windows keeps it.
"$wine" "$window_probe" exit-code "$(printf '%d' "$window")" >"$work/exit-code" 2>&1 &
started+=($!)
poll 30 grep -q waiting "$work/exit-code" || fail "session end: the exit code cannot be watched: $(cat "$work/exit-code")"
timeout 60 "$wine" wineboot -e >"$work/wineboot.log" 2>&1 || fail "wineboot -e failed: $(cat "$work/wineboot.log")"
poll 30 program_ended || fail "session end: the program did not end"
wait "$app_pid" 2>/dev/null || true
exit_code_read() {
  exit_code=$(tr -d '\r' <"$work/exit-code" | sed -n 2p)
  [ -n "$exit_code" ]
}
poll 10 exit_code_read || fail "session end: no exit code: $(cat "$work/exit-code")"
[ "$exit_code" = 0 ] || fail "session end: exit code '$exit_code': $(cat "$work/exit-code")"
settings="$(read_setting Main Selected) $(read_setting Main Show) $(read_setting Practice MissedAgain) $(read_setting Practice Rows)"
[ "$settings" = "1 2 1 32766" ] ||
  fail "session end: siloma.ini reads Selected, Show, MissedAgain, Rows as $settings, not 1 2 1 32766: $(cat "$dir/siloma.ini" 2>/dev/null)"
expect_answers "session end" "0 1" "$(katakana_of "$missed") 1"

echo "PASS"

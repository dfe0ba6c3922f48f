#!/usr/bin/env bash
# The end of the desktop session under openbox: SIGTERM, SIGHUP, SIGINT and
# SIGQUIT end the program as "Выход" does (settings written, exit code 0), also
# with a modal window open; a program started with SIGHUP ignored (nohup) keeps
# running at SIGHUP. A settings file that cannot be written at SIGTERM shows no
# box: the program ends at once and says why on standard error (and in the
# system's log). A second signal while the program ends at "Выход" does not cut
# it short. A run that never touched the additions writes siloma.ini's [Main]
# only, no other file.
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

# 3. SIGHUP (the terminal closed), SIGINT (Ctrl+C) and SIGQUIT (Ctrl+\\) each
#    end the program as SIGTERM does. The program is started with them at their
#    default action: a shell ignores SIGINT and SIGQUIT for what it starts in
#    the background, and the program keeps a signal ignored at start ignored.
program=$siloma
siloma=$work/with-default-signals
printf '#!/bin/sh\nexec env --default-signal=HUP,INT,QUIT "%s"\n' "$program" >"$siloma"
chmod +x "$siloma"
for signal in HUP INT QUIT; do
  start_siloma "sig$signal"
  xdotool key Up Return
  kill -"$signal" "$app_pid"
  expect_exit_0 "sig$signal"
  settings_line "sig$signal" 'Selected=1'
  [ "$(files_of)" = "siloma.ini " ] || fail "sig$signal: files written: $(files_of)"
done

# 4. Started as nohup starts it, SIGHUP ignored: SIGHUP leaves it running, and
#    SIGTERM still ends it as "Выход" does.
printf '#!/bin/sh\nexec env --ignore-signal=HUP "%s"\n' "$program" >"$siloma"
start_siloma nohup
xdotool key Up Return
kill -HUP "$app_pid"
sleep 1
expect_running "nohup: after SIGHUP"
kill -TERM "$app_pid"
expect_exit_0 "nohup"
settings_line nohup 'Selected=1'
siloma=$program

# 5. A read-only siloma.ini at SIGTERM: no box waits (a box would hold the end,
#    and no other window of the program appears meanwhile); the program ends at
#    once with exit code 0, the file as it was, the failure on standard error
#    with the text the box shows at "Выход".
mkdir -p "$work/readonly"
printf '[Main]\r\nSelected=2\r\nShow=0\r\n' >"$work/readonly/siloma.ini"
chmod 444 "$work/readonly/siloma.ini"
before=$(stat -c '%i %Y %s' "$work/readonly/siloma.ini")
start_siloma readonly
xdotool key Up Return Return
kill -TERM "$app_pid"
box_seen() {
  find_window Siloma "$window" && echo "$found" >>"$work/readonly-boxes"
  program_ended
}
poll 5 box_seen || fail "readonly: the program did not end within 5 s of SIGTERM"
[ ! -s "$work/readonly-boxes" ] || fail "readonly: a window appeared at the end: $(cat "$work/readonly-boxes")"
expect_exit_0 "readonly"
[ "$(stat -c '%i %Y %s' "$dir/siloma.ini")" = "$before" ] || fail "readonly: siloma.ini was written"
failures=$(grep '^siloma: ' "$dir/siloma.log" | sed 's/ (.*//; s/\.$//')
[ "$failures" = 'siloma: Unable to write to ./siloma.ini' ] ||
  fail "readonly: not the settings' failure alone on standard error: $(cat "$dir/siloma.log")"
grep -qxF 'siloma: Unable to write to ./siloma.ini.' "$dir/siloma.log" ||
  fail "readonly: the settings' failure is not as the box says it: $(cat "$dir/siloma.log")"

# 6. A second signal while the program ends at "Выход": a settings file that
#    cannot be written holds that end at its error box; SIGTERM and SIGHUP change
#    nothing, and the box's OK ends the program with exit code 0.
mkdir -p "$work/second/siloma.ini"
start_siloma second
xdotool key Escape
box=$(wait_window Siloma "$window") || fail "second: no error box at Выход"
kill -TERM "$app_pid"
kill -HUP "$app_pid"
sleep 1
kill -0 "$app_pid" 2>/dev/null || fail "second: the second signal ended the program"
shown "$box" || fail "second: the second signal closed the error box"
xdotool windowfocus --sync "$box" key Return
expect_exit_0 "second"

# 7. The learner's additions: rows chosen in their dialog (context menu key
#    Ctrl+L; Space leaves out あ, Enter is OK), four presses (two cards),
#    "Итоги" (Ctrl+I) looked at and closed; SIGTERM writes the rows. The cards,
#    gone on from with no addition that judges them, are no answers: no
#    history is made.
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
[ "$(files_of)" = "siloma.ini " ] || fail "learner: files beside the settings: $(files_of)"

echo "PASS"

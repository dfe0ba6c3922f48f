#!/usr/bin/env bash
# The session manager's requests under openbox, from a real session manager of
# the X session management protocol (xsmp-manager.cpp), through Qt's own session
# management: a checkpoint (SaveYourself, shutdown False) writes the change and
# leaves the program running; a second checkpoint with nothing changed writes
# nothing (same file, same time), and one while a dialog is open leaves what the
# dialog then changes to the next; a logout (SaveYourself, shutdown True, then
# Die) ends the program as "Выход" does. A read-only siloma.ini shows no box at
# a checkpoint or a logout: the failure goes to standard error (and the
# system's log), and the program runs on, then ends.
# Usage: checkpoint.sh SILOMA X11PROBE XSMP_MANAGER
set -euo pipefail
siloma=$1
probe=$2
manager=$3
extra_tools=openbox
source "$(dirname "$0")/lib.sh"

start_window_manager openbox --sm-disable

# The session manager, spoken to through two pipes: a command a line, an answer a line.
mkfifo "$work/sm.in" "$work/sm.out"
"$manager" <"$work/sm.in" >"$work/sm.out" 2>"$work/sm.log" &
started+=($!)
exec 7>"$work/sm.in" 8<"$work/sm.out"
read -r -t 15 SESSION_MANAGER <&8 || fail "the session manager did not start: $(cat "$work/sm.log")"
export SESSION_MANAGER

# ask COMMAND: the manager's answer. The manager answers messages only while a
# command waits: the program's connection at start waits for "wait-client",
# sent before the program starts (tell), its answer read after (answer).
tell() {
  echo "$1" >&7
}
answer() {
  local line
  read -r -t 30 line <&8 || line="no answer"
  echo "$line"
}
ask() {
  tell "$1"
  answer
}

identity() {
  stat -c '%i %.9Y %s' "$dir/siloma.ini"
}

# no_box WHAT: no window of the program but the main window is shown.
no_box() {
  ! find_window Siloma "$window" || fail "$1: a box is shown"
}

# 1. Checkpoints, then a logout.
tell wait-client
start_siloma checkpoint $'[Main]\nSelected=2\nShow=0\n'
[ "$(answer)" = registered ] || fail "checkpoint: the program did not register with the session manager"
xdotool key Up # "Катакана"
[ "$(ask checkpoint)" = "done success" ] || fail "checkpoint: the save was not done"
sleep 0.5
expect_running "checkpoint: after a checkpoint"
settings_line checkpoint 'Selected=1'
written=$(identity)
[ "$(ask checkpoint)" = "done success" ] || fail "checkpoint: the second save was not done"
[ "$(identity)" = "$written" ] || fail "checkpoint: siloma.ini was written again with nothing changed"
# A checkpoint while the rows dialog is open, then the rows chosen in it (Space
# leaves out あ, Enter is OK): the next checkpoint writes them.
xdotool key ctrl+l
rows=$(wait_window "Ряды для тренировки") || fail "checkpoint: no rows dialog"
[ "$(ask checkpoint)" = "done success" ] || fail "checkpoint: the save with the rows dialog open was not done"
xdotool windowfocus --sync "$rows" key space Return
wait_hidden "$rows" "rows dialog"
[ "$(ask checkpoint)" = "done success" ] || fail "checkpoint: the save after the rows dialog was not done"
settings_line checkpoint 'Rows=32766'
xdotool windowfocus --sync "$window" key ctrl+r # "Повторять ошибки"
[ "$(ask logout)" = "done success" ] || fail "checkpoint: the logout's save was not done"
expect_exit_0 "checkpoint: logout"
settings_line checkpoint 'MissedAgain=1'
[ "$(ask wait-close)" = closed ] || fail "checkpoint: the program did not close its connection"

# 2. A read-only siloma.ini.
mkdir -p "$work/readonly"
printf '[Main]\nSelected=2\nShow=0\n' >"$work/readonly/siloma.ini"
chmod 444 "$work/readonly/siloma.ini"
tell wait-client
start_siloma readonly
before=$(identity)
[ "$(answer)" = registered ] || fail "readonly: the program did not register with the session manager"
xdotool key Up
[ "$(ask checkpoint)" = "done success" ] || fail "readonly: the save was not done (a box waits?)"
sleep 0.5
no_box "readonly: checkpoint"
expect_running "readonly: after a checkpoint"
grep -qxF 'siloma: Unable to write to ./siloma.ini.' "$dir/siloma.log" ||
  fail "readonly: the checkpoint's failure is not on standard error: $(cat "$dir/siloma.log")"
[ "$(ask logout)" = "done success" ] || fail "readonly: the logout's save was not done"
expect_exit_0 "readonly: logout"
[ "$(identity)" = "$before" ] || fail "readonly: siloma.ini was written"

echo "PASS"

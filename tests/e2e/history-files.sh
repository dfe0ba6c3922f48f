#!/usr/bin/env bash
# A log that is not the program's to write, on a real desktop (openbox): a
# damaged one (a text file named siloma-history.sqlite) and a newer version's
# (PRAGMA user_version 99). A run with typed answers tells the learner once, in
# a notice box and not an error box, and drills on to its end: the damaged log is
# kept byte for byte as siloma-history.sqlite.damaged and a new one holds the
# run's answers; the newer log is left byte for byte as it was, with nothing
# beside it. The box is read as a screen reader reads it, through the
# accessibility tree (AT-SPI, box-text.py) on a D-Bus session of the test's own.
# Usage: history-files.sh SILOMA X11PROBE SOURCE_DIR. Exit 77 (skipped) without the tools.
set -euo pipefail
siloma=$1 probe=$2 source_dir=$3
extra_tools="xrdb openbox setxkbmap dbus-daemon"
source "$(dirname "$0")/lib.sh"
export LC_ALL=C.UTF-8 # ${#text} counts letters, not bytes
box_text=$(dirname "$0")/box-text.py
launcher=/usr/libexec/at-spi-bus-launcher
[ -x "$launcher" ] || { echo "skipped: at-spi2-core's $launcher is not installed"; exit 77; }
/usr/bin/python3 -c 'import gi; gi.require_version("Atspi", "2.0")' 2>/dev/null ||
  { echo "skipped: python3-gi with Atspi (gir1.2-atspi-2.0) is not installed"; exit 77; }

# A session bus and the accessibility bus of its own, the launcher leading its
# process group, so that its bus and registry are stopped with it.
groups=()
stop_groups() {
  local group
  for group in "${groups[@]}"; do
    kill -TERM -- "-$group" 2>/dev/null || true
  done
  cleanup
}
trap stop_groups EXIT
dbus-daemon --session --nofork --print-address=1 >"$work/bus-address" 2>"$work/dbus.log" &
started+=($!)
poll 10 grep -q . "$work/bus-address" || fail "the D-Bus session did not start: $(cat "$work/dbus.log")"
export DBUS_SESSION_BUS_ADDRESS=$(head -n1 "$work/bus-address")
setsid "$launcher" --launch-immediately >"$work/at-spi.log" 2>&1 &
groups+=($!)
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 NO_AT_BRIDGE=0

start_window_manager openbox --sm-disable
set_xft_dpi 120
setxkbmap -layout us,ru || fail "setxkbmap cannot set the layouts"
source "$(dirname "$0")/practice-cards.sh"
source "$(dirname "$0")/answers.sh"

settings=$'[Main]\nSelected=0\n[Practice]\nTypedAnswers=1\n'

# box_shown: the accessibility tree shows a message box of the program; what it
# holds is in $work/box.txt.
box_shown() {
  timeout 10 /usr/bin/python3 "$box_text" Siloma >"$work/box.txt" 2>"$work/box.log"
}

# expect_notice WHAT TEXT: a box of the program other than the main window is
# shown, says TEXT, and is a notice: its one button is "ОК", and no pixel of it
# is red (an error box shows the red sign of an error); its ОК closes it and
# gives the main window back.
expect_notice() {
  local box text width height
  box=$(wait_window Siloma "$window") || fail "$1: no notice box"
  poll 10 box_shown || fail "$1: the accessibility tree shows no box: $(cat "$work/box.log")"
  text=$(cat "$work/box.txt")
  [ "$text" = "box: alert
label: $2
push button: ОК" ] || fail "$1: the box is not the notice '$2': '$text'"
  read -r width height < <(xwininfo -id "$box" | awk '/Width:/ {w = $2} /Height:/ {h = $2} END {print w, h}')
  "$probe" shot "$box" "$work/box.png" || fail "$1: no screenshot of the box"
  read -r _ red _ < <("$probe" tint "$work/box.png" 0 0 "$width" "$height")
  [ "$red" -eq 0 ] || fail "$1: the box shows an error's red sign ($red red pixels)"
  xdotool windowfocus --sync "$box" key Return
  wait_hidden "$box" "$1: the notice box"
  xdotool windowfocus --sync "$window"
}

# no_box_for SECONDS: no window of the program but the main one shows up.
no_box_for() {
  ! poll "$1" find_window Siloma "$window"
}

# 1. A damaged log: moved aside untouched, the run's answers in a new one.
mkdir "$work/damaged"
printf 'Это не база данных.\n' >"$work/damaged/siloma-history.sqlite"
cp "$work/damaged/siloma-history.sqlite" "$work/damaged.before"
start_siloma damaged "$settings"
first_answer_told "damaged" "Файл истории ./siloma-history.sqlite не похож на историю Силомы или повреждён. Он ничем не \
изменён и сохранён как ./siloma-history.sqlite.damaged, а история начинается заново."
card_then "damaged, card 2" "" "wrong:кс"
no_box_for 1 || fail "damaged: a second box after card 2"
xdotool key Escape
expect_exit_0 "damaged"
cmp -s "$work/damaged.before" "$dir/siloma-history.sqlite.damaged" ||
  fail "damaged: siloma-history.sqlite.damaged is not the damaged file: $(ls -A "$dir" | tr '\n' ' ')"
expect_log "damaged" "$dir/siloma-history.sqlite" "${answered[@]}"

# 2. A newer version's log: left as it is; the run's answers are not kept.
mkdir "$work/newer"
python3 - "$work/newer/siloma-history.sqlite" <<'PY'
import sqlite3, sys
db = sqlite3.connect(sys.argv[1])
db.executescript("""
PRAGMA application_id = 1397312589;
PRAGMA user_version = 99;
CREATE TABLE answers(at INTEGER NOT NULL, kana TEXT NOT NULL, right INTEGER NOT NULL, typed TEXT,
                     ms INTEGER NOT NULL, mood TEXT);
INSERT INTO answers VALUES (1767225600000, 'か', 1, 'ка', 900, 'спокойно');
""")
db.close()
PY
cp "$work/newer/siloma-history.sqlite" "$work/newer.before"
start_siloma newer "$settings"
first_answer_told "newer" "Файл истории ./siloma-history.sqlite записан более новой версией Силомы. Он оставлен как есть, а \
ответы этой тренировки не сохраняются."
card_then "newer, card 2" "" right
no_box_for 1 || fail "newer: a second box after card 2"
xdotool key Escape
expect_exit_0 "newer"
cmp -s "$work/newer.before" "$dir/siloma-history.sqlite" || fail "newer: the newer log was changed"
[ "$(ls -A "$dir" | grep '^siloma-history' | xargs)" = siloma-history.sqlite ] ||
  fail "newer: beside the log: $(ls -A "$dir" | xargs)"

echo "PASS"

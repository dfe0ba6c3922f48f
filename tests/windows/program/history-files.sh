#!/usr/bin/env bash
# siloma.exe under Wine at 120 dpi under openbox, given a log that is not its to
# write: a damaged one (a text file named siloma-history.sqlite) and a newer
# version's (PRAGMA user_version 99). A run with typed answers tells the learner
# once, in a notice box (copied with Ctrl+C, as every Windows message box is), not
# an error box, and drills on to "Выход": the damaged log is kept byte for byte
# as .\siloma-history.sqlite.damaged, moved aside by the Windows file functions,
# and a new one holds the run's answers; the newer log is left byte for byte as
# it was, with nothing beside it.
# Usage: history-files.sh BUNDLE X11PROBE PROFILE_PROBE WINE_PREFIX WINE WINESERVER SOURCE_DIR WINDOW_PROBE
set -euo pipefail
bundle=$1 probe=$2 profile_probe=$3 template=$4 wine=$5 wineserver=$6 source_dir=$7 window_probe=$8
extra_tools="setxkbmap xclip"
source "$(dirname "$0")/winelib.sh"
source "$(dirname "$0")/learner.sh"
source "$(dirname "$0")/../../e2e/practice-cards.sh"
setxkbmap -layout us,ru || fail "setxkbmap cannot set the layouts"

settings=$'[Main]\r\nSelected=0\r\n[Practice]\r\nTypedAnswers=1\r\n'

# expect_notice WHAT TEXT: a box of the program other than the main window is
# shown, says TEXT, and is a notice: its one button is "ОК", and no pixel of it
# is red (an error box shows the red sign of an error); its ОК closes it. (The
# copy ends each button with spaces.)
expect_notice() {
  local box text width height
  box=$(wait_window Siloma "$window") || fail "$1: no notice box"
  xdotool windowfocus --sync "$box"
  text=$(copied ctrl+c)
  grep -qxF -- "$2" <<<"$text" || fail "$1: the box does not say '$2': '$text'"
  grep -qx 'ОК *' <<<"$text" || fail "$1: the box's button is not ОК: '$text'"
  read -r width height < <(client_size "$box" | tr x ' ')
  "$probe" shot "$box" "$work/box.png" || fail "$1: no screenshot of the box"
  read -r _ red _ < <("$probe" tint "$work/box.png" 0 0 "$width" "$height")
  [ "$red" -eq 0 ] || fail "$1: the box shows an error's red sign ($red red pixels)"
  xdotool windowfocus --sync "$box" key Return
  wait_hidden "$box" "$1: the notice box"
  xdotool windowfocus --sync "$window"
}

# 1. A damaged log: moved aside untouched, the run's answers in a new one.
mkdir -p "$work/damaged"
printf 'Это не база данных.\r\n' >"$work/damaged/siloma-history.sqlite"
cp "$work/damaged/siloma-history.sqlite" "$work/damaged.before"
start_siloma damaged "$settings"
first_answer_told "damaged" 'Файл истории .\siloma-history.sqlite не похож на историю Силомы или повреждён. Он ничем не изменён и сохранён как .\siloma-history.sqlite.damaged, а история начинается заново.'
card_then "damaged, card 2" "" "wrong:кс"
xdotool key Escape
expect_exit_0 "damaged"
cmp -s "$work/damaged.before" "$dir/siloma-history.sqlite.damaged" ||
  fail "damaged: siloma-history.sqlite.damaged is not the damaged file: $(ls -A "$dir" | tr '\n' ' ')"
expect_log "damaged" "$dir/siloma-history.sqlite" "${answered[@]}"

# 2. A newer version's log: left as it is; the run's answers are not kept.
mkdir -p "$work/newer"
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
first_answer_told "newer" 'Файл истории .\siloma-history.sqlite записан более новой версией Силомы. Он оставлен как есть, а ответы этой тренировки не сохраняются.'
card_then "newer, card 2" "" right
xdotool key Escape
expect_exit_0 "newer"
cmp -s "$work/newer.before" "$dir/siloma-history.sqlite" || fail "newer: the newer log was changed"
[ "$(ls -A "$dir" | grep '^siloma-history' | xargs)" = siloma-history.sqlite ] ||
  fail "newer: beside the log: $(ls -A "$dir" | xargs)"

echo "PASS"

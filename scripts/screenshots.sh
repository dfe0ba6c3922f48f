#!/usr/bin/env bash
# Takes the screenshots that README.md and docs/testing.md show: builds the
# program if needed, starts it under Xvfb with a window manager (openbox) at
# Xft.dpi 120, in a temporary folder with the shipped help text, drives it with
# xdotool and saves each window as a user sees it, with its frame and title bar,
# as PNG files in docs/:
#   main-glyph.png          a first card: the glyph shown
#   main-glyph-reading.png  the same card with its reading
#   table-hiragana.png      the hiragana table window
#   table-katakana.png      the katakana table window
#   help.png                the help window
#   rows.png                "Ряды для тренировки" (context menu, "Ряды…")
#   totals.png              "Итоги" over a sample history (context menu, "Итоги…")
#   practice-menu.png, practice-right.png, practice-wrong.png
#                           the context menu, and a right and a wrong typed answer
# The cards are drawn at random, so every run shows other ones.
# Usage: scripts/screenshots.sh [BUILD_DIR]   (default: build/)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
out="$root/docs"

[ -f "$build/CMakeCache.txt" ] || cmake -S "$root" -B "$build" >/dev/null
cmake --build "$build" --target siloma x11probe >/dev/null
siloma="$build/siloma"
probe="$build/tests/e2e/x11probe"
# Starts Xvfb, sets $work and a trap that stops everything; provides the window helpers.
# A screen as large as a learner's at 120 dpi: "Итоги" is wider than 1024 pixels there.
xvfb_screen=1920x1200x24
extra_tools="openbox xrdb setxkbmap"
# shellcheck source=../tests/e2e/lib.sh
source "$root/tests/e2e/lib.sh"
start_window_manager openbox --sm-disable
# The main and help windows at the density they are designed for.
set_xft_dpi 120

# click X Y: clicks a point of the main window's design, then moves the pointer
# out of the way so that no button shows its hover look.
click() {
  local x y
  read -r x y < <(main_point "$1" "$2")
  xdotool mousemove --window "$window" "$x" "$y" click 1 mousemove 1023 767
}

# open_window X Y TITLE FILE: clicks the main window's button at X Y, waits for the
# window captioned TITLE, saves it to FILE and closes it as its close box would.
open_window() {
  local opened
  xdotool windowactivate --sync "$window"
  click "$1" "$2"
  opened=$(wait_window "$3") || fail "the window \"$3\" did not open"
  settle "$opened" "$4"
  "$probe" close "$opened" || fail "\"$3\" cannot be closed"
  wait_hidden "$opened" "$3"
}

mkdir -p "$out" "$work/shots"
cp "$root/Help.txt" "$work/shots/"
start_siloma shots
expect_glyph_after_enter "first card"
settle "$window" "$out/main-glyph.png"
xdotool key Return
# The reading box (322, 16, 159 x 65 in the design) gains ink.
read -r left top < <(main_point 330 24)
read -r right bottom < <(main_point 473 73)
for _ in $(seq 50); do
  "$probe" shot "$window" "$work/reading.png"
  read -r _ black _ _ _ other < <("$probe" count "$work/reading.png" "$left" "$top" $((right - left)) $((bottom - top)))
  [ $((black + other)) -gt 0 ] && break
  sleep 0.1
done
[ $((black + other)) -gt 0 ] || fail "the reading did not appear"
settle "$window" "$out/main-glyph-reading.png"

open_window 525 132 "Годзюон (таблица знаков) хираганы" "$out/table-hiragana.png"
open_window 525 163 "Годзюон (таблица знаков) катаканы" "$out/table-katakana.png"
open_window 525 204 "Справка" "$out/help.png"

xdotool windowactivate --sync "$window" key Escape
expect_exit_0 "screenshots"
# The learner's windows, over chosen rows and a sample month of answers.
mkdir -p "$work/learner"
printf '[Main]\nSelected=2\nShow=0\n[Practice]\nRows=1027\n' >"$work/learner/siloma.ini"
python3 "$root/scripts/sample-history.py" "$work/learner"
start_siloma learner
# learner_window KEY TITLE FILE: opens a window by its key in the context menu.
learner_window() {
  local opened
  xdotool windowactivate --sync "$window" key "$1"
  opened=$(wait_window "$2") || fail "the window \"$2\" did not open"
  settle "$opened" "$3"
  "$probe" close "$opened" || fail "\"$2\" cannot be closed"
  wait_hidden "$opened" "$2"
}
learner_window ctrl+l "Ряды для тренировки" "$out/rows.png"
learner_window ctrl+i "Итоги" "$out/totals.png"
xdotool windowactivate --sync "$window" key Escape
expect_exit_0 "learner screenshots"

# Typed answers, typed with the Russian layout (xdotool reads the letters as UTF-8).
export LC_ALL=C.UTF-8
setxkbmap -layout us,ru || fail "setxkbmap cannot set the layouts"
source_dir=$root
# shellcheck source=../tests/e2e/practice-cards.sh
source "$root/tests/e2e/practice-cards.sh"
start_siloma practice $'[Main]\nSelected=0\nShow=0\n[Practice]\nTypedAnswers=1\nMissedAgain=1\n'
practice_pictures "$out/practice"
xdotool key Escape
expect_exit_0 "practice screenshots"

ls -l "$out"/main-glyph.png "$out"/main-glyph-reading.png "$out"/table-hiragana.png \
  "$out"/table-katakana.png "$out"/help.png "$out"/rows.png "$out"/totals.png \
  "$out"/practice-menu.png "$out"/practice-right.png "$out"/practice-wrong.png

#!/usr/bin/env bash
# siloma.exe under Wine at 120 dpi under openbox: the window behaviours of the
# desktop suite (tests/e2e/window-rows.sh), each on every window it applies to:
# the frame of the main window, of each table and of the help window as the
# window manager reads the program's window styles; the keys in each table and in
# the help window; every way of closing them, with the focus back on "Дальше!";
# minimising and restoring the main window with the tables shown or hidden; the
# main window's close box ending the program like "Выход".
# Usage: window-rows.sh BUNDLE X11PROBE PROFILE_PROBE WINE_PREFIX WINE WINESERVER SOURCE_DIR
set -uo pipefail
bundle=$1 probe=$2 profile_probe=$3 template=$4 wine=$5 wineserver=$6 source_dir=$7
xvfb_screen=1920x1200x24
source "$(dirname "$0")/winelib.sh"
source "$(dirname "$0")/../../e2e/window-rows.sh"

failures=0
check() {
  local name=$1
  shift
  if "$@" >"$work/why"; then
    echo "ok $name"
  else
    echo "FAIL $name: $(tr '\n' ' ' <"$work/why")"
    failures=$((failures + 1))
    tidy_up
  fi
}

# On Windows a table window is owned by the main window and stays above it: the
# main window is put low in the middle of the screen and each table, when it first
# appears, to a side, clear of the main window's buttons.
declare -A table_side=([hiragana]=0 [katakana]=1250)
place_new_table() {
  xdotool windowmove --sync "$("$probe" frame "$2")" "${table_side[$1]}" 0
}

mkdir -p "$work/rows"
cp "$source_dir/Help.txt" "$work/rows/"
focus_by_window_manager=1 start_siloma rows "$(printf '[Main]\r\nSelected=2\r\nShow=0\r\n')"
check "focus after start" focus_after_start
xdotool windowmove --sync "$("$probe" frame "$window")" 620 780 || fail "cannot move the main window"
check "focus after a click on Дальше!" focus_after_next_button

check "frame of the main window" frame_of_main
for t in "${tables[@]}"; do
  check "frame of the $t table" frame_of_table "$t"
done
check "frame of the help window" frame_of_help

for t in "${tables[@]}"; do
  check "keys in the $t table" keys_in_table "$t"
done
check "keys in the help window" keys_in_help

for t in "${tables[@]}"; do
  for how in button close-box alt+F4; do
    check "$t table closed by $how" table_closed_by "$t" "$how"
  done
done
for how in button tab-enter close-box alt+F4; do
  check "help closed by $how" help_closed_by "$how"
done

stacking_after_restore="tables above"
check "minimise and restore, no table shown" minimise_restore
check "minimise and restore, hiragana table shown" minimise_restore hiragana
check "minimise and restore, katakana table shown" minimise_restore katakana
check "minimise and restore, both tables shown" minimise_restore hiragana katakana
check "minimise and restore, a table active" minimise_restore hiragana-active katakana

check "main window's close box ends the program like Выход" main_close_box_ends

[ "$failures" -eq 0 ] || { echo "$failures case(s) failed"; exit 1; }
echo "PASS"

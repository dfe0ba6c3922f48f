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
frames_keys_and_closing
# Windows keeps a table above the main window that owns it.
minimising_with_tables "tables above"
check "main window's close box ends the program like Выход" main_close_box_ends

[ "$failures" -eq 0 ] || { echo "$failures case(s) failed"; exit 1; }
echo "PASS"

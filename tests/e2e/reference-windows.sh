#!/usr/bin/env bash
# End-to-end test of the reference windows in a real X server: the two syllable
# tables and the help window, opened from the main window with real key presses
# and a mouse click from xdotool, checked through their captions, sizes and
# screenshots, and closed by their buttons and close boxes (WM_DELETE_WINDOW, as
# a window manager sends it). The drill and the program's end must be unharmed.
# There is no window manager: where one would activate the main window again
# after another window closes, the script gives it the focus itself.
# Usage: reference-windows.sh SILOMA X11PROBE SOURCE_DIR. Exit 77 (skipped)
# without Xvfb or xdotool.
set -euo pipefail

siloma=$1
probe=$2
source_dir=$3
source "$(dirname "$0")/lib.sh"

# table_shows PICTURE AT SIZE: a screenshot of $table shows PICTURE as a SIZE x
# SIZE square at (AT, AT): white exactly there above "Закрыть", and every pixel
# equal to the picture, enlarged to that size by repeating whole pixels (never
# smoothed). Sets box, same, close and total.
table_shows() {
  "$probe" shot "$table" "$dir/table.png" || fail "no screenshot of the table window"
  box=$("$probe" white-box "$dir/table.png" 0 0 664 660 2>/dev/null) || box=none
  read -r same close total < <("$probe" compare "$dir/table.png" "$2" "$2" "$1" "$3" "$3" | awk '{print $2, $4, $6}')
  [ "$box" = "$2 $2 $3 $3" ] && [ "$same" -eq "$total" ]
}

# expect_table TITLE PICTURE AT SIZE: waits for the table window captioned
# TITLE, sets table to it; its client area is 664 x 692 and it shows the picture
# as table_shows says (polled: it may be shown before it is painted).
expect_table() {
  local geometry
  table=$(wait_window "$1") || fail "no window captioned '$1'"
  geometry=$(xwininfo -id "$table" | awk '/Width:/ {w = $2} /Height:/ {h = $2} END {print w "x" h}')
  [ "$geometry" = 664x692 ] || fail "$1: client area $geometry, not 664x692"
  poll 5 table_shows "${@:2}" ||
    fail "$1: white area '$box', not '$3 $3 $4 $4'; picture: $same equal and $close close of $total pixels"
}

# help_text_rect WINDOW: a rectangle inside the help text box, clear of its frame,
# its scroll bar and the text cursor of an empty box. The design is 693 pixels
# wide, with the text box at (8, 8), 677 x 412.
help_text_rect() {
  local width
  width=$(xwininfo -id "$1" | awk '/Width:/ {print $2}')
  echo $(((8 * width + 346) / 693 + 12)) $(((8 * width + 346) / 693 + 4)) \
    $(((600 * width + 346) / 693)) $(((400 * width + 346) / 693))
}

# help_ink WANT: a screenshot of $help, saved as $dir/help.png, is painted (its
# corner is the dialog's plain grey) and its text box holds text (WANT "text":
# over 1000 non-white pixels) or nothing (WANT "empty"). Sets ink.
help_ink() {
  local black other x y w h
  "$probe" shot "$help" "$dir/help.png" || fail "no screenshot of the help window"
  ink=unpainted
  read -r _ _ _ _ _ other < <("$probe" count "$dir/help.png" 1 1 4 4)
  [ "$other" -eq 16 ] || return 1
  read -r x y w h < <(help_text_rect "$help")
  read -r _ black _ _ _ other < <("$probe" count "$dir/help.png" "$x" "$y" "$w" "$h")
  ink=$((black + other))
  if [ "$1" = text ]; then [ "$ink" -gt 1000 ]; else [ "$ink" -eq 0 ]; fi
}

# help_scrolled: a fresh screenshot of $help differs from $dir/help-top.png in
# over 1000 pixels (a blinking text cursor changes a few dozen).
help_scrolled() {
  "$probe" shot "$help" "$dir/help.png" || fail "no screenshot of the help window"
  read -r _ same _ _ _ total < <("$probe" compare "$dir/help.png" 0 0 "$dir/help-top.png")
  [ "$same" -lt $((total - 1000)) ]
}

# open_help WHAT: "Справка" has the focus in the main window; Enter opens the
# help window. Sets help.
open_help() {
  xdotool key Return
  help=$(wait_window Справка) || fail "$1: no help window captioned 'Справка'"
}

# 1. The tables. Tab Tab from "Оба" reaches "Годзюон - хирагана": Enter shows the
#    hiragana table, activated, with the focus on "Закрыть", so Enter hides it.
mkdir "$work/with-help"
cp "$source_dir/Help.txt" "$work/with-help/"
start_siloma with-help
xdotool key Tab Tab Return
expect_table "Годзюон (таблица знаков) хираганы" "$source_dir/assets/hiragana-table.png" 7 650
hiragana=$table
xdotool key Return
wait_hidden "$hiragana" "hiragana table, Enter on \"Закрыть\""
expect_running "hiragana table closed"

#    A click on "Годзюон - катакана" shows the katakana table, scaled to 651 x 651;
#    its close box hides it.
xdotool windowfocus --sync "$window"
read -r x y < <(main_point 525 163)
xdotool mousemove --window "$window" "$x" "$y" click 1
park_pointer
expect_table "Годзюон (таблица знаков) катаканы" "$source_dir/assets/katakana-table.png" 8 651
katakana=$table
"$probe" close "$katakana" || fail "katakana table: no WM_DELETE_WINDOW"
wait_hidden "$katakana" "katakana table, close box"
expect_running "katakana table closed"

# 2. The help window. Both table buttons left the focus on "Дальше!", so Shift+Tab
#    reaches "Справка". The help text is shown; Enter in the text box does nothing
#    (Page Down, which comes after it, still scrolls the text in the open window);
#    Tab moves to "OK" and Enter closes.
xdotool windowfocus --sync "$window" key shift+Tab
open_help "help with Enter"
poll 5 help_ink text || fail "help: no text shown (non-white pixels in the text box: $ink)"
cp "$dir/help.png" "$dir/help-top.png"
xdotool key Return Page_Down
poll 5 help_scrolled || fail "help: Enter and Page Down in the text box did not scroll the open window"
xdotool key Tab Return
wait_hidden "$help" "help, Enter on \"OK\""
expect_running "help closed with OK"

#    "Справка" again (the focus is back on "Дальше!"): a new help window, closed by its close box.
xdotool windowfocus --sync "$window" key shift+Tab
open_help "help with the close box"
"$probe" close "$help" || fail "help: no WM_DELETE_WINDOW"
wait_hidden "$help" "help, close box"
expect_running "help closed with the close box"

# 3. The drill still answers Enter ("Дальше!" has the focus), and Esc ends the
#    program with exit code 0 and the settings written.
xdotool windowfocus --sync "$window"
expect_glyph_after_enter "drill after the reference windows"
xdotool key Escape
expect_exit_0 "after the reference windows"
settings_line with-help 'Selected=2'
settings_line with-help 'Show=0'

# 4. Without Help.txt: "Справка" first shows an error box captioned "Siloma"
#    (the help window is not shown yet), then, once it is dismissed, an empty
#    help window.
start_siloma without-help
xdotool key Tab Tab Tab Tab Return
box=$(wait_window Siloma "$window") || fail "without Help.txt: no error box"
! "$probe" find Справка >/dev/null || fail "without Help.txt: the help window is shown before the error box is dismissed"
xdotool windowfocus --sync "$box" key Return
wait_hidden "$box" "error box"
help=$(wait_window Справка) || fail "without Help.txt: no help window after the error box"
poll 5 help_ink empty || fail "without Help.txt: the help text box is not empty (non-white pixels: $ink)"
"$probe" close "$help" || fail "without Help.txt: no WM_DELETE_WINDOW"
wait_hidden "$help" "empty help, close box"
xdotool windowfocus --sync "$window" key Escape
expect_exit_0 "without Help.txt"

echo "PASS"

#!/usr/bin/env bash
# siloma.exe under Wine at 120 dpi under openbox: both table windows at their
# fixed size with their pictures, minimised and restored with the main window,
# closed by Enter, left by Esc; "Справка" shows Help.txt decoded from Windows-1251 (read back
# through the clipboard), and without Help.txt the error box with the system's
# text, then an empty help window. The help window and the error box carry the
# program's icon (the あ pictures of siloma.ico, as Wine hands them to the window
# manager), not the system's generic one.
# Usage: reference-windows.sh BUNDLE X11PROBE PROFILE_PROBE WINE_PREFIX WINE WINESERVER SOURCE_DIR
set -euo pipefail
bundle=$1 probe=$2 profile_probe=$3 template=$4 wine=$5 wineserver=$6 source_dir=$7
extra_tools="xclip iconv"
xvfb_screen=1920x1200x24
source "$(dirname "$0")/winelib.sh"

# table_shows PICTURE AT SIZE: a screenshot of $table shows PICTURE enlarged to
# SIZE x SIZE at (AT, AT), pixel for pixel, with white exactly there.
table_shows() {
  "$probe" shot "$table" "$dir/table.png" || return 1
  box=$("$probe" white-box "$dir/table.png" 0 0 664 660 2>/dev/null) || box=none
  read -r same close total < <("$probe" compare "$dir/table.png" "$2" "$2" "$1" "$3" "$3" | awk '{print $2, $4, $6}')
  [ "$box" = "$2 $2 $3 $3" ] && [ "$same" -eq "$total" ]
}
# expect_icon WINDOW WHAT: every image of the window's icon (_NET_WM_ICON) is the
# picture of its size in assets/icons/windows/, every pixel's colour (x11probe
# compares colours; a transparent pixel is black in both).
expect_icon() {
  local sizes size same total
  sizes=$("$probe" icon "$1" 0 "$work/icon.png" 2>/dev/null | head -n1) || true
  [ -n "$sizes" ] || fail "$2: the window has no icon"
  for size in $sizes; do
    size=${size%%x*}
    [ -f "$source_dir/assets/icons/windows/siloma-$size.png" ] ||
      fail "$2: an icon image of $size pixels, not one of siloma.ico's (icon sizes: $sizes)"
    "$probe" icon "$1" "$size" "$work/icon-$size.png" >/dev/null || fail "$2: cannot read the $size-pixel icon"
    read -r same total < <("$probe" compare "$work/icon-$size.png" 0 0 \
      "$source_dir/assets/icons/windows/siloma-$size.png" | awk '{print $2, $6}')
    [ "$same" -eq "$total" ] || fail "$2: its $size-pixel icon is not あ ($same of $total pixels alike)"
  done
}
# expect_table BUTTON_X BUTTON_Y TITLE PICTURE AT SIZE: the button shows the table
# captioned TITLE, 664 x 692, showing its picture; sets table. On Windows a table
# window is owned by the main window and so stays above it: it is moved to a side
# of the screen, clear of the main window's buttons.
table_x=0
expect_table() {
  button "$1" "$2"
  table=$(wait_window "$3") || fail "no window captioned '$3'"
  xdotool windowmove --sync "$("$probe" frame "$table")" "$table_x" 0 || fail "$3: cannot move it"
  table_x=1250
  [ "$(client_size "$table")" = 664x692 ] || fail "$3: client area $(client_size "$table"), not 664x692"
  poll 5 table_shows "${@:4}" ||
    fail "$3: white area '$box', not '$5 $5 $6 $6'; picture: $same equal of $total pixels"
}

# clipboard: the text on the clipboard (Wine offers it to X as UTF-8), CR LF as LF.
clipboard() {
  xclip -selection clipboard -o 2>/dev/null | tr -d '\r'
}
clear_clipboard() {
  printf 'nothing' | xclip -selection clipboard -i
}
# clipboard_is TEXT / clipboard_has_line LINE, for poll.
clipboard_is() {
  [ "$(clipboard)" = "$1" ]
}
clipboard_has_line() {
  clipboard | grep -qxF "$1"
}

# 1. The tables: fixed size and picture; they go with the minimised main window
#    and come back with it; Esc leaves them, Enter closes them. Then both again:
#    Esc in the main window ends the program with them open.
mkdir -p "$work/with-help"
cp "$source_dir/Help.txt" "$work/with-help/"
start_siloma with-help
expect_table 525 132 "Годзюон (таблица знаков) хираганы" "$source_dir/assets/hiragana-table.png" 7 650
hiragana=$table
expect_table 525 163 "Годзюон (таблица знаков) катаканы" "$source_dir/assets/katakana-table.png" 8 651
katakana=$table
xdotool windowminimize --sync "$window"
poll 5 hidden "$hiragana" && poll 5 hidden "$katakana" || fail "minimised main window: a table stayed on screen"
xdotool windowactivate "$window"
poll 5 shown "$window" && poll 5 shown "$hiragana" && poll 5 shown "$katakana" ||
  fail "restored main window: a window did not come back"
# Esc in a table does nothing (it has no cancel button); Enter presses "Закрыть".
# active WINDOW: WINDOW is the active window now (read afresh at each call, for poll).
active() {
  [ "$(xdotool getactivewindow 2>/dev/null)" = "$(printf '%d' "$1")" ]
}
# activated WINDOW: asks for WINDOW's activation, which a busy Wine may drop, and
# tells whether it is active a moment later.
activated() {
  xdotool windowactivate "$1" 2>/dev/null
  poll 1 active "$1"
}
for t in "$hiragana" "$katakana"; do
  poll 5 activated "$t" || fail "a table is not active after activation"
  xdotool key Escape
  sleep 0.5
  shown "$t" || fail "Esc hid a table"
  xdotool key Return
  wait_hidden "$t" "Enter on a table's \"Закрыть\""
done
expect_running "tables closed"
expect_table 525 132 "Годзюон (таблица знаков) хираганы" "$source_dir/assets/hiragana-table.png" 7 650
table_x=0
expect_table 525 163 "Годзюон (таблица знаков) катаканы" "$source_dir/assets/katakana-table.png" 8 651
xdotool windowactivate --sync "$window" key Escape
expect_exit_0 "Esc with both tables open"
start_siloma with-help

# 2. "Справка": the text box holds Help.txt as Windows-1251 text. Tab from the
#    text box reaches OK; Enter closes.
button 525 205
help=$(wait_window Справка) || fail "help: no window captioned 'Справка'"
expect_icon "$help" "help window"
clear_clipboard
xdotool windowfocus --sync "$help" key ctrl+a ctrl+c
want=$(iconv -f CP1251 -t UTF-8 "$source_dir/Help.txt" | tr -d '\r')
poll 5 clipboard_is "$want" ||
  fail "help: the text box holds: $(clipboard | head -c 300)"
grep -q 'Справка\|Дальше' <<<"$want" || fail "help: the fixture has no Cyrillic words"
xdotool key Tab Return
wait_hidden "$help" "help, Enter on OK"
expect_running "help closed"
xdotool windowactivate --sync "$window" key Escape
expect_exit_0 "with Help.txt"

# 3. Without Help.txt: the error box (caption "Siloma") says which file and why,
#    in the system's words; after OK an empty help window.
start_siloma without-help
button 525 205
box=$(wait_window Siloma "$window") || fail "without Help.txt: no error box"
expect_icon "$box" "error box"
! "$probe" find Справка >/dev/null || fail "without Help.txt: the help window came before the error box"
clear_clipboard
xdotool windowfocus --sync "$box" key ctrl+c
message="Cannot open file \"$(winepath_of "$work/without-help/Help.txt")\". File not found."
poll 5 clipboard_has_line "$message" || fail "error box: not '$message' in: $(clipboard)"
xdotool windowfocus --sync "$box" key Return
wait_hidden "$box" "error box"
help=$(wait_window Справка) || fail "without Help.txt: no help window after the error box"
clear_clipboard
xdotool windowfocus --sync "$help" key ctrl+a ctrl+c
sleep 0.5
[ "$(clipboard)" = nothing ] || [ -z "$(clipboard)" ] || fail "without Help.txt: the help window holds: $(clipboard)"
"$probe" close "$help" || fail "empty help: no WM_DELETE_WINDOW"
wait_hidden "$help" "empty help, close box"
xdotool windowactivate --sync "$window" key Escape
expect_exit_0 "without Help.txt"
expect_profile "without Help.txt" 2 0

echo "PASS"

#!/usr/bin/env bash
# siloma.exe under Wine at 120 dpi under openbox: the window behaviours of the
# desktop suite (tests/e2e/window-rows.sh), each on every window it applies to,
# judged by what Windows itself holds (window_probe.exe, WindowProbe.c) where
# the X window manager sees only Wine's translation of it: the frame of the main
# window, of each table and of the help window as their window styles; the
# active window as Windows' foreground window; the stacking as Windows' order
# of top-level windows. The keys in each table and in the help window, every way
# of closing them with the focus back on "Дальше!", minimising and restoring the
# main window with the tables shown or hidden, and the main window's close box
# ending the program like "Выход", as the desktop suite runs them.
# Usage: window-rows.sh BUNDLE X11PROBE PROFILE_PROBE WINE_PREFIX WINE WINESERVER SOURCE_DIR WINDOW_PROBE
set -uo pipefail
bundle=$1 probe=$2 profile_probe=$3 template=$4 wine=$5 wineserver=$6 source_dir=$7 window_probe=$8
xvfb_screen=1920x1200x24
source "$(dirname "$0")/winelib.sh"
source "$(dirname "$0")/../../e2e/window-rows.sh"

# The active window is Windows' foreground window (Wine may move the X focus
# without telling the window manager, and the reverse).
active_window() {
  windows_says foreground
}
is_active() {
  [ "$(active_window)" = "$(printf '%d' "$1")" ]
}

# On Windows a table is owned by the main window, and Windows keeps it above its
# owner: restored, the main window lies directly under the shown tables, above
# every other window.
on_top() {
  local id main
  main=$(printf '%d' "$1")
  for id in $(windows_says zorder); do
    [ "$id" = "$main" ] && return 0
    is_program_table "$id" || return 1
  done
  return 1
}
is_program_table() {
  local t
  for t in "${tables[@]}"; do
    [ -n "${table_id[$t]:-}" ] && [ "$1" = "$(printf '%d' "${table_id[$t]}")" ] && return 0
  done
  return 1
}
program_stacking() {
  echo "Windows' order, top first: $(windows_says zorder | tr '\n' ' ')(main $(printf '%d' "$window"))"
}

# frame_is WINDOW WHAT MENU MINIMISE SIZE: the window styles of a fixed frame as
# Windows draws it: a caption with the window menu (which holds the close box),
# a minimise box only if MINIMISE is "yes", never a maximise box or a sizing
# border (WS_THICKFRAME: the border's resizing arrows); the client area at SIZE.
# Then the X window manager's view that follows from them (the desktop suite's
# checks): closing and moving allowed, maximising and resizing not, the size
# fixed, a maximise request changes nothing.
eval "desktop_$(declare -f frame_is)"
frame_is() {
  local id=$1 what=$2 minimise=$4 size=$5 style
  style=" $(windows_says style "$(printf '%d' "$id")")" || { echo "$what: Windows has no such window"; return 1; }
  [[ $style == *" caption "* && $style == *" sysmenu "* ]] ||
    { echo "$what: no caption with a window menu and close box:$style"; return 1; }
  [[ $style != *" maximizebox "* && $style != *" thickframe "* ]] ||
    { echo "$what: a maximise box or a sizing border:$style"; return 1; }
  if [ "$minimise" = yes ]; then
    [[ $style == *" minimizebox "* ]] || { echo "$what: no minimise box:$style"; return 1; }
  else
    [[ $style != *" minimizebox "* ]] || { echo "$what: a minimise box:$style"; return 1; }
  fi
  [ "$(client_size "$id")" = "$size" ] || { echo "$what: client area $(client_size "$id"), not $size"; return 1; }
  desktop_frame_is "$@"
}

# On Windows a table window is owned by the main window and stays above it: the
# main window is put low in the middle of the screen, clear of the tables, which
# are moved to the sides when they first appear.
declare -A table_side=([hiragana]=20 [katakana]=1250)
declare -A table_placed=()
eval "desktop_$(declare -f open_table)"
open_table() {
  desktop_open_table "$1" || return 1
  [ -n "${table_placed[$1]:-}" ] && return 0
  # Wine puts the window itself (not its frame) where the frame is moved; its title
  # bar stays on the screen, or openbox would move it back on as it maps it again.
  xdotool windowmove --sync "$("$probe" frame "${table_id[$1]}")" "${table_side[$1]}" 40 ||
    { echo "cannot move the $1 table"; return 1; }
  table_placed[$1]=1
}

# minimise_restore SHOWN...: the desktop suite's row, and the main window comes
# back where it was.
eval "desktop_$(declare -f minimise_restore)"
minimise_restore() {
  local place
  place=$(client_place "$window")
  desktop_minimise_restore "$@" || return 1
  [ "$(client_place "$window")" = "$place" ] ||
    { echo "restored, the main window is at $(client_place "$window"), not $place"; return 1; }
}

# table_button_activates_shown NAME: with the table shown behind the active main
# window (after a click on "Дальше!"), its button makes it the active window
# again: Enter then presses its "Закрыть". (Windows activates a window as it
# shows it; a shown one only when asked.)
table_button_activates_shown() {
  local id
  open_table "$1" || return 1
  button $next_button
  poll 5 is_active "$window" || { echo "the main window is not active after Дальше!: $(active_window)"; return 1; }
  open_table "$1" || return 1
  id=${table_id[$1]}
  poll 5 is_active "$id" || { echo "the $1 table, shown, was not made active by its button: $(active_window)"; return 1; }
  xdotool key Return
  poll 5 hidden "$id" || { echo "Enter did not close the $1 table"; return 1; }
}

mkdir -p "$work/rows"
cp "$source_dir/Help.txt" "$work/rows/"
focus_by_window_manager=1 start_siloma rows "$(printf '[Main]\r\nSelected=2\r\nShow=0\r\n')"
check "focus after start" focus_after_start
xdotool windowmove --sync "$("$probe" frame "$window")" 620 780 || fail "cannot move the main window"
frames_keys_and_closing
for t in "${tables[@]}"; do
  check "the $t table's button activates it when shown" table_button_activates_shown "$t"
done
# Restored, the main window shows the tables again without activating them, as
# Windows would; openbox would focus them as Wine maps them (winelib.sh).
not_focused_on_map "Годзюон (таблица знаков) *"
minimising_with_tables
not_focused_on_map
check "main window's close box ends the program like Выход" main_close_box_ends

[ "$failures" -eq 0 ] || { echo "$failures case(s) failed"; exit 1; }
echo "PASS"

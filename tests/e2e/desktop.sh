#!/usr/bin/env bash
# The program on a real desktop: Xvfb with a window manager (openbox unless
# another is given), driven with xdotool as a user would, checked through the
# window manager's view (xwininfo, xprop, _NET_ACTIVE_WINDOW) and screenshots.
# Usage: desktop.sh SILOMA X11PROBE [WINDOW-MANAGER COMMAND...]
# Prints one line per case ("ok NAME" or "FAIL NAME: why") and fails if any
# case failed; scripts/desktop-matrix.sh reads those lines.
set -uo pipefail
siloma=$1
probe=$2
shift 2
wm=("$@")
[ ${#wm[@]} -gt 0 ] || wm=(openbox --sm-disable)
extra_tools="xrdb ${wm[0]}"
# Room for the largest main window beside a table window.
xvfb_screen=1920x1200x24
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/window-rows.sh"
icon_picture=$(cd "$(dirname "$0")/../../assets" && pwd)/siloma-icon.pbm

start_window_manager "${wm[@]}"

# The geometry that the main window's density rule gives for each Xft.dpi: client
# area, and the glyph area's place and side.
declare -A main_size=([96]=484x215 [120]=645x287 [144]=766x341 [192]=1008x448)
declare -A glyph_at=([96]="177 6 60" [120]="236 8 80" [144]="280 10 95" [192]="369 13 125")

# button X Y: brings the main window to the front (a table window may lie over
# it: KWin puts a new one there) and clicks a point of its design (scaled with it).
button() {
  local x y
  xdotool windowactivate --sync "$window"
  # Activating and raising are separate steps for a window manager: click only
  # once the main window is on top, or a table still over it takes the click.
  poll 5 on_top "$window" || echo "the main window is not on top: $(topmost_client)"
  read -r x y < <(main_point "$1" "$2")
  xdotool mousemove --window "$window" "$x" "$y" click 1
  park_pointer
}

# window_icon: the main window's icon, as the window manager and task bars read it,
# is the program's あ picture pixel for pixel.
window_icon() {
  local same total
  "$probe" icon "$window" 48 "$dir/icon.png" || return 1
  read -r same total < <("$probe" compare "$dir/icon.png" 0 0 "$icon_picture" | awk '{print $2, $6}')
  [ "$same" -eq "$total" ] || { echo "icon: $same of $total pixels as drawn"; return 1; }
}

no_program_position() {
  local hints
  hints=$(xprop -id "$window" WM_NORMAL_HINTS)
  if grep -Eq 'user specified location|program specified location' <<<"$hints"; then
    echo "the program set the position: $hints"
    return 1
  fi
}

# sizes DPI: the main window's client area and glyph area, and after opening both
# tables their client areas and picture places, in device pixels.
sizes() {
  local dpi=$1 left top side box table size
  size=$(client_size "$window")
  [ "$size" = "${main_size[$dpi]}" ] || { echo "main window $size, not ${main_size[$dpi]}"; return 1; }
  read -r left top side <<<"${glyph_at[$dpi]}"
  poll 5 glyph_area white || { echo "glyph area not white"; return 1; }
  "$probe" shot "$window" "$dir/sizes.png"
  box=$("$probe" white-box "$dir/sizes.png" $((left - 3)) $((top - 3)) $((side + 6)) $((side + 6)))
  [ "$box" = "$left $top $side $side" ] || { echo "glyph area '$box', not '$left $top $side $side'"; return 1; }
  for table in "хираганы 525 132 7 650" "катаканы 525 163 8 651"; do
    set -- $table
    button "$2" "$3"
    found=$(wait_window "Годзюон (таблица знаков) $1") || { echo "no $1 table"; return 1; }
    size=$(client_size "$found")
    [ "$size" = 664x692 ] || { echo "$1 table $size, not 664x692"; return 1; }
    poll 5 picture_at "$found" "$4" "$5" || { echo "$1 table picture at '$box', not '$4 $4 $5 $5'"; return 1; }
  done
}
picture_at() {
  "$probe" shot "$1" "$dir/table.png" || return 1
  box=$("$probe" white-box "$dir/table.png" 0 0 664 660) && [ "$box" = "$2 $2 $3 $3" ]
}

for dpi in 96 120 144 192; do
  set_xft_dpi "$dpi"
  start_siloma "dpi$dpi"
  check "sizes at Xft.dpi $dpi" sizes "$dpi"
  xdotool windowactivate --sync "$window"
  xdotool key Escape
  expect_exit_0 "Esc at Xft.dpi $dpi"
done


# The behaviours, at the design density, with the cards in the order glyph first.
# The main window starts with the focus that the window manager gives it.
set_xft_dpi 120
mkdir -p "$work/behaviour"
cp "$(dirname "$siloma")/Help.txt" "$work/behaviour/" || fail "no Help.txt beside the program"
focus_by_window_manager=1 start_siloma behaviour "$(printf '[Main]\nSelected=2\nShow=0\n')"
check "focus after start" focus_after_start
check "main window placed by the window system" no_program_position
check "main window's icon" window_icon

# Keypad and main Enter with Shift, Ctrl or Alt on a radio item (the first focus)
# and on the reading box press nothing; a plain keypad Enter draws.
check "Enter with modifiers on a radio item" enter_ignored shift+KP_Enter ctrl+KP_Enter alt+KP_Enter \
  shift+Return ctrl+Return alt+Return
read -r x y < <(main_point 400 48)
xdotool mousemove --window "$window" "$x" "$y" click 1
park_pointer
check "Enter with modifiers on the reading box" enter_ignored shift+KP_Enter ctrl+KP_Enter alt+KP_Enter
check "keypad Enter on the reading box" enter_draws KP_Enter
# The frames, the keys and every way of closing each window.
frames_keys_and_closing

# The help window: centred on the screen with its frame, at every opening.
frame_centred() {
  local frame fx fy fw fh
  frame=$("$probe" frame "$help") || return 1
  read -r fx fy fw fh < <(xwininfo -id "$frame" | awk '/Absolute upper-left X:/ {x = $4} /Absolute upper-left Y:/ {y = $4}
    /Width:/ {w = $2} /Height:/ {h = $2} END {print x, y, w, h}')
  dx=$((2 * fx + fw - 1920)) dy=$((2 * fy + fh - 1200))
  where="frame ${fw}x${fh} at $fx,$fy"
  [ "${dx#-}" -le 1 ] && [ "${dy#-}" -le 1 ]
}
help_centred() {
  button $help_button
  help=$(wait_window "Справка") || { echo "no help window"; return 1; }
  # Polled: the window system may show the window first and place it after.
  poll 5 frame_centred || { echo "$where: off the centre by $dx/2, $dy/2"; return 1; }
  xdotool key Tab Return
  poll 5 hidden "$help" || { echo "the help window did not close"; return 1; }
}
check "help window centred with its frame" help_centred

# Minimising the main window takes the shown tables and only those; restoring it
# brings them back in their places, with the main window active on top.
minimising_with_tables

tables_not_transient() {
  local t
  for t in "${tables[@]}"; do
    xprop -id "${table_id[$t]}" WM_TRANSIENT_FOR | grep -q 'window id' && { echo "the $t table is transient for another window"; return 1; }
  done
  return 0
}
check "tables are not kept above the main window" tables_not_transient

# A table minimised by itself (through the window manager: it has no minimise
# box) comes back, raised and active, by its button.
shown_by_button() {
  local id
  shown "${table_id[$1]:-}" || open_table "$1" || return 1
  id=${table_id[$1]}
  xdotool windowminimize --sync "$id"
  poll 5 hidden "$id" || { echo "the table did not minimise"; return 1; }
  open_table "$1" || { echo "the button did not show the minimised table"; return 1; }
  poll 5 is_active "$id" || { echo "the table is not active: $(active_window)"; return 1; }
  poll 3 on_top "$id" || { echo "the table is not on top"; return 1; }
}
for t in "${tables[@]}"; do
  check "a minimised $t table is shown again by its button" shown_by_button "$t"
done

check "main window's close box ends the program like Выход" main_close_box_ends

[ "$failures" -eq 0 ] || { echo "$failures case(s) failed"; exit 1; }

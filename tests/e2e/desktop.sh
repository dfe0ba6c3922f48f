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
icon_picture=$(cd "$(dirname "$0")/../../assets" && pwd)/siloma-icon.pbm

failures=0
# check NAME COMMAND...: one case; its failure is reported and counted, the rest go on.
check() {
  local name=$1
  shift
  if "$@" >"$work/why"; then
    echo "ok $name"
  else
    echo "FAIL $name: $(tr '\n' ' ' <"$work/why")"
    failures=$((failures + 1))
  fi
}

start_window_manager "${wm[@]}"

# The geometry that the main window's density rule gives for each Xft.dpi: client
# area, and the glyph area's place and side.
declare -A main_size=([96]=484x215 [120]=645x287 [144]=766x341 [192]=1008x448)
declare -A glyph_at=([96]="177 6 60" [120]="236 8 80" [144]="280 10 95" [192]="369 13 125")

client_size() {
  xwininfo -id "$1" | awk '/Width:/ {w = $2} /Height:/ {h = $2} END {print w "x" h}'
}
client_place() {
  xwininfo -id "$1" | awk '/Absolute upper-left X:/ {x = $4} /Absolute upper-left Y:/ {y = $4} END {print x, y}'
}
active_window() {
  printf '%d\n' "$(xdotool getactivewindow 2>/dev/null)"
}
is_active() {
  [ "$(active_window)" = "$(printf '%d' "$1")" ]
}
topmost_client() {
  # "_NET_CLIENT_LIST_STACKING: window id # 0x..., 0x...", bottom to top
  xprop -root -notype _NET_CLIENT_LIST_STACKING | awk '{print $NF}' | xargs printf '%d\n'
}
on_top() {
  [ "$(topmost_client)" = "$(printf '%d' "$1")" ]
}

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

# card_face: a checksum of the glyph area and the reading box as shown.
card_face() {
  local left top right bottom
  read -r left top < <(main_point 236 8)
  read -r right bottom < <(main_point 481 88)
  "$probe" shot "$window" "$dir/face.png" >/dev/null 2>&1 || return 1
  "$probe" count "$dir/face.png" "$left" "$top" $((right - left)) $((bottom - top)) | md5sum
}
face_changed() {
  [ "$(card_face)" != "$1" ]
}
# enter_draws [KEY]: KEY (Return by default), typed where the focus is, changes the card.
enter_draws() {
  local before
  before=$(card_face)
  xdotool key "${1:-Return}"
  poll 5 face_changed "$before" || { echo "the card did not change: the main window does not take Enter"; return 1; }
}
# enter_ignored KEYS...: none of these keys changes the card.
enter_ignored() {
  local before key
  before=$(card_face)
  for key in "$@"; do
    xdotool key "$key"
  done
  sleep 0.5
  face_changed "$before" && { echo "the card changed after one of: $*"; return 1; }
  return 0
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
set_xft_dpi 120
mkdir -p "$work/behaviour"
cp "$(dirname "$siloma")/Help.txt" "$work/behaviour/" || fail "no Help.txt beside the program"
start_siloma behaviour "$(printf '[Main]\nSelected=2\nShow=0\n')"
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

# Both tables open; minimising the main window takes them away, restoring it
# brings them back in their places.
button 525 132
hiragana=$(wait_window "Годзюон (таблица знаков) хираганы") || fail "no hiragana table"
button 525 163
katakana=$(wait_window "Годзюон (таблица знаков) катаканы") || fail "no katakana table"
tables_not_transient() {
  local t
  for t in "$hiragana" "$katakana"; do
    xprop -id "$t" WM_TRANSIENT_FOR | grep -q 'window id' && { echo "a table window is transient for another"; return 1; }
  done
  return 0
}
check "tables are not kept above the main window" tables_not_transient
places="$(client_place "$hiragana") $(client_place "$katakana")"
minimise_together() {
  xdotool windowminimize --sync "$window"
  poll 5 hidden "$hiragana" && poll 5 hidden "$katakana" || { echo "a table stayed on screen"; return 1; }
}
restore_together() {
  xdotool windowactivate "$window"
  poll 5 shown "$window" && poll 5 shown "$hiragana" && poll 5 shown "$katakana" ||
    { echo "a window did not come back"; return 1; }
  local now
  now="$(client_place "$hiragana") $(client_place "$katakana")"
  [ "$now" = "$places" ] || { echo "tables moved: $places -> $now"; return 1; }
}
check "minimising the main window takes the tables" minimise_together
check "restoring the main window brings them back" restore_together

# A table minimised by itself comes back, raised and active, by its button.
shown_by_button() {
  xdotool windowminimize --sync "$hiragana"
  poll 5 hidden "$hiragana" || { echo "the table did not minimise"; return 1; }
  xdotool windowactivate --sync "$window"
  button 525 132
  poll 5 shown "$hiragana" || { echo "the button did not show the minimised table"; return 1; }
  poll 5 is_active "$hiragana" || { echo "the table is not active: $(active_window)"; return 1; }
  [ "$(topmost_client)" = "$(printf '%d' "$hiragana")" ] || { echo "the table is not on top"; return 1; }
}
check "a minimised table is shown again by its button" shown_by_button

# "Закрыть" (Enter: the focus is on it) and the close box hide a table; the main
# window then has the focus back, and Enter draws there without any refocusing.
closed_by_enter() {
  poll 5 is_active "$hiragana" || { echo "the table is not active"; return 1; }
  xdotool key ctrl+KP_Enter shift+Return
  sleep 0.5
  shown "$hiragana" || { echo "Enter with a modifier closed the table"; return 1; }
  xdotool key Return
  poll 5 hidden "$hiragana" || { echo "Enter did not close the table"; return 1; }
  poll 5 is_active "$window" || { echo "the focus went to $(active_window), not the main window"; return 1; }
  enter_draws
}
check "focus back after a table closes (Enter)" closed_by_enter
closed_by_close_box() {
  xdotool windowactivate --sync "$katakana"
  xdotool key alt+F4
  poll 5 hidden "$katakana" || { echo "the close box did not close the table"; return 1; }
  expect_running "table closed" >/dev/null
  poll 5 is_active "$window" || { echo "the focus went to $(active_window), not the main window"; return 1; }
  enter_draws
}
check "focus back after a table's close box" closed_by_close_box

# The help window: centred on the screen with its frame; closed, the focus is back.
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
  button 525 204
  help=$(wait_window "Справка") || { echo "no help window"; return 1; }
  # Polled: the window system may show the window first and place it after.
  poll 5 frame_centred || { echo "$where: off the centre by $dx/2, $dy/2"; return 1; }
}
check "help window centred with its frame" help_centred
help_closed() {
  xdotool key Tab Return
  wait_hidden "$help" "help" >/dev/null
  poll 5 is_active "$window" || { echo "the focus went to $(active_window), not the main window"; return 1; }
  enter_draws
}
check "focus back after the help window closes" help_closed

# The close box of the main window (Alt+F4 through the window manager) ends the
# program with the choices saved.
xdotool windowactivate --sync "$window"
xdotool key alt+F4
exit_by_close_box() {
  poll 15 program_ended || { echo "the program did not end"; return 1; }
  wait "$app_pid" || { echo "exit code $?"; return 1; }
  grep -qx 'Selected=2' "$dir/siloma.ini" || { echo "settings not written"; return 1; }
}
check "exit through the close box" exit_by_close_box

[ "$failures" -eq 0 ] || { echo "$failures case(s) failed"; exit 1; }

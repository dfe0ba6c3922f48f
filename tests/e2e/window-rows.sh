# The window behaviours, one function per row, each run on every window it
# applies to, as a learner meets them under a window manager: real key and mouse
# events (xdotool), the frame as the window manager reads it (x11probe
# frame-hints), the focus as _NET_ACTIVE_WINDOW and the next key show it.
# Sourced after lib.sh by tests/e2e/desktop.sh (the program under openbox, KWin
# or xfwm4), with the program started by start_siloma and the caller's button X
# Y, which clicks a point of the main window's 645-pixel design. Each row prints why it failed on
# standard output and returns 1; check runs it and reports it.

failures=0
# check NAME COMMAND...: one case, reported as "ok NAME" or "FAIL NAME: why" (the
# lines that scripts/desktop-matrix.sh reads) and counted; the rest go on.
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

declare -A table_title=([hiragana]="Годзюон (таблица знаков) хираганы" [katakana]="Годзюон (таблица знаков) катаканы")
declare -A table_button=([hiragana]="525 132" [katakana]="525 163")
declare -A table_id=()
tables=(hiragana katakana)
# Design points of "Дальше!", "Справка", and "Закрыть" and "OK" in their own windows.
next_button="200 263"
help_button="525 204"
close_button_in_table="333 676"
ok_button_in_help="351 441"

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
# The program's shown windows from the top of the stack down, as names.
program_stacking() {
  local id name t
  for id in $(xprop -root -notype _NET_CLIENT_LIST_STACKING | sed 's/.*#//; s/,/ /g' | xargs printf '%d\n' | tac); do
    shown "$id" || continue
    name=""
    [ "$id" = "$(printf '%d' "$window")" ] && name=main
    for t in "${tables[@]}"; do
      [ -n "${table_id[$t]:-}" ] && [ "$id" = "$(printf '%d' "${table_id[$t]}")" ] && name=$t
      true
    done
    [ -n "$name" ] && printf '%s ' "$name"
  done
}
topmost_client() {
  # "_NET_CLIENT_LIST_STACKING: window id # 0x..., 0x...", bottom to top
  xprop -root -notype _NET_CLIENT_LIST_STACKING | awk '{print $NF}' | xargs printf '%d\n'
}
on_top() {
  [ "$(topmost_client)" = "$(printf '%d' "$1")" ]
}

# click_in WINDOW X Y: a click at that point of the window's client area.
click_in() {
  xdotool mousemove --window "$1" "$2" "$3" click 1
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
  poll 5 face_changed "$before" || { echo "the card did not change after ${1:-Return}: the main window does not take it"; return 1; }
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

# next_enter_presses_next WHAT: the main window is active again and the learner's
# next Enter presses "Дальше!"; then Space does too, so the focus is on "Дальше!"
# itself (Space presses only the button that has the focus).
next_enter_presses_next() {
  poll 5 is_active "$window" || { echo "$1: the focus went to $(active_window), not the main window"; return 1; }
  enter_draws || { echo "($1)"; return 1; }
  enter_draws space || { echo "($1: the focus is not on \"Дальше!\")"; return 1; }
}

# open_table NAME: its main-window button shows the table; sets table_id[NAME].
open_table() {
  local id
  button ${table_button[$1]}
  id=$(wait_window "${table_title[$1]}") || { echo "the button did not show the $1 table"; return 1; }
  table_id[$1]=$id
}
# close_table NAME: hidden through the window manager's close, if shown.
close_table() {
  local id=${table_id[$1]:-}
  shown "$id" || return 0
  "$probe" wm-close "$id" >/dev/null
  poll 5 hidden "$id" || { echo "the $1 table did not close"; return 1; }
}

# --- The frame -------------------------------------------------------------

# frame_is WINDOW WHAT MENU MINIMISE SIZE: the program asks for a title bar with
# a close box, a window menu only if MENU is "yes" ("any": either), a minimise box only if
# MINIMISE is "yes", never a maximise box (Motif hints), and fixes the size at
# SIZE (WM_NORMAL_HINTS); the window manager allows closing and moving it, never
# maximising or resizing it (_NET_WM_ALLOWED_ACTIONS), and minimising it where it
# has the box; a request to maximise it leaves it as it is.
frame_is() {
  local id=$1 what=$2 menu=$3 minimise=$4 size=$5 hints allowed functions decorations part action
  allowed_given() {
    hints=$("$probe" frame-hints "$id") && grep -q '^allowed .' <<<"$hints"
  }
  poll 5 allowed_given || { echo "$what: no _NET_WM_ALLOWED_ACTIONS: $hints"; return 1; }
  allowed=" $(sed -n 's/^allowed //p' <<<"$hints") "
  functions=" $(sed -n 's/^functions //p' <<<"$hints") "
  decorations=" $(sed -n 's/^decorations //p' <<<"$hints") "
  [[ $allowed == *" close "* && $allowed == *" move "* ]] || { echo "$what: cannot be closed or moved:$allowed"; return 1; }
  for action in maximize_horz maximize_vert resize; do
    [[ $allowed != *" $action "* ]] || { echo "$what: the window manager allows $action:$allowed"; return 1; }
  done
  [[ $functions == *" close "* && $functions != *" maximize "* && $functions != " all " ]] ||
    { echo "$what: the program asks for the functions$functions"; return 1; }
  [[ $decorations == *" title "* && $decorations != *" maximize "* && $decorations != " all " ]] ||
    { echo "$what: the program asks for the frame$decorations"; return 1; }
  if [ "$minimise" = yes ]; then
    [[ $allowed == *" minimize "* && $functions == *" minimize "* && $decorations == *" minimize "* ]] ||
      { echo "$what: no minimise box: allowed$allowed, functions$functions, frame$decorations"; return 1; }
  else
    [[ $functions != *" minimize "* && $decorations != *" minimize "* ]] ||
      { echo "$what: a minimise box: functions$functions, frame$decorations"; return 1; }
  fi
  part=no
  [[ $decorations == *" menu "* ]] && part=yes
  [ "$menu" = any ] || [ "$part" = "$menu" ] || { echo "$what: window menu '$part', not '$menu': frame$decorations"; return 1; }
  grep -qx "size $size $size" <<<"$hints" || { echo "$what: size hints '$(grep '^size' <<<"$hints")', not fixed at $size"; return 1; }
  "$probe" maximise "$id" >/dev/null
  sleep 0.5
  [ "$(client_size "$id")" = "$size" ] || { echo "$what: maximised to $(client_size "$id")"; return 1; }
  ! xprop -id "$id" _NET_WM_STATE | grep -q MAXIMIZED || { echo "$what: $(xprop -id "$id" _NET_WM_STATE)"; return 1; }
}

frame_of_main() {
  frame_is "$window" "main window" yes yes "$(client_size "$window")"
}
frame_of_table() {
  open_table "$1" || return 1
  frame_is "${table_id[$1]}" "$1 table" yes no 664x692 || return 1
  close_table "$1"
}
frame_of_help() {
  local help status=0
  button $help_button
  help=$(wait_window Справка) || { echo "no help window"; return 1; }
  # Qt gives every window with a close box a window menu as well (Windows needs one for it).
  frame_is "$help" "help window" any no "$(client_size "$help")" || status=1
  "$probe" wm-close "$help" >/dev/null
  poll 5 hidden "$help" || { echo "the close box did not close the help window"; return 1; }
  return $status
}

# --- Keys ------------------------------------------------------------------

# keys_in_table NAME: with the table active (focus on "Закрыть"), Esc, Tab,
# Shift+Tab, the arrow keys and Enter with Shift, Ctrl or Alt do nothing: the
# table stays shown and active, the card unchanged. Enter, keypad Enter and Space
# each press "Закрыть" and nothing in the main window.
keys_in_table() {
  local id before key
  # Taken while no table lies over the main window (KWin may place one there):
  # a screenshot of a window shows what covers it.
  before=$(card_face)
  open_table "$1" || return 1
  id=${table_id[$1]}
  poll 5 is_active "$id" || { echo "the $1 table is not active: $(active_window)"; return 1; }
  for key in Escape Tab shift+Tab Left Right Up Down shift+Return ctrl+Return alt+Return ctrl+KP_Enter shift+KP_Enter; do
    xdotool key "$key"
    sleep 0.2
    shown "$id" || { echo "$key closed the $1 table"; return 1; }
  done
  is_active "$id" || { echo "after Esc, Tab and the arrows the $1 table is no longer active: $(active_window)"; return 1; }
  for key in Return KP_Enter space; do
    xdotool key "$key"
    poll 5 hidden "$id" || { echo "$key did not close the $1 table (after Tab and the arrows)"; return 1; }
    [ "$(card_face)" = "$before" ] || { echo "$key in the $1 table changed the card"; return 1; }
    open_table "$1" || return 1
    id=${table_id[$1]}
    poll 5 is_active "$id" || { echo "the $1 table is not active again: $(active_window)"; return 1; }
    # Tab and the arrows never take the focus off "Закрыть".
    xdotool key Tab Down
  done
  close_table "$1"
}

# help_text_shot: a checksum of the help window's text box.
help_text_shot() {
  "$probe" shot "$help" "$dir/help.png" >/dev/null 2>&1 || return 1
  "$probe" count "$dir/help.png" 10 10 600 380 | md5sum
}
help_text_changed() {
  [ "$(help_text_shot)" != "$1" ]
}

# keys_in_help: the text box has the focus: Esc, Enter and keypad Enter do
# nothing; Page Down and Page Up scroll the text (the help text is taller than
# the box); Tab goes to "OK" and Shift+Tab back, where Enter still does nothing;
# Tab and Space press "OK".
keys_in_help() {
  local key text
  button $help_button
  help=$(wait_window Справка) || { echo "no help window"; return 1; }
  poll 5 is_active "$help" || { echo "the help window is not active: $(active_window)"; return 1; }
  for key in Escape Return KP_Enter; do
    xdotool key "$key"
    sleep 0.3
    shown "$help" || { echo "$key in the text box closed the help window"; return 1; }
  done
  for key in Next Prior; do
    text=$(help_text_shot)
    xdotool key "$key"
    poll 3 help_text_changed "$text" || { echo "$key did not scroll the help text"; return 1; }
  done
  xdotool key Tab shift+Tab Return
  sleep 0.3
  shown "$help" || { echo "Enter after Tab and Shift+Tab (the text box again) closed the help window"; return 1; }
  xdotool key Tab space
  poll 5 hidden "$help" || { echo "Tab and Space did not close the help window"; return 1; }
  next_enter_presses_next "help closed by Space on \"OK\""
}

# --- Focus -----------------------------------------------------------------

focus_after_start() {
  poll 5 is_active "$window" || { echo "the window manager did not make the main window active: $(active_window)"; return 1; }
  enter_draws
}

focus_after_next_button() {
  button $next_button
  next_enter_presses_next "after a click on \"Дальше!\""
}

# table_closed_by NAME HOW: the table, opened by its button, is closed by HOW
# ("Закрыть" clicked, the close box, Alt+F4); it keeps its place for the next
# showing, the program goes on, and the next Enter presses "Дальше!".
table_closed_by() {
  local id place
  open_table "$1" || return 1
  id=${table_id[$1]}
  poll 5 is_active "$id" || { echo "the $1 table is not active: $(active_window)"; return 1; }
  place=$(client_place "$id")
  case $2 in
    button) click_in "$id" $close_button_in_table ;;
    close-box) "$probe" wm-close "$id" >/dev/null ;;
    alt+F4) xdotool key alt+F4 ;;
  esac
  poll 5 hidden "$id" || { echo "$2 did not close the $1 table"; return 1; }
  kill -0 "$app_pid" 2>/dev/null && shown "$window" || { echo "$2 on the $1 table ended the program"; return 1; }
  next_enter_presses_next "$1 table closed by $2" || return 1
  # (A window closed through the window manager may come back as a new X window.)
  open_table "$1" || return 1
  id=${table_id[$1]}
  [ "$(client_place "$id")" = "$place" ] || { echo "the $1 table came back at $(client_place "$id"), not $place"; return 1; }
  close_table "$1"
}

# help_closed_by HOW: "OK" clicked, Tab and Enter, the close box or Alt+F4 close
# the help window, and the next Enter presses "Дальше!".
help_closed_by() {
  button $help_button
  help=$(wait_window Справка) || { echo "no help window"; return 1; }
  poll 5 is_active "$help" || { echo "the help window is not active: $(active_window)"; return 1; }
  case $1 in
    button) click_in "$help" $ok_button_in_help ;;
    tab-enter) xdotool key Tab Return ;;
    close-box) "$probe" wm-close "$help" >/dev/null ;;
    alt+F4) xdotool key alt+F4 ;;
  esac
  poll 5 hidden "$help" || { echo "$1 did not close the help window"; return 1; }
  next_enter_presses_next "help closed by $1"
}

# --- Minimising and restoring with the main window --------------------------

# minimise_restore SHOWN...: the named tables shown (the others hidden), the main
# window minimised: the shown ones leave with it. Restored as a task bar restores
# it, they come back in their places, the hidden ones stay hidden, the main window
# is active on top of them, and the next Enter presses "Дальше!". A name
# "hiragana-active" leaves that table the active window when the main window goes.
minimise_restore() {
  local shown_tables=() active_table="" t id places now
  for t in "$@"; do
    [ "$t" = hiragana-active ] && { active_table=hiragana; t=hiragana; }
    shown_tables+=("$t")
  done
  for t in "${tables[@]}"; do
    if [[ " ${shown_tables[*]} " == *" $t "* ]]; then
      shown "${table_id[$t]:-}" || open_table "$t" || return 1
    else
      close_table "$t" || return 1
    fi
  done
  if [ -n "$active_table" ]; then
    open_table "$active_table" || return 1
    poll 5 is_active "${table_id[$active_table]}" || { echo "the table is not active"; return 1; }
  else
    button $next_button
  fi
  places=""
  for t in "${shown_tables[@]}"; do places="$places $t $(client_place "${table_id[$t]}")"; done
  xdotool windowminimize --sync "$window"
  poll 5 hidden "$window" || { echo "the main window did not minimise"; return 1; }
  for t in "${shown_tables[@]}"; do
    poll 5 hidden "${table_id[$t]}" || { echo "the $t table stayed on screen"; return 1; }
  done
  xdotool windowactivate "$window"
  poll 5 shown "$window" || { echo "the main window did not come back"; return 1; }
  for t in "${shown_tables[@]}"; do
    poll 5 shown "${table_id[$t]}" || { echo "the $t table did not come back"; return 1; }
  done
  sleep 0.5
  # Found by caption: a table closed through the window manager comes back as a new X window.
  for t in "${tables[@]}"; do
    [[ " ${shown_tables[*]} " == *" $t "* ]] || ! "$probe" find "${table_title[$t]}" >/dev/null 2>&1 ||
      { echo "the hidden $t table came back with the main window"; return 1; }
  done
  now=""
  for t in "${shown_tables[@]}"; do now="$now $t $(client_place "${table_id[$t]}")"; done
  [ "$now" = "$places" ] || { echo "tables moved:$places ->$now"; return 1; }
  poll 5 is_active "$window" || { echo "restored, the focus is on $(active_window), not the main window"; return 1; }
  poll 3 on_top "$window" || { echo "restored, the main window is under a table: $(program_stacking)"; return 1; }
  next_enter_presses_next "restored with ${*:-no table} shown"
}

# --- Ending ------------------------------------------------------------------

# main_close_box_ends: with both tables shown and "Катакана" chosen by keyboard,
# the main window's close box (the window manager's close) ends the program like
# "Выход": every window goes, exit code 0, the choice written.
main_close_box_ends() {
  local t
  for t in "${tables[@]}"; do
    shown "${table_id[$t]:-}" || open_table "$t" || return 1
  done
  # From "Дальше!": Tab to "Выход", Tab to the selected item of the symbol set, Up to "Катакана".
  button $next_button
  xdotool key Tab Tab Up
  "$probe" wm-close "$window" >/dev/null
  poll 15 program_ended || { echo "the program did not end"; return 1; }
  wait "$app_pid" || { echo "exit code $?"; return 1; }
  for t in "${tables[@]}"; do
    ! "$probe" find "${table_title[$t]}" >/dev/null 2>&1 || { echo "the $t table outlived the program"; return 1; }
  done
  # (The Windows program ends its lines with CR LF.)
  tr -d '\r' <"$dir/siloma.ini" | grep -qx 'Selected=1' ||
    { echo "the choice was not written: $(cat "$dir/siloma.ini" 2>/dev/null)"; return 1; }
}

# tidy_up: after a row that failed half-way, the help window (modal: it blocks
# every other row) is closed.
tidy_up() {
  local id
  for id in $("$probe" find Справка 2>/dev/null); do
    "$probe" wm-close "$id" >/dev/null 2>&1
    poll 5 hidden "$id"
  done
  return 0
}

# The rows that every desktop shares, in two groups: with the main window
# shown and the focus left on "Дальше!" after a click on it, the frames, the keys
# and every way of closing each window;
frames_keys_and_closing() {
  local t how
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
}

# and minimising and restoring the main window with each table shown or hidden.
minimising_with_tables() {
  check "minimise and restore, no table shown" minimise_restore
  check "minimise and restore, hiragana table shown" minimise_restore hiragana
  check "minimise and restore, katakana table shown" minimise_restore katakana
  check "minimise and restore, both tables shown" minimise_restore hiragana katakana
  check "minimise and restore, a table active" minimise_restore hiragana-active katakana
}

# Shared by the scripts that drive the real program in X (tests/e2e, and the
# two-programs test of tests/reliability); sourced with $siloma and $probe set (the
# program and x11probe). Skips the test (exit 77) where a tool is missing, then
# starts Xvfb on a free display in a temporary directory $work; the EXIT trap
# stops every process started here and removes $work. A script that needs more
# tools names them in extra_tools before sourcing; xvfb_screen sets the screen
# (1024x768x24 by default).

for tool in Xvfb xdotool xprop xwininfo ${extra_tools:-}; do
  command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed"; exit 77; }
done

work=$(mktemp -d)
started=()
cleanup() {
  local pid
  # A stopped process (a test may stop one) takes its TERM only once continued.
  for pid in "${started[@]}"; do
    kill -CONT "$pid" 2>/dev/null || true
    kill "$pid" 2>/dev/null || true
  done
  for pid in "${started[@]}"; do
    wait "$pid" 2>/dev/null || true
  done
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  local log
  echo "FAIL: $*" >&2
  for log in "$work"/*/siloma.log; do
    [ -s "$log" ] && { echo "--- $log" >&2; cat "$log" >&2; }
  done
  exit 1
}

# Xvfb picks a free display and writes its number to the descriptor given;
# -noreset: a server that resets when its last client leaves refuses a
# connection made meanwhile.
xvfb_screen=${xvfb_screen:-1024x768x24}
Xvfb -displayfd 3 -screen 0 "$xvfb_screen" -nolisten tcp -noreset 3>"$work/display" 2>"$work/xvfb.log" &
started+=($!)
for _ in $(seq 100); do
  grep -q '^[0-9]' "$work/display" 2>/dev/null && break
  sleep 0.1
done
grep -q '^[0-9]' "$work/display" || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
export DISPLAY=":$(head -n1 "$work/display")"
export XDG_RUNTIME_DIR="$work/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"
unset QT_QPA_PLATFORM QT_SCALE_FACTOR QT_FONT_DPI

# start_window_manager COMMAND...: starts a window manager on the display (stopped
# with everything else) and waits, at most 15 s, until it has taken over: it
# names itself on the root window (_NET_SUPPORTING_WM_CHECK).
window_manager_running() {
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'
}
start_window_manager() {
  "$@" >"$work/window-manager.log" 2>&1 &
  started+=($!)
  poll 15 window_manager_running || fail "$1 did not start: $(cat "$work/window-manager.log")"
}

# set_xft_dpi DPI: the screen density that desktops set (Xft.dpi in the X
# resources), read by programs that start afterwards.
set_xft_dpi() {
  echo "Xft.dpi: $1" | xrdb -nocpp -merge || fail "xrdb cannot set Xft.dpi"
}

# Without a window manager, keys go to the window under the pointer when no window
# has the focus: the pointer rests in a corner that no window covers, so that key
# presses reach only the window that the program or the script gave the focus.
park_pointer() {
  xdotool mousemove $((${xvfb_screen%%x*} - 4)) 760
}
park_pointer

# poll SECONDS COMMAND...: runs COMMAND every 0.1 s until it succeeds, for at
# most about SECONDS seconds; fails if it never does.
poll() {
  local deadline=$((SECONDS + $1))
  shift
  until "$@"; do
    [ "$SECONDS" -le "$deadline" ] || return 1
    sleep 0.1
  done
}

# find_window TITLE [NOT]: sets found to a shown window captioned exactly TITLE,
# other than the window NOT.
find_window() {
  local id
  for id in $("$probe" find "$1" 2>/dev/null); do
    [ "$id" != "${2:-}" ] && { found=$id; return 0; }
  done
  return 1
}

# wait_window TITLE [NOT]: waits (at most 15 s) for such a window and prints its id.
wait_window() {
  poll 15 find_window "$@" && echo "$found"
}

# (xwininfo without a window id would wait for a click.)
shown() {
  [ -n "$1" ] && xwininfo -id "$1" 2>/dev/null | grep -q 'Map State: IsViewable'
}

hidden() {
  ! shown "$1"
}

# wait_hidden WINDOW WHAT: waits (at most 15 s) until the window is no longer shown.
wait_hidden() {
  poll 15 hidden "$1" || fail "$2: the window is still shown"
}

# start_siloma NAME [SETTINGS]: runs the program in $work/NAME (files already put
# there stay), optionally with a settings file of that content; sets app_pid,
# window (the main window) and dir, and gives the main window the keyboard focus,
# unless focus_by_window_manager is set: then the focus is what the window
# manager gave the new window.
start_siloma() {
  dir="$work/$1"
  mkdir -p "$dir"
  [ $# -ge 2 ] && printf '%s' "$2" >"$dir/siloma.ini"
  (cd "$dir" && exec "$siloma") >"$dir/siloma.log" 2>&1 &
  app_pid=$!
  started+=("$app_pid")
  window=$(wait_window Siloma) || fail "$1: the main window did not appear"
  [ -n "${focus_by_window_manager:-}" ] || xdotool windowfocus --sync "$window"
}

# expect_running WHAT: the program is still running and its main window shown.
expect_running() {
  kill -0 "$app_pid" 2>/dev/null || fail "$1: the program ended"
  shown "$window" || fail "$1: the main window is no longer shown"
}

# expect_exit_0 WHAT: waits (at most 15 s) for the program to end; its exit code
# must be 0. Runs in the script's shell, the program's parent, so that wait works.
program_ended() {
  ! kill -0 "$app_pid" 2>/dev/null
}

expect_exit_0() {
  local code=0
  poll 15 program_ended || fail "$1: the program did not end"
  wait "$app_pid" || code=$?
  [ "$code" -eq 0 ] || fail "$1: exit code $code"
}

# main_point X Y: a point of the main window's 645 pixel wide design, scaled with the window.
main_point() {
  local width
  width=$(xwininfo -id "$window" | awk '/Width:/ {print $2}')
  echo $((($1 * width + 322) / 645)) $((($2 * width + 322) / 645))
}

# glyph_area WANT: takes a screenshot of the main window and counts the black,
# white and other pixels inside the glyph area (one pixel in from its edges) into
# black, white and other; succeeds if the area is all white (WANT "white") or
# shows a black-and-white glyph (WANT "glyph").
glyph_area() {
  local left top right bottom
  # The glyph area is (236, 8)-(316, 88) of the design.
  read -r left top < <(main_point 236 8)
  read -r right bottom < <(main_point 316 88)
  "$probe" shot "$window" "$dir/shot.png" || fail "no screenshot"
  read -r _ black _ white _ other < <("$probe" count "$dir/shot.png" $((left + 1)) $((top + 1)) \
    $((right - left - 2)) $((bottom - top - 2)))
  [ "$other" -eq 0 ] && [ "$white" -gt 0 ] || return 1
  if [ "$1" = white ]; then [ "$black" -eq 0 ]; else [ "$black" -gt 0 ]; fi
}

# expect_glyph_after_enter WHAT: the glyph area is white; after Enter it shows a
# black-and-white glyph (the first step of "Сначала символ"). Polled, as the
# window may not be painted yet.
expect_glyph_after_enter() {
  poll 5 glyph_area white || fail "$1: glyph area not white before Enter: black $black white $white other $other"
  xdotool key Return
  poll 5 glyph_area glyph || fail "$1: no black-and-white glyph after Enter: black $black white $white other $other"
}

settings_line() {
  grep -qx "$2" "$dir/siloma.ini" 2>/dev/null || fail "$1: settings file lacks '$2': $(cat "$dir/siloma.ini" 2>/dev/null)"
}

# look_at_card SHEET: a screenshot of the main window; sets row (the row whose
# glyph of SHEET fills the glyph area exactly, or -1), red and green (the tinted
# pixels of the reading box: a verdict) and ink (its pixels that are not white:
# any text).
look_at_card() {
  local left top cell same total black white other
  read -r left top < <(main_point 236 8)
  "$probe" shot "$window" "$dir/card.png" || fail "no screenshot"
  read -r _ cell _ same _ total < <("$probe" glyph "$dir/card.png" "$left" "$top" 80 "$1")
  if [ "$same" -eq "$total" ]; then row=$cell; else row=-1; fi
  read -r left top < <(main_point 326 20)
  read -r _ red _ green < <("$probe" tint "$dir/card.png" "$left" "$top" 150 56)
  read -r _ black _ white _ other < <("$probe" count "$dir/card.png" "$left" "$top" 150 56)
  ink=$((black + other))
}

# settle WINDOW FILE [screen]: saves the window with its frame once two screenshots
# in a row agree, so that the picture is the finished painting (at most 5 s);
# with "screen", as the screen shows it, with a menu open over it.
settle() {
  local previous="$work/previous.png" frame how=${3:-shot}
  frame=$("$probe" frame "$1") || fail "no frame of $1"
  "$probe" "$how" "$frame" "$previous" || fail "no screenshot of $1"
  for _ in $(seq 25); do
    sleep 0.2
    "$probe" "$how" "$frame" "$2" || fail "no screenshot of $1"
    cmp -s "$previous" "$2" && return 0
    cp "$2" "$previous"
  done
  fail "window $1 does not stop changing"
}

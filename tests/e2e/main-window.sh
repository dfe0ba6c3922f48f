#!/usr/bin/env bash
# End-to-end test of the main window in a real X server: Xvfb on a free display,
# the built program started in temporary directories, real key events from
# xdotool, the close box as a window manager sends it (WM_DELETE_WINDOW), and
# checks of the exit code, the settings file, the caption and screenshots.
# Usage: main-window.sh SILOMA X11PROBE. Exit 77 (skipped) without Xvfb or xdotool.
set -euo pipefail

siloma=$1
probe=$2
for tool in Xvfb xdotool xprop xwininfo; do
  command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed"; exit 77; }
done

work=$(mktemp -d)
started=()
cleanup() {
  local pid
  for pid in "${started[@]}"; do
    kill "$pid" 2>/dev/null || true
  done
  for pid in "${started[@]}"; do
    wait "$pid" 2>/dev/null || true
  done
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*" >&2
  for log in "$work"/*/siloma.log; do
    [ -s "$log" ] && { echo "--- $log" >&2; cat "$log" >&2; }
  done
  exit 1
}

# Xvfb picks a free display and writes its number to the descriptor given.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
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

# start_siloma NAME [SETTINGS]: runs the program in $work/NAME, optionally with a
# settings file of that content; sets app_pid, window and dir.
start_siloma() {
  dir="$work/$1"
  mkdir -p "$dir"
  [ $# -ge 2 ] && printf '%s' "$2" >"$dir/siloma.ini"
  (cd "$dir" && exec "$siloma") >"$dir/siloma.log" 2>&1 &
  app_pid=$!
  started+=("$app_pid")
  window=$(timeout 15 xdotool search --sync --onlyvisible --pid "$app_pid" --name '^Siloma$' | head -n1) ||
    fail "$1: the main window did not appear"
  xdotool windowfocus --sync "$window"
}

# expect_exit_0 WHAT: waits (at most 15 s) for the program to end; its exit code
# must be 0. Runs in this shell, the program's parent, so that wait works.
expect_exit_0() {
  local code=0
  for _ in $(seq 150); do
    kill -0 "$app_pid" 2>/dev/null || break
    sleep 0.1
  done
  kill -0 "$app_pid" 2>/dev/null && fail "$1: the program did not end"
  wait "$app_pid" || code=$?
  [ "$code" -eq 0 ] || fail "$1: exit code $code"
}

# glyph_area_counts: black, white and other pixels inside the glyph area on
# screen (one pixel in from its edges), from a fresh screenshot of the window.
glyph_area_counts() {
  local width left top right bottom
  width=$(xwininfo -id "$window" | awk '/Width:/ {print $2}')
  # The glyph area is (236, 8)-(316, 88) of the 645 pixel wide design, scaled with the window.
  left=$(((236 * width + 322) / 645 + 1))
  top=$(((8 * width + 322) / 645 + 1))
  right=$(((316 * width + 322) / 645 - 1))
  bottom=$(((88 * width + 322) / 645 - 1))
  "$probe" shot "$window" "$dir/shot.png" || fail "no screenshot"
  "$probe" count "$dir/shot.png" "$left" "$top" $((right - left)) $((bottom - top))
}

settings_line() {
  grep -qx "$2" "$dir/siloma.ini" 2>/dev/null || fail "$1: settings file lacks '$2': $(cat "$dir/siloma.ini" 2>/dev/null)"
}

# 1. First run: the caption, a white glyph area, a glyph after one Enter, Esc
#    ends with exit code 0 and writes the defaults.
start_siloma first-run
[ "$(xprop -id "$window" WM_NAME)" = 'WM_NAME(STRING) = "Siloma"' ] || fail "caption: $(xprop -id "$window" WM_NAME)"
[ "$(xprop -id "$window" _NET_WM_NAME)" = '_NET_WM_NAME(UTF8_STRING) = "Siloma"' ] ||
  fail "caption: $(xprop -id "$window" _NET_WM_NAME)"
read -r _ black _ white _ other < <(glyph_area_counts)
[ "$black" -eq 0 ] && [ "$other" -eq 0 ] && [ "$white" -gt 0 ] || fail "glyph area not white at start: $black/$white/$other"
xdotool key Return
for _ in $(seq 50); do
  read -r _ black _ white _ other < <(glyph_area_counts)
  [ "$black" -gt 0 ] && break
  sleep 0.1
done
[ "$black" -gt 0 ] && [ "$white" -gt 0 ] && [ "$other" -eq 0 ] ||
  fail "no black-and-white glyph after Enter: black $black white $white other $other"
xdotool key Escape
expect_exit_0 "first run"
settings_line first-run '\[Main\]'
settings_line first-run 'Selected=2'
settings_line first-run 'Show=0'

# 2. "Selected" 257 starts on "Катакана"; the close box ends like "Выход".
start_siloma close-box $'[Main]\nSelected=257\n'
"$probe" close "$window" || fail "close box: no WM_DELETE_WINDOW"
expect_exit_0 "close box"
settings_line close-box 'Selected=1'
settings_line close-box 'Show=0'

# 3. Choices by keyboard: the focus starts on "Оба"; Up selects "Катакана", Tab
#    goes to the display order, Down selects "Сначала русский слог".
start_siloma keyboard
xdotool key Up Tab Down Return Escape
expect_exit_0 "keyboard"
settings_line keyboard 'Selected=1'
settings_line keyboard 'Show=1'

# 4. A settings file that cannot be written: exactly one error box, then exit code 0.
mkdir -p "$work/unwritable/siloma.ini"
start_siloma unwritable
xdotool key Escape
box=$(timeout 15 xdotool search --sync --onlyvisible --pid "$app_pid" --name '^Siloma$' | head -n1) ||
  fail "unwritable: no error box"
[ "$box" != "$window" ] || fail "unwritable: the main window is still shown"
xdotool windowfocus --sync "$box" key Return
expect_exit_0 "unwritable"
[ -d "$work/unwritable/siloma.ini" ] || fail "unwritable: the folder was replaced"

echo "PASS"

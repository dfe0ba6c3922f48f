#!/usr/bin/env bash
# End-to-end test of the main window in a real X server: Xvfb on a free display,
# the built program started in temporary directories, real key events from
# xdotool, the close box as a window manager sends it (WM_DELETE_WINDOW), and
# checks of the exit code, the settings file, the caption and screenshots.
# Usage: main-window.sh SILOMA X11PROBE. Exit 77 (skipped) without Xvfb or xdotool.
set -euo pipefail

siloma=$1
probe=$2
source "$(dirname "$0")/lib.sh"

# 1. First run: the caption, a white glyph area, a glyph after one Enter, Esc
#    ends with exit code 0 and writes the defaults.
start_siloma first-run
[ "$(xprop -id "$window" WM_NAME)" = 'WM_NAME(STRING) = "Siloma"' ] || fail "caption: $(xprop -id "$window" WM_NAME)"
[ "$(xprop -id "$window" _NET_WM_NAME)" = '_NET_WM_NAME(UTF8_STRING) = "Siloma"' ] ||
  fail "caption: $(xprop -id "$window" _NET_WM_NAME)"
expect_glyph_after_enter "first run"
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
box=$(wait_window Siloma "$window") || fail "unwritable: no error box"
# The program hides its windows before it saves the settings.
! shown "$window" || fail "unwritable: the main window is still shown"
xdotool windowfocus --sync "$box" key Return
expect_exit_0 "unwritable"
[ -d "$work/unwritable/siloma.ini" ] || fail "unwritable: the folder was replaced"

echo "PASS"

#!/usr/bin/env bash
# Takes the screenshots of siloma.exe under Wine that docs/windows.md shows: the
# folder that the Windows zip ships, started in Xvfb under openbox at 120 dpi (as
# tests/windows/program/ run it), saved with the window manager's frame into docs/:
#   windows-main.png    a card with its glyph and reading
#   windows-table.png   the hiragana table window
#   windows-help.png    the help window
#   windows-practice-menu.png, windows-practice-right.png, windows-practice-wrong.png
#                       the main window's context menu, and a right and a wrong
#                       typed answer
#   windows-help-icon.png  the help window's icon as Wine hands it to the window
#                       manager (its largest image)
#   windows-rows.png, windows-totals.png
#                       the rows dialog, and "Итоги" after a few cards, two missed
#   windows-setup-folder.png, windows-setup-done.png
#                       the installer's two pages: the folder, and the files installed
# Usage: scripts/screenshots-windows.sh [BUILD_WINDOWS_DIR]   (default:
# build-windows/, configured with Qt for Windows as scripts/test.sh does and built)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath -m "${1:-$root/build-windows}")
out="$root/docs"
bundle=$(find "$build" -maxdepth 1 -type d -name 'siloma-*-windows-x64' | head -n1)
probe="$build/tests/windows/program/x11probe"
profile_probe="$build/tests/windows/program/profile_probe.exe"
template="$build/wine-prefix"
wine=/usr/lib/wine/wine64 wineserver=/usr/lib/wine/wineserver64
source_dir=$root
for need in "$bundle/siloma.exe" "$probe" "$template/system.reg"; do
  [ -e "$need" ] || { echo "screenshots-windows: $need is missing: build $build with Qt for Windows first" >&2; exit 1; }
done
extra_tools=setxkbmap
# A screen as large as a learner's at 120 dpi: "Итоги" is wider than 1024 pixels there.
xvfb_screen=1920x1200x24
source "$root/tests/windows/program/winelib.sh"

mkdir -p "$out" "$work/shots"
cp "$root/Help.txt" "$work/shots/"
start_siloma shots $'[Main]\r\nSelected=0\r\nShow=2\r\n'
xdotool key Return
poll 5 glyph_area glyph || fail "no glyph"
settle "$window" "$out/windows-main.png"
button 525 132
table=$(wait_window "Годзюон (таблица знаков) хираганы") || fail "no hiragana table"
settle "$table" "$out/windows-table.png"
xdotool windowactivate --sync "$table" key Return
wait_hidden "$table" "hiragana table"
button 525 205
help=$(wait_window Справка) || fail "no help window"
settle "$help" "$out/windows-help.png"
icon_sizes=$("$probe" icon "$help" 0 "$work/icon.png" 2>/dev/null | head -n1) || true
largest=$(tr ' ' '\n' <<<"$icon_sizes" | sed 's/x.*//' | sort -n | tail -n1)
[ -n "$largest" ] || fail "the help window has no icon"
"$probe" icon "$help" "$largest" "$out/windows-help-icon.png" >/dev/null || fail "cannot read the help window's icon"
"$probe" close "$help"
wait_hidden "$help" "help"
# The rows dialog (Ctrl+L); then, with "Повторять ошибки" on (Ctrl+R), five cards,
# the first and the fourth marked "не знал" (Backspace), and "Итоги" (Ctrl+I).
xdotool windowactivate --sync "$window" key ctrl+l
rows=$(wait_window "Ряды для тренировки") || fail "no rows dialog"
settle "$rows" "$out/windows-rows.png"
xdotool windowactivate --sync "$rows" key Escape
wait_hidden "$rows" "rows dialog"
xdotool windowactivate --sync "$window" key ctrl+r BackSpace Return Return Return BackSpace Return ctrl+i
totals=$(wait_window "Итоги") || fail "no window Итоги"
settle "$totals" "$out/windows-totals.png"
xdotool windowactivate --sync "$totals" key Escape
wait_hidden "$totals" "Итоги"
xdotool windowactivate --sync "$window" key Escape
expect_exit_0 "screenshots"

# The learner's additions: typed answers on, typed with the Russian layout.
setxkbmap -layout us,ru || fail "setxkbmap cannot set the layouts"
source "$root/tests/e2e/practice-cards.sh"
start_siloma practice $'[Main]\r\nSelected=0\r\nShow=0\r\n[Practice]\r\nTypedAnswers=1\r\nMissedAgain=1\r\n'
practice_pictures "$out/windows-practice"
xdotool key Escape
expect_exit_0 "practice screenshots"

# The installer's pages, as a user runs it (not silently).
installer=$(find "$build" -maxdepth 1 -name 'siloma-*-windows-x64-setup.exe' | head -n1)
[ -f "$installer" ] || fail "no installer in $build"
"$wine" "$installer" >"$work/setup.log" 2>&1 &
setup_pid=$!
started+=("$setup_pid")
version=$(basename "$bundle" | sed 's/^siloma-//; s/-windows-x64$//')
# Its caption names the page: "Siloma 1.0.0: Папка установки" first; the same
# window shows the next page.
poll 60 find_window "Siloma $version: Папка установки" ||
  fail "no installer window; windows: $(xwininfo -root -tree | grep -o '"[^"]*"' | sort -u | tr '\n' ' ')"
setup=$found
settle "$setup" "$out/windows-setup-folder.png"
xdotool windowactivate --sync "$setup" key Return
# The last page once the files are in (its "Закрыть" button enabled).
sleep 5
settle "$setup" "$out/windows-setup-done.png"
xdotool windowactivate --sync "$setup" key Return
wait "$setup_pid" || fail "the installer failed"
echo "screenshots-windows: docs/windows-main.png docs/windows-table.png docs/windows-help.png" \
  "docs/windows-practice-menu.png docs/windows-practice-right.png docs/windows-practice-wrong.png" \
  "docs/windows-help-icon.png docs/windows-rows.png docs/windows-totals.png" \
  "docs/windows-setup-folder.png docs/windows-setup-done.png"

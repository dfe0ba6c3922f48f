#!/usr/bin/env bash
# Takes the README's screenshots of siloma.exe under Wine: the folder that the
# Windows zip ships, started in Xvfb under openbox at 120 dpi (as
# tests/windows/program/ run it), saved with the window manager's frame into docs/:
#   windows-main.png    a card with its glyph and reading
#   windows-table.png   the hiragana table window
#   windows-help.png    the help window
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
"$probe" close "$help"
wait_hidden "$help" "help"
xdotool windowactivate --sync "$window" key Escape
expect_exit_0 "screenshots"
echo "screenshots-windows: docs/windows-main.png docs/windows-table.png docs/windows-help.png"

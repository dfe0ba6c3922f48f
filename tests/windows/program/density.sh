#!/usr/bin/env bash
# siloma.exe under Wine at the system densities 96, 120 and 144 dpi (LogPixels, as
# Windows' display scale 100 %, 125 % and 150 % sets it), under openbox: the main
# window and the help window take the sizes of the density rule, the glyph area
# its scaled place, and the table windows keep their fixed size and picture.
# Usage: density.sh BUNDLE X11PROBE PROFILE_PROBE WINE_PREFIX WINE WINESERVER SOURCE_DIR
set -euo pipefail
bundle=$1 probe=$2 profile_probe=$3 template=$4 wine=$5 wineserver=$6 source_dir=$7
xvfb_screen=1920x1200x24
source "$(dirname "$0")/winelib.sh"

# The rule's sizes (client areas; the glyph area's place and side): the design at
# 120 dpi scaled by Tahoma's text height at the density over the design's.
declare -A main_size=([96]=484x215 [120]=645x287 [144]=766x341)
declare -A glyph_at=([96]="177 6 60" [120]="236 8 80" [144]="280 10 95")
declare -A help_size=([96]=561x377 [120]=693x466 [144]=792x533)

failures=0
# check NAME DPI COMMAND...: one case; its failure is reported and counted.
check() {
  local name="$1 $2"
  shift 2
  if "$@" >"$work/why"; then
    echo "ok $name"
  else
    echo "FAIL $name: $(tr '\n' ' ' <"$work/why")"
    failures=$((failures + 1))
  fi
}

main_window() {
  local dpi=$1 size left top side box
  size=$(client_size "$window")
  [ "$size" = "${main_size[$dpi]}" ] || { echo "main window $size, not ${main_size[$dpi]}"; return 1; }
  read -r left top side <<<"${glyph_at[$dpi]}"
  # A busy Wine may map the window before it has painted it.
  poll 5 glyph_area_at "$left" "$top" "$side" ||
    { echo "glyph area '$box', not '$left $top $side $side'"; return 1; }
}
glyph_area_at() {
  "$probe" shot "$window" "$dir/main.png" || return 1
  box=$("$probe" white-box "$dir/main.png" $(($1 - 3)) $(($2 - 3)) $(($3 + 6)) $(($3 + 6)) 2>/dev/null) &&
    [ "$box" = "$1 $2 $3 $3" ]
}

picture_at() {
  "$probe" shot "$1" "$dir/table.png" || return 1
  box=$("$probe" white-box "$dir/table.png" 0 0 664 660) && [ "$box" = "$2 $2 $3 $3" ]
}
tables() {
  local table size
  for table in "хираганы 525 132 7 650" "катаканы 525 163 8 651"; do
    set -- $table
    button "$2" "$3"
    found=$(wait_window "Годзюон (таблица знаков) $1") || { echo "no $1 table"; return 1; }
    size=$(client_size "$found")
    [ "$size" = 664x692 ] || { echo "$1 table $size, not 664x692"; return 1; }
    poll 5 picture_at "$found" "$4" "$5" || { echo "$1 table picture at '$box', not '$4 $4 $5 $5'"; return 1; }
    # Closed by "Закрыть" (Enter: the focus is on it), so it uncovers the main window.
    xdotool windowactivate --sync "$found" key Return
    poll 5 hidden "$found" || { echo "$1 table did not close"; return 1; }
  done
}

help_window() {
  local dpi=$1 help size
  button 525 205
  help=$(wait_window Справка) || { echo "no help window"; return 1; }
  size=$(client_size "$help")
  "$probe" close "$help"
  poll 5 hidden "$help" || { echo "the help window did not close"; return 1; }
  [ "$size" = "${help_size[$dpi]}" ] || { echo "help window $size, not ${help_size[$dpi]}"; return 1; }
}

for dpi in 96 120 144; do
  set_dpi "$dpi"
  mkdir -p "$work/dpi$dpi"
  cp "$source_dir/Help.txt" "$work/dpi$dpi/"
  start_siloma "dpi$dpi"
  check "main window at" "$dpi" main_window "$dpi"
  check "tables at" "$dpi" tables
  check "help window at" "$dpi" help_window "$dpi"
  xdotool windowactivate --sync "$window" key Escape
  expect_exit_0 "Esc at $dpi dpi"
done

[ "$failures" -eq 0 ] || fail "$failures of the cases failed"
echo "PASS"

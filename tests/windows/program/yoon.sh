#!/usr/bin/env bash
# The yōon in siloma.exe under Wine at 120 dpi under openbox: started with the
# row of きゃ きゅ きょ chosen ([Practice] YoonRows, Rows=0: the yōon alone),
# "Хирагана", "Сначала символ" and typed answers, the window is wider by the
# glyph area's height (725 x 287 at the design's 645 x 287) and each card is a
# yōon of that row, its two halves the glyph sheet's (hiragana-yoon.pbm),
# answered right with the Latin layout ("rz" for "кя") and shown in green; a
# pass holds each of the three once. "Выход" keeps YoonRows, read back through
# GetPrivateProfileStringA.
# Usage: yoon.sh BUNDLE X11PROBE PROFILE_PROBE WINE_PREFIX WINE WINESERVER SOURCE_DIR WINDOW_PROBE
set -euo pipefail
bundle=$1 probe=$2 profile_probe=$3 template=$4 wine=$5 wineserver=$6 source_dir=$7 window_probe=$8
source "$(dirname "$0")/winelib.sh"

sheet=$source_dir/assets/hiragana-yoon.pbm
# The readings of the き row's yōon and their keys on the Latin layout.
readings=(кя кю кё)
keys=(rz r. r\`)

# The window is 725 pixels wide at 120 dpi: points of the 645-pixel design are
# scaled by its height, which the yōon leave as it is.
yoon_point() {
  local height
  height=$(xwininfo -id "$window" | awk '/Height:/ {print $2}')
  echo $((($1 * height + 143) / 287)) $((($2 * height + 143) / 287))
}

# look_at_yoon: a screenshot; sets yoon (the yōon whose two halves fill the wide
# glyph area exactly, or -1) and green (the green pixels of the reading box).
look_at_yoon() {
  local left top right cell same total rcell rsame
  read -r left top < <(yoon_point 236 8)
  read -r right _ < <(yoon_point 316 8)
  "$probe" shot "$window" "$dir/card.png" || fail "no screenshot"
  read -r _ cell _ same _ total < <("$probe" glyph "$dir/card.png" "$left" "$top" 80 "$sheet" 66)
  read -r _ rcell _ rsame _ _ < <("$probe" glyph "$dir/card.png" "$right" "$top" 80 "$sheet" 66)
  seen_cells="left $cell ($same of $total), right $rcell ($rsame)"
  # The right half names the yōon: the left halves of a row may be alike (き).
  if [ "$same" -eq "$total" ] && [ "$rsame" -eq "$total" ] && [ $((cell % 2)) -eq 0 ] &&
    [ "$cell" -le 4 ] &&
    [ $((rcell % 2)) -eq 1 ]; then yoon=$(((rcell - 1) / 2)); else yoon=-1; fi
  read -r left top < <(yoon_point 406 20)
  read -r _ _ _ green < <("$probe" tint "$dir/card.png" "$left" "$top" 150 56)
}

yoon_shown() {
  look_at_yoon
  [ "$yoon" -ge 0 ] && [ "$green" -eq 0 ]
}

answered_right() {
  look_at_yoon
  [ "$green" -gt 20 ]
}

start_siloma yoon $'[Main]\r\nSelected=0\r\nShow=0\r\n[Practice]\r\nTypedAnswers=1\r\nRows=0\r\nYoonRows=1\r\n'
[ "$(client_size "$window")" = 725x287 ] || fail "the window with the yōon is $(client_size "$window"), not 725x287"
seen=""
for card in 1 2 3; do
  xdotool key Return
  poll 5 yoon_shown || fail "card $card: no yōon of the き row in the glyph area: $seen_cells"
  [ "$yoon" -le 2 ] || fail "card $card: yōon $yoon is not of the き row"
  case " $seen " in *" $yoon "*) fail "card $card: yōon $yoon came twice in a pass ($seen)" ;; esac
  seen="$seen $yoon"
  xdotool type --delay 60 "${keys[$yoon]}"
  xdotool key Return
  poll 5 answered_right || fail "card $card: '${keys[$yoon]}' for ${readings[$yoon]} was not shown right"
done
xdotool key Escape
expect_exit_0 "the yōon run"
[ "$(profile_read "$(winepath_of "$dir/siloma.ini")" Practice YoonRows)" = 1 ] ||
  fail "[Practice] YoonRows is not 1: $(cat "$dir/siloma.ini")"
echo "yoon: the き row's three yōon, each once, answered right on the Latin layout"

# Shared by the tests that drill the yōon in the real program (on Linux,
# tests/e2e/yoon.sh; under Wine, tests/windows/program/yoon.sh): sourced after
# lib.sh, with $probe, $window and $dir set by start_siloma. A yōon card is told
# apart by its two halves, compared with the hiragana yōon sheet's 66 halves; a
# right verdict by the reading box's green. $source_dir is the source tree.

yoon_sheet=$source_dir/assets/hiragana-yoon.pbm
# The readings of the き row's yōon and their keys on the Latin layout.
yoon_readings=(кя кю кё)
yoon_keys=(rz r. r\`)

# With the yōon the window is wider by the glyph area's height: points of the
# 645 x 287 design are scaled by the window's height, which they leave as it is.
yoon_point() {
  local height
  height=$(xwininfo -id "$window" | awk '/Height:/ {print $2}')
  echo $((($1 * height + 143) / 287)) $((($2 * height + 143) / 287))
}

window_size() {
  xwininfo -id "$window" | awk '/Width:/ {w = $2} /Height:/ {h = $2} END {print w "x" h}'
}

# look_at_yoon: a screenshot; sets yoon (the yōon of the き row whose two halves
# fill the wide glyph area exactly, or -1), seen_cells (what the halves matched)
# and green (the green pixels of the reading box). The right half names the
# yōon, as the left halves of a row may be alike (き).
look_at_yoon() {
  local left top right cell same total rcell rsame
  read -r left top < <(yoon_point 236 8)
  read -r right _ < <(yoon_point 316 8)
  "$probe" shot "$window" "$dir/card.png" || fail "no screenshot"
  read -r _ cell _ same _ total < <("$probe" glyph "$dir/card.png" "$left" "$top" 80 "$yoon_sheet" 66)
  read -r _ rcell _ rsame _ _ < <("$probe" glyph "$dir/card.png" "$right" "$top" 80 "$yoon_sheet" 66)
  seen_cells="left $cell ($same of $total), right $rcell ($rsame)"
  if [ "$same" -eq "$total" ] && [ "$rsame" -eq "$total" ] && [ $((cell % 2)) -eq 0 ] &&
    [ "$cell" -le 4 ] && [ $((rcell % 2)) -eq 1 ]; then yoon=$(((rcell - 1) / 2)); else yoon=-1; fi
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

# drill_yoon_pass WHAT: three cards, each a yōon of the き row, each once, each
# answered right with the Latin layout.
drill_yoon_pass() {
  local card seen=""
  for card in 1 2 3; do
    xdotool key Return
    poll 5 yoon_shown || fail "$1, card $card: no yōon of the き row in the glyph area: $seen_cells"
    case " $seen " in *" $yoon "*) fail "$1, card $card: yōon $yoon came twice in a pass ($seen)" ;; esac
    seen="$seen $yoon"
    xdotool type --delay 60 "${yoon_keys[$yoon]}"
    xdotool key Return
    poll 5 answered_right || fail "$1, card $card: '${yoon_keys[$yoon]}' for ${yoon_readings[$yoon]} not shown right"
  done
}

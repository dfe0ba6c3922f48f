#!/usr/bin/env bash
# The drill state in siloma.exe under Wine at 120 dpi under openbox: the words in
# the corner left of the glyph area, (8, 8)-(228, 94) of the design, read as the
# ink they put there (tests/windows/program/regions.py: the pixels that differ
# from a picture of the window with nothing shown there, their bands of rows the
# lines of text). With every addition off the corner stays empty while cards are
# drawn; "Повторять ошибки" turned on from the context menu shows one line
# ("Круг: n из 71"), which changes with each card and not within it; a card
# marked "не знал" comes back four cards later with a second line ("Повтор
# ошибки"); turned off again, the corner is empty. Started with only the rows あ
# and か: two lines, "Ряды: あ か" the same on every card and "Круг: n из 10" another
# on each of the ten cards of a pass, and the same again at the same place of the
# next pass. In "Оба" with the reading first, while the kana is to be recalled, a
# line more, one for each syllabary.
# Usage: drill-state.sh BUNDLE X11PROBE PROFILE_PROBE WINE_PREFIX WINE WINESERVER SOURCE_DIR WINDOW_PROBE
set -euo pipefail
bundle=$1 probe=$2 profile_probe=$3 template=$4 wine=$5 wineserver=$6 source_dir=$7 window_probe=$8
source "$(dirname "$0")/winelib.sh"
source "$(dirname "$0")/learner.sh"
regions=$(dirname "$0")/regions.py

# The corner in the window's pixels, set once the window is there.
corner() {
  local right bottom
  read -r corner_x corner_y < <(main_point 8 8)
  read -r right bottom < <(main_point 228 94)
  corner_w=$((right - corner_x)) corner_h=$((bottom - corner_y))
}

# corner_ink SHOT: the pixels of the corner that differ from the empty corner.
corner_ink() {
  python3 "$regions" diff "$work/empty.png" "$1" "$corner_x" "$corner_y" "$corner_w" "$corner_h" ||
    fail "cannot compare $1 with the empty corner"
}
# corner_lines SHOT: the bands of ink in the corner, "TOP BOTTOM COUNT" a line.
corner_lines() {
  python3 "$regions" lines "$work/empty.png" "$1" "$corner_x" "$corner_y" "$corner_w" "$corner_h" ||
    fail "cannot compare $1 with the empty corner"
}
# differing_in A B TOP BOTTOM: the pixels that differ between the pictures in rows
# TOP to BOTTOM of the corner.
differing_in() {
  python3 "$regions" diff "$1" "$2" "$corner_x" $((corner_y + $3)) "$corner_w" $(($4 - $3 + 1)) ||
    fail "cannot compare $1 with $2"
}

# keep NAME: the last card's screenshot (look's card.png) kept as NAME.png.
keep() {
  cp "$dir/card.png" "$work/$1.png"
}

# The corner is painted after the card: a card's corner counts once two
# screenshots in a row agree there.
corner_settled() {
  cp "$dir/card.png" "$work/previous.png"
  look hiragana
  [ "$(differing_in "$work/previous.png" "$dir/card.png" 0 $((corner_h - 1)))" -eq 0 ]
}
# card WHAT: Enter draws a new card (both faces at once), its corner settled;
# sets row, lines (the corner's bands) and kept as WHAT.png.
card() {
  draw_card "$1" hiragana
  poll 5 corner_settled || fail "$1: the corner keeps changing"
  keep "$1"
  lines=$(corner_lines "$work/$1.png")
}
line_count() {
  [ -z "$lines" ] && echo 0 || wc -l <<<"$lines"
}

# 1. Every addition off: the corner is empty (one colour, the window's) on the
#    first card, painted with it, and stays so on the next cards; that picture
#    is the empty corner the others are compared with.
start_siloma plain $'[Main]\r\nSelected=0\r\nShow=2\r\n'
corner
xdotool windowfocus --sync "$window"
draw_card "off 1" hiragana
poll 5 corner_settled || fail "off, card 1: the corner keeps changing"
cp "$dir/card.png" "$work/empty.png"
[ "$(python3 "$regions" colours "$work/empty.png" "$corner_x" "$corner_y" "$corner_w" "$corner_h")" -eq 1 ] ||
  fail "off, card 1: the corner is not empty with every addition off"
for n in 2 3; do
  card "off $n"
  [ "$(corner_ink "$work/off $n.png")" -eq 0 ] || fail "off, card $n: ink in the corner with every addition off"
done

# 2. "Повторять ошибки" (the context menu's second item): one line of ink; another
#    on the next card; the same while a card is marked "не знал".
context_menu Menu Down Down Return
xdotool windowfocus --sync "$window"
card "on 1"
[ "$(line_count)" -eq 1 ] || fail "on, card 1: the corner shows $(line_count) lines, not \"Круг: n из 71\": $lines"
missed=$row
xdotool key BackSpace
poll 10 verdict_shown hiragana || fail "on, card 1: Backspace gave no verdict in red (red $red)"
poll 5 corner_settled || fail "on, card 1 marked: the corner keeps changing"
[ "$(differing_in "$work/on 1.png" "$dir/card.png" 0 $((corner_h - 1)))" -eq 0 ] ||
  fail "on, card 1: the corner changed when the card was marked \"не знал\""
for n in 2 3 4 5; do
  previous="on $((n - 1))"
  card "on $n"
  [ "$row" -ne "$missed" ] || fail "on, card $n: the missed card came back before four others"
  [ "$(line_count)" -eq 1 ] || fail "on, card $n: the corner shows $(line_count) lines, not one: $lines"
  [ "$(differing_in "$work/$previous.png" "$work/on $n.png" 0 $((corner_h - 1)))" -gt 0 ] ||
    fail "on, card $n: the corner is the same as on the card before"
done
card "on 6"
[ "$row" -eq "$missed" ] || fail "on, card 6 is row $row, not the missed row $missed"
[ "$(line_count)" -eq 2 ] || fail "on, card 6, a repeat: the corner shows $(line_count) lines, not two: $lines"

# 3. Turned off again: the corner is empty.
context_menu Menu Down Down Return
corner_empty() {
  look hiragana
  [ "$(corner_ink "$dir/card.png")" -eq 0 ]
}
poll 5 corner_empty || fail "off again: ink in the corner after \"Повторять ошибки\" was turned off"
card "off again"
[ "$(corner_ink "$work/off again.png")" -eq 0 ] || fail "off again: ink in the corner on the next card"
xdotool key Escape
expect_exit_0 "first run"

# 4. The rows あ and か: "Ряды: あ か" over "Круг: n из 10". The first line is the
#    same on every card; the second differs on each card of a pass, and is the
#    same at the same place of the next pass.
start_siloma rows $'[Main]\r\nSelected=0\r\nShow=2\r\n[Practice]\r\nMissedAgain=1\r\nRows=3\r\n'
rows_seen="" last_row=-1
for n in 1 2 3 4 5 6 7 8 9 10; do
  card "rows $n"
  [ "$(line_count)" -eq 2 ] || fail "rows, card $n: the corner shows $(line_count) lines, not two: $lines"
  read -r top1 bottom1 _ < <(sed -n 1p <<<"$lines")
  read -r top2 bottom2 _ < <(sed -n 2p <<<"$lines")
  if [ "$n" -eq 1 ]; then
    first_top=$top1 first_bottom=$bottom1
  else
    [ "$top1/$bottom1" = "$first_top/$first_bottom" ] &&
      [ "$(differing_in "$work/rows 1.png" "$work/rows $n.png" "$top1" "$bottom1")" -eq 0 ] ||
      fail "rows, card $n: the first line (\"Ряды: あ か\") is not the first card's"
  fi
  for ((k = 1; k < n; k++)); do
    [ "$(differing_in "$work/rows $k.png" "$work/rows $n.png" "$top2" "$bottom2")" -gt 0 ] ||
      fail "rows, card $n: the second line (\"Круг\") is the same as on card $k"
  done
done
[ "$(printf '%s\n' $rows_seen | sort -n | xargs)" = "0 1 2 3 4 5 6 7 8 9" ] ||
  fail "rows: the ten cards were rows $rows_seen, not a pass of あ and か"
# The next pass may begin with the card on screen: its first card is known by
# the corner changing, as the place in the pass goes back to 1.
xdotool key Return
corner_changed() {
  corner_settled && [ "$(differing_in "$work/rows 10.png" "$dir/card.png" 0 $((corner_h - 1)))" -gt 0 ]
}
poll 10 corner_changed || fail "rows, card 11: the corner did not change after Enter"
keep "rows 11"
[ "$(differing_in "$work/rows 1.png" "$work/rows 11.png" 0 $((corner_h - 1)))" -eq 0 ] ||
  fail "rows, card 11: the corner differs from the first card's, at the same place of the pass"
xdotool key Escape
expect_exit_0 "rows run"

# 5. "Оба", the reading first, the row か: under "Ряды: か" and "Круг: n из 10",
#    while the reading waits for its kana, a third line ("Вспомните: хирагана"
#    or "катакана"), the same on every card of one syllabary and another for the
#    other; gone once the glyph shows.
start_siloma recall $'[Main]\r\nSelected=2\r\nShow=1\r\n[Practice]\r\nMissedAgain=1\r\nRows=2\r\n'
# A reading without a glyph of either syllabary.
reading_alone() {
  look katakana
  [ "$row" -lt 0 ] || return 1
  look hiragana
  [ "$row" -lt 0 ] && [ "$ink" -gt 20 ]
}
# A glyph of either syllabary; sets row and syllabary.
glyph_of_either() {
  look hiragana
  syllabary=hiragana
  [ "$row" -ge 0 ] && return 0
  look katakana
  syllabary=katakana
  [ "$row" -ge 0 ]
}
declare -A recall_shot=()
for n in 1 2 3 4 5 6 7 8 9 10; do
  xdotool key Return
  poll 10 reading_alone || fail "recall, card $n: no reading alone after Enter (ink $ink)"
  poll 5 corner_settled || fail "recall, card $n: the corner keeps changing"
  keep "recall $n"
  lines=$(corner_lines "$work/recall $n.png")
  [ "$(line_count)" -eq 3 ] || fail "recall, card $n: the corner shows $(line_count) lines, not three: $lines"
  read -r top2 bottom2 _ < <(sed -n 3p <<<"$lines")
  xdotool key Return
  poll 10 glyph_of_either || fail "recall, card $n: no glyph after the second Enter"
  poll 5 corner_settled || fail "recall, card $n: the corner keeps changing with the glyph"
  keep "glyph $n"
  lines=$(corner_lines "$work/glyph $n.png")
  [ "$(line_count)" -eq 2 ] || fail "recall, card $n: with the glyph, the corner shows $(line_count) lines, not two: $lines"
  other=hiragana
  [ "$syllabary" = katakana ] || other=katakana
  if [ -n "${recall_shot[$syllabary]:-}" ]; then
    [ "$(differing_in "${recall_shot[$syllabary]}" "$work/recall $n.png" "$top2" "$bottom2")" -eq 0 ] ||
      fail "recall, card $n ($syllabary): \"Вспомните\" is not as on the other cards of $syllabary"
  else
    recall_shot[$syllabary]="$work/recall $n.png"
  fi
  if [ -n "${recall_shot[$other]:-}" ]; then
    [ "$(differing_in "${recall_shot[$other]}" "$work/recall $n.png" "$top2" "$bottom2")" -gt 0 ] ||
      fail "recall, card $n ($syllabary): \"Вспомните\" is the same as on a card of $other"
  fi
done
[ -n "${recall_shot[hiragana]:-}" ] && [ -n "${recall_shot[katakana]:-}" ] ||
  fail "recall: ten cards of a pass of both syllabaries' か row were not of both"
xdotool key Escape
expect_exit_0 "recall run"

echo "PASS"

#!/usr/bin/env bash
# Typed answers in the Russian reader's own spellings, in siloma.exe under Wine
# at 120 dpi under openbox, typed with the Russian layout: with "Вводить ответ" on
# and the rows さ, た, ざ and は of "Хирагана", a whole pass of twenty cards, each
# answered with its other spelling where it has one (し "ши", ち "чи", て "те", じ
# "джи", せ "се", ざ "за", ず "зу", ぜ "зе", ぞ "зо") and with its reading
# otherwise, is judged right every time (the reading box in green); the particle
# readings "ва" for は and "э" for へ are right too. In "Катакана" the same
# readings for ハ and ヘ are wrong (red), while シ "ши" and ヘ "хе" stay right.
# Usage: spellings.sh BUNDLE X11PROBE PROFILE_PROBE WINE_PREFIX WINE WINESERVER SOURCE_DIR WINDOW_PROBE
set -euo pipefail
bundle=$1 probe=$2 profile_probe=$3 template=$4 wine=$5 wineserver=$6 source_dir=$7 window_probe=$8
extra_tools=setxkbmap
source "$(dirname "$0")/winelib.sh"
source "$(dirname "$0")/learner.sh"
# The Russian layout beside the Latin one, as in practice.sh: xdotool types the
# Cyrillic letters through its keys.
setxkbmap -layout us,ru || fail "setxkbmap cannot set the layouts"

# The rows of さ, た, ざ and は (their hiragana's places in the glyph sheet) and
# what is typed for each: a Russian reader's spelling, or the particle reading.
declare -A typed=([11]=ши [13]=се [16]=чи [18]=те [25]=ва [28]=э [51]=за [52]=джи [53]=зу [54]=зе [55]=зо)
# first_reading ROW: the first of the readings of ROW.
first_reading() {
  echo "${readings[$1]%%/*}"
}

# glyph_shown SHEET: a glyph of SHEET, no verdict yet.
glyph_shown() {
  look "$1"
  [ "$row" -ge 0 ] && [ $((red + green)) -eq 0 ]
}
# right_or_wrong SHEET VERDICT: the reading box shows VERDICT in its colour.
right_or_wrong() {
  look "$1"
  case $2 in
    right) [ "$green" -gt 20 ] && [ "$red" -eq 0 ] ;;
    wrong) [ "$red" -gt 20 ] && [ "$green" -eq 0 ] ;;
  esac
}
# type_answer WHAT SHEET TEXT VERDICT: TEXT typed and Enter give VERDICT.
type_answer() {
  xdotool type --delay 60 "$3"
  xdotool key Return
  poll 10 right_or_wrong "$2" "$4" || fail "$1: typed '$3' for row $row, no $4 verdict (red $red, green $green)"
}
# next_glyph WHAT SHEET: Enter draws a card; sets row to its glyph's.
next_glyph() {
  xdotool key Return
  poll 10 glyph_shown "$2" || fail "$1: no new $2 glyph after Enter (row $row, red $red, green $green)"
}

# 1. "Хирагана", glyph first, typed answers on, the four rows: a pass of twenty
#    cards, each once, every spelling right.
rows=$(((1 << 2) | (1 << 3) | (1 << 5) | (1 << 11)))
start_siloma hiragana $'[Main]\r\nSelected=0\r\nShow=0\r\n[Practice]\r\nTypedAnswers=1\r\nRows='"$rows"$'\r\n'
seen=""
for n in $(seq 20); do
  next_glyph "hiragana, card $n" hiragana
  seen+=" $row"
  text=${typed[$row]:-$(first_reading "$row")}
  type_answer "hiragana, card $n" hiragana "$text" right
done
[ "$(printf '%s\n' $seen | sort -n | xargs)" = "10 11 12 13 14 15 16 17 18 19 25 26 27 28 29 51 52 53 54 55" ] ||
  fail "hiragana: a pass drew rows$seen, not each of さ, た, は and ざ once"
xdotool key Escape
expect_exit_0 "hiragana run"

# 2. "Катакана", the rows さ and は, two passes: in the first, ハ typed "ва" and ヘ
#    typed "э" are wrong, シ typed "ши" right; in the second, ハ "ха" and ヘ "хе"
#    are right.
rows=$(((1 << 2) | (1 << 5)))
start_siloma katakana $'[Main]\r\nSelected=1\r\nShow=0\r\n[Practice]\r\nTypedAnswers=1\r\nRows='"$rows"$'\r\n'
declare -A times=()
seen=""
for n in $(seq 20); do
  next_glyph "katakana, card $n" katakana
  seen+=" $row"
  times[$row]=$((${times[$row]:-0} + 1))
  case $row/${times[$row]} in
    25/1) type_answer "katakana, card $n, ハ" katakana ва wrong ;;
    28/1) type_answer "katakana, card $n, ヘ" katakana э wrong ;;
    28/2) type_answer "katakana, card $n, ヘ" katakana хе right ;;
    11/*) type_answer "katakana, card $n, シ" katakana ши right ;;
    *) type_answer "katakana, card $n" katakana "$(first_reading "$row")" right ;;
  esac
done
[ "$(printf '%s\n' $seen | sort -n | xargs)" = "10 10 11 11 12 12 13 13 14 14 25 25 26 26 27 27 28 28 29 29" ] ||
  fail "katakana: two passes drew rows$seen, not each of さ and は twice"
xdotool key Escape
expect_exit_0 "katakana run"

echo "PASS"

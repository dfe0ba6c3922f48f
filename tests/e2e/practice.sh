#!/usr/bin/env bash
# The learner's additions on a real desktop (openbox, Xft.dpi 120), as a new
# user tries them: typed answers and missed cards again turned on from the
# context menu (the Menu key, the right button), a pass of "Хирагана" drilled
# with mistakes typed in Cyrillic and with the Latin layout on ("rf" for "ка"),
# the missed cards coming back four cards later, and after a restart the
# choices as they were left. Cards are told apart by their glyphs (compared
# with the hiragana sheet), verdicts by the colour of the reading box.
# Usage: practice.sh SILOMA X11PROBE SOURCE_DIR. Exit 77 (skipped) without the tools.
set -euo pipefail
siloma=$1 probe=$2 source_dir=$3
extra_tools="xrdb openbox setxkbmap"
source "$(dirname "$0")/lib.sh"
export LC_ALL=C.UTF-8 # ${#text} counts letters, not bytes
sheet=$source_dir/assets/hiragana.pbm

start_window_manager openbox --sm-disable
set_xft_dpi 120
# Two layouts, as a Russian reader's keyboard has them: xdotool types Cyrillic
# through the second one's keys, not through keys it remaps on the fly.
setxkbmap -layout us,ru || fail "setxkbmap cannot set the layouts"

# The readings of the 71 rows, in the order of the glyph sheets.
readings=(а и у э о ка ки ку кэ ко са щи/си су сэ со та ти цу тэ то на ни ну нэ но
  ха/ва хи фу хэ/э хо ма ми му мэ мо я ю ё ра ри ру рэ ро ва н о га ги гу гэ го
  дза дзи дзу дзэ дзо да ди/дзи дзу дэ до ба би бу бэ бо па пи пу пэ по)
# The Latin keys of the ЙЦУКЕН letters that the readings use.
declare -A latin_key=([а]=f [б]=, [в]=d [г]=u [д]=l [ё]=\` [з]=p [и]=b [к]=r [м]=v [н]=y [о]=j [п]=g [р]=h
  [с]=c [т]=n [у]=e [ф]=a [х]=[ [ц]=w [щ]=o [э]=\' [ю]=. [я]=z)

# first_reading ROW: the reading of ROW, its first alternative.
first_reading() {
  echo "${readings[$1]%%/*}"
}

# on_latin_layout TEXT: the keys that type TEXT with the Latin layout on.
on_latin_layout() {
  local text=$1 keys="" i
  for ((i = 0; i < ${#text}; i++)); do
    keys+=${latin_key[${text:i:1}]}
  done
  echo "$keys"
}

# look: a screenshot of the main window; sets row (the hiragana row whose glyph
# fills the glyph area exactly, or -1), and red and green (the tinted pixels of
# the reading box: a verdict).
look() {
  local left top cell same total
  read -r left top < <(main_point 236 8)
  "$probe" shot "$window" "$dir/card.png" || fail "no screenshot"
  read -r _ cell _ same _ total < <("$probe" glyph "$dir/card.png" "$left" "$top" 80 "$sheet")
  if [ "$same" -eq "$total" ]; then row=$cell; else row=-1; fi
  read -r left top < <(main_point 326 20)
  read -r _ red _ green < <("$probe" tint "$dir/card.png" "$left" "$top" 150 56)
}

new_glyph_shown() {
  look
  [ "$row" -ge 0 ] && [ $((red + green)) -eq 0 ]
}

# next_card WHAT: Enter draws a new card; sets row to its glyph's.
next_card() {
  xdotool key Return
  poll 5 new_glyph_shown || fail "$1: no new glyph after Enter (row $row, red $red, green $green)"
}

verdict_shown() {
  look
  case $1 in
    right) [ "$green" -gt 20 ] && [ "$red" -eq 0 ] ;;
    wrong) [ "$red" -gt 20 ] && [ "$green" -eq 0 ] ;;
  esac
}

# answer WHAT TEXT VERDICT: types TEXT into the reading box, Enter; the box shows
# the verdict ("right" in green, "wrong" in red).
answer() {
  xdotool type --delay 60 "$2"
  xdotool key Return
  poll 5 verdict_shown "$3" || fail "$1: typed '$2' for row $row, no $3 verdict (red $red, green $green)"
}

# card_then WHAT ROW HOW: the next card is ROW (any when empty) and is answered
# HOW: "right" in Cyrillic, "latin" right with the Latin layout, or "wrong:TEXT".
card_then() {
  next_card "$1"
  [ -z "$2" ] || [ "$row" -eq "$2" ] || fail "$1: row $row came, not row $2"
  case $3 in
    right) answer "$1" "$(first_reading "$row")" right ;;
    latin) answer "$1" "$(on_latin_layout "$(first_reading "$row")")" right ;;
    wrong:*) answer "$1" "${3#wrong:}" wrong ;;
  esac
}

# 1. Off, as on a first start of "Хирагана": the reading box takes no typing;
#    the Menu key opens the context menu, whose first item turns typed answers
#    on; the right button opens it again for "Повторять ошибки".
start_siloma learner $'[Main]\nSelected=0\n'
next_card "before the additions"
xdotool type --delay 60 "ка"
xdotool key Return
poll 5 verdict_shown right && fail "before the additions: typing gave a verdict"
xdotool key Menu
sleep 0.5
xdotool key Down Return
read -r x y < <(main_point 600 270)
xdotool mousemove --window "$window" "$x" "$y" click 3
sleep 0.5
xdotool key Down Down Return
park_pointer
xdotool windowfocus --sync "$window"

# 2. A pass with mistakes: card 1 wrong in Cyrillic, card 4 wrong on the Latin
#    layout; each comes back after four other cards, and is answered right.
card_then "card 1" "" "wrong:кс"
missed_first=$row
card_then "card 2" "" latin
card_then "card 3" "" right
next_card "card 4"
missed_second=$row
wrong=rf
[ "$(first_reading "$row")" = ка ] && wrong=rb
answer "card 4" "$wrong" wrong
card_then "card 5" "" right
card_then "card 6, the first mistake again" "$missed_first" right
card_then "card 7" "" latin
card_then "card 8" "" right
card_then "card 9, the second mistake again" "$missed_second" latin
card_then "card 10" "" right
[ "$row" -ne "$missed_first" ] && [ "$row" -ne "$missed_second" ] || fail "a card answered right came back"
xdotool key Escape
expect_exit_0 "first run"
settings_line "first run" '\[Practice\]'
settings_line "first run" 'TypedAnswers=1'
settings_line "first run" 'MissedAgain=1'
settings_line "first run" 'Selected=0'

# 3. Started again: both additions are on as they were left. Shift+F10 opens the
#    menu, Esc closes it with nothing changed.
start_siloma learner
xdotool key shift+F10
sleep 0.5
xdotool key Escape
card_then "again, card 1" "" "wrong:ъ"
missed_first=$row
for n in 2 3 4 5; do
  card_then "again, card $n" "" right
done
card_then "again, card 6, the mistake again" "$missed_first" right
xdotool key Escape
expect_exit_0 "second run"
settings_line "second run" 'TypedAnswers=1'
settings_line "second run" 'MissedAgain=1'

echo "PASS"

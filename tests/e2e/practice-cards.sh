# Shared by the tests that drill the learner's additions in the real program (on
# Linux, tests/e2e/practice.sh; under Wine, tests/windows/program/practice.sh):
# sourced after lib.sh, with $probe, $window and $dir set by start_siloma. Cards
# are told apart by their glyphs (compared with the hiragana sheet), verdicts by
# the colour of the reading box: green for right, red for wrong or "не знал".
# $source_dir is the source tree.

sheet=$source_dir/assets/hiragana.pbm

# The readings of the 71 rows, in the order of the glyph sheets.
readings=(а и у э о ка ки ку кэ ко са щи/си су сэ со та ти цу тэ то на ни ну нэ но
  ха/ва хи фу хэ/э хо ма ми му мэ мо я ю ё ра ри ру рэ ро ва н о га ги гу гэ го
  дза дзи дзу дзэ дзо да ди/дзи дзу дэ до ба би бу бэ бо па пи пу пэ по)
# The hiragana of the 71 rows, in the same order.
hiragana=(あ い う え お か き く け こ さ し す せ そ た ち つ て と な に ぬ ね の は ひ ふ へ ほ
  ま み む め も や ゆ よ ら り る れ ろ わ ん を が ぎ ぐ げ ご ざ じ ず ぜ ぞ だ ぢ づ で ど
  ば び ぶ べ ぼ ぱ ぴ ぷ ぺ ぽ)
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

# look: look_at_card (lib.sh) with the hiragana sheet.
look() {
  look_at_card "$sheet"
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
# the verdict ("right" in green, "wrong" in red). Each answer is added to
# answered as the log must hold it: "KANA RIGHT TYPED" (answers.sh).
answered=()
answer() {
  xdotool type --delay 60 "$2"
  xdotool key Return
  poll 5 verdict_shown "$3" || fail "$1: typed '$2' for row $row, no $3 verdict (red $red, green $green)"
  answered+=("${hiragana[$row]} $([ "$3" = right ] && echo 1 || echo 0) $2")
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

# answer_cards WHAT COUNT EVERY: COUNT new cards, the second and every EVERY-th
# after it answered wrong ("кс"), the others right.
answer_cards() {
  local n
  for n in $(seq "$2"); do
    if [ $((n % $3)) -eq $((2 % $3)) ]; then
      card_then "$1, card $n" "" "wrong:кс"
    else
      card_then "$1, card $n" "" right
    fi
  done
}

# first_answer_told WHAT TEXT: a new card answered right, the first judged answer
# of the run; the notice TEXT comes over the verdict, which shows once it is
# closed (expect_notice WHAT TEXT, the test's own: it reads the box as its
# desktop lets it).
first_answer_told() {
  local reading
  next_card "$1"
  reading=$(first_reading "$row")
  xdotool type --delay 60 "$reading"
  xdotool key Return
  expect_notice "$1" "$2"
  poll 5 verdict_shown right || fail "$1: typed '$reading' for row $row, no right verdict (red $red, green $green)"
  answered+=("${hiragana[$row]} 1 $reading")
}

# wrong_on_latin_layout ROW: a wrong answer to ROW typed with the Latin layout
# on: "rf" ("ка" on ЙЦУКЕН), or "rb" ("ки") for ка itself.
wrong_on_latin_layout() {
  if [ "$(first_reading "$1")" = ка ]; then echo rb; else echo rf; fi
}

# five_cards_two_mistakes: five new cards with typed answers: card 1 wrong in
# Cyrillic ("кс"), card 2 right on the Latin layout, card 3 right, card 4 wrong
# on the Latin layout, card 5 right; sets missed_first and missed_second to the
# rows of cards 1 and 4.
five_cards_two_mistakes() {
  card_then "card 1" "" "wrong:кс"
  missed_first=$row
  card_then "card 2" "" latin
  card_then "card 3" "" right
  next_card "card 4"
  missed_second=$row
  answer "card 4" "$(wrong_on_latin_layout "$row")" wrong
  card_then "card 5" "" right
}

# one_mistake_back: card 1 wrong ("ъ"), four right, and card 6 is card 1 again,
# answered right.
one_mistake_back() {
  local missed n
  card_then "again, card 1" "" "wrong:ъ"
  missed=$row
  for n in 2 3 4 5; do
    card_then "again, card $n" "" right
  done
  card_then "again, card 6, the mistake again" "$missed" right
}

# practice_pictures PREFIX: for the screenshots (README.md, docs/testing.md and
# docs/windows.md), with typed answers on and the pointer parked: the main
# window with its frame showing the context menu (PREFIX-menu.png), opened by
# the right button in its empty top left corner, a right verdict
# (PREFIX-right.png) and a wrong one (PREFIX-wrong.png).
practice_pictures() {
  local x y
  "$probe" screen "$window" "$dir/before-menu.png" || fail "no screenshot"
  read -r x y < <(main_point 12 12)
  xdotool mousemove --window "$window" "$x" "$y" click 3
  menu_painted() {
    "$probe" screen "$window" "$dir/menu.png" && ! cmp -s "$dir/before-menu.png" "$dir/menu.png"
  }
  poll 5 menu_painted || fail "the right button opened no menu"
  settle "$window" "$1-menu.png" screen
  xdotool key Escape
  park_pointer
  card_then "right verdict" "" right
  settle "$window" "$1-right.png"
  card_then "wrong verdict" "" "wrong:кс"
  settle "$window" "$1-wrong.png"
}

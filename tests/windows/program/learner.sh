# Shared by the tests of the learner's additions in siloma.exe under Wine:
# sourced after winelib.sh, with $window_probe set (WindowProbe.c). Cards are told
# apart by their glyphs (compared with the glyph sheets), a verdict by the red of
# the reading box, the texts of "Итоги" by copying them through the clipboard,
# the log of answers by reading it back (answers.sh).
source "$(dirname "${BASH_SOURCE[0]}")/../../e2e/answers.sh"

# The hiragana and the readings of the 71 rows; each katakana sits 0x60 above
# its hiragana.
hiragana=(あ い う え お か き く け こ さ し す せ そ た ち つ て と な に ぬ ね の は ひ ふ へ ほ
  ま み む め も や ゆ よ ら り る れ ろ わ ん を が ぎ ぐ げ ご ざ じ ず ぜ ぞ だ ぢ づ で ど
  ば び ぶ べ ぼ ぱ ぴ ぷ ぺ ぽ)
readings=(а и у э о ка ки ку кэ ко са щи/си су сэ со та ти цу тэ то на ни ну нэ но
  ха/ва хи фу хэ/э хо ма ми му мэ мо я ю ё ра ри ру рэ ро ва н о га ги гу гэ го
  дза дзи дзу дзэ дзо да ди/дзи дзу дэ до ба би бу бэ бо па пи пу пэ по)
kana_of() { echo "${hiragana[$1]}"; }
katakana_of() {
  local code
  printf -v code '%08x' $(($(printf '%d' "'${hiragana[$1]}") + 0x60))
  printf "\\U$code\n"
}
reading_of() { echo "${readings[$1]}"; }

# choose_first_two_rows DIALOG: in the rows dialog, whose first box (あ) has the
# focus, every box from さ on is left out with Tab and Space; Enter is OK.
choose_first_two_rows() {
  local n
  xdotool windowfocus --sync "$1" key Tab
  for n in $(seq 13); do
    xdotool key Tab space
  done
  xdotool key Return
  wait_hidden "$1" "rows dialog"
}

# look SHEET: look_at_card (lib.sh) with the glyph sheet SHEET.
look() {
  look_at_card "$source_dir/assets/$1.pbm"
}

# A new card: a glyph of the sheet, another than the last, and no verdict.
new_card_shown() {
  look "$1"
  [ "$row" -ge 0 ] && [ "$row" -ne "$2" ] && [ "$red" -eq 0 ]
}

# draw_card WHAT SHEET: Enter draws a new card (both faces at once); sets row to
# its glyph's and adds it to rows_seen.
rows_seen=""
last_row=-1
draw_card() {
  xdotool key Return
  poll 10 new_card_shown "$2" "$last_row" || fail "$1: no new $2 glyph after Enter (row $row, red $red)"
  last_row=$row
  rows_seen="$rows_seen $row"
}

verdict_shown() {
  look "$1"
  [ "$red" -gt 20 ]
}

# not_known WHAT [SHEET]: Backspace ("Не знал") marks the card on screen missed.
not_known() {
  xdotool key BackSpace
  poll 10 verdict_shown "${2:-hiragana}" || fail "$1: Backspace gave no verdict in red (red $red)"
}

# copied KEYS...: what the clipboard holds after KEYS, with Windows' line ends
# taken off (empty when they copied nothing).
copied() {
  local text
  printf 'nothing' | xclip -selection clipboard -i
  xdotool key "$@"
  for _ in $(seq 30); do
    sleep 0.2
    text=$(timeout 3 xclip -selection clipboard -o 2>/dev/null | tr -d '\r') || continue
    [ -n "$text" ] && [ "$text" != nothing ] && { printf '%s' "$text"; return 0; }
  done
}

# expect_tally WHAT WINDOW TEXT: the pass's count at the top of "Итоги", selected
# with a triple click and copied, reads TEXT.
expect_tally() {
  local text
  xdotool windowfocus --sync "$2"
  xdotool mousemove --window "$2" 40 16 click --repeat 3 --delay 80 1
  park_pointer
  text=$(copied ctrl+c)
  [ "$text" = "$3" ] || fail "$1: \"Итоги\" counts '$text', not '$3'"
}

# expect_most_missed WHAT WINDOW LINE...: the list of the weakest kana holds the
# LINEs, in order, each followed by the day of the last miss (and the typical
# time of an answer, which the test cannot know), and no more.
expect_most_missed() {
  local what=$1 totals=$2 width height text line today
  shift 2
  today=$(date +%d.%m.%Y)
  read -r width height < <(client_size "$totals" | tr x ' ')
  # A click in the list (at the window's top right) below its entries gives it
  # the focus; Home makes the first entry current, and Ctrl+C copies the current
  # entry.
  xdotool windowfocus --sync "$totals"
  xdotool mousemove --window "$totals" $((width - 60)) $((height * 3 / 8)) click 1
  park_pointer
  text=$(copied Home ctrl+c)
  for line in "$@"; do
    [ "${text%%, обычно *}" = "$line, последняя $today" ] ||
      fail "$what: the weakest list holds '$text', not '$line, последняя $today'"
    text=$(copied Down ctrl+c)
  done
  [ "${text%%, обычно *}" = "${line}, последняя $today" ] || fail "$what: the weakest list holds more: '$text'"
}

# expect_answers WHAT "RIGHT MISSED" "KANA MISSED"...: .\siloma-history.sqlite
# of the last run, written by siloma.exe and read here with python3's sqlite3
# (answers.sh), is whole and holds RIGHT answers right and MISSED missed; each
# KANA was missed MISSED times, and no other kana was.
expect_answers() {
  local what=$1 want=$2 file="$dir/siloma-history.sqlite" rows sums misses
  shift 2
  [ -f "$file" ] || fail "$what: no siloma-history.sqlite in the current folder: $(ls -A "$dir" | tr '\n' ' ')"
  rows=$(read_log "$file") || fail "$what: the log cannot be read (python3 said why above)"
  [ "$(tail -n1 <<<"$rows")" = "integrity: ok" ] || fail "$what: the log is not whole: $rows"
  rows=$(sed '$d' <<<"$rows")
  sums=$(awk 'NF {r += $2 == 1; m += $2 == 0} END {print r + 0, m + 0}' <<<"$rows")
  [ "$sums" = "$want" ] || fail "$what: the log counts $sums (right, missed), not $want: $rows"
  misses=$(awk '$2 == 0 {n[$1]++} END {for (k in n) print k, n[k]}' <<<"$rows" | sort)
  [ "$misses" = "$(printf '%s\n' "$@" | sort)" ] || fail "$what: the log counts the misses $(echo $misses), not $*: $rows"
}

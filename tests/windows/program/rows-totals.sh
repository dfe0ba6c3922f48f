#!/usr/bin/env bash
# The learner's rows and "Итоги" in siloma.exe under Wine at 120 dpi under
# openbox, as a new user meets them: "Повторять ошибки" and the rows (only あ and
# か) chosen through the context menu, a drill of "Хирагана" marked "не знал" twice,
# the first miss coming back four cards later; "Итоги" shows the pass (shown,
# right, missed, copied from its text) and the misses, most missed first (copied
# from its list); "Выход" writes .\siloma.ini ([Practice] Rows and MissedAgain,
# read back through GetPrivateProfileStringA), and the log of answers,
# .\siloma-history.sqlite, is beside it, in the current folder, not the
# program's. Only judged answers are in the log: going on by Enter without
# "Оценивать себя" judges nothing. Started again, a whole pass holds
# exactly the ten kana of the two rows, and "Итоги" shows the same misses; its
# "Сбросить" asks with Qt's buttons in Russian ("Да", "Нет"), and "Нет" keeps them.
# Usage: rows-totals.sh BUNDLE X11PROBE PROFILE_PROBE WINE_PREFIX WINE WINESERVER SOURCE_DIR WINDOW_PROBE
set -euo pipefail
bundle=$1 probe=$2 profile_probe=$3 template=$4 wine=$5 wineserver=$6 source_dir=$7 window_probe=$8
extra_tools=xclip
# A screen as large as a learner's at 120 dpi: "Итоги" is wider than 1024 pixels there.
xvfb_screen=1920x1200x24
source "$(dirname "$0")/winelib.sh"
source "$(dirname "$0")/learner.sh"

# expect_totals WHAT TALLY: "Итоги" is shown with the pass's count TALLY and the
# two missed kana of the first run, $first twice and $third once, of as many
# answers (the cards gone on from are no answers); Esc closes it.
expect_totals() {
  local totals
  totals=$(wait_window "Итоги") || fail "$1: no window Итоги"
  expect_tally "$1" "$totals" "$2"
  expect_most_missed "$1" "$totals" "$(kana_of "$first") $(reading_of "$first"): 2 ошибки из 2" \
    "$(kana_of "$third") $(reading_of "$third"): 1 ошибка из 1"
  xdotool windowfocus --sync "$totals" key Escape
  wait_hidden "$totals" "Итоги"
}

# 1. A first run of "Хирагана", both faces at once: "Повторять ошибки" (the
#    context menu's second item) and the rows あ and か (its last but one item,
#    "Ряды…": the boxes from さ on left out, OK). The menu is opened by the Menu
#    key: opened by the right button, it takes the pointer's later moves (off it,
#    where the test parks the pointer) as a choice of no item, at a time that
#    the keys pressed in it cannot know. practice.sh opens it by the right button.
start_siloma learner $'[Main]\r\nSelected=0\r\nShow=2\r\n'
context_menu Menu Down Down Return
context_menu Menu Up Up Return
rows=$(wait_window "Ряды для тренировки") || fail "no rows dialog from the context menu"
choose_first_two_rows "$rows"
xdotool windowfocus --sync "$window"

# 2. Six cards, all of あ's and か's rows: 1 missed, 2 known, 3 missed, 4 and 5
#    known, 6 the first miss again (four other cards later), missed again.
draw_card "card 1" hiragana
first=$row
not_known "card 1"
for n in 2 3 4 5; do
  draw_card "card $n" hiragana
  [ "$row" -ne "$first" ] || fail "card $n: the missed card came back before four others"
  if [ "$n" -eq 3 ]; then
    third=$row
    not_known "card 3"
  fi
done
draw_card "card 6, the first miss again" hiragana
[ "$row" -eq "$first" ] || fail "card 6 is row $row, not the missed row $first"
not_known "card 6"
for r in $rows_seen; do
  [ "$r" -le 9 ] || fail "row $r was drawn, which is not of あ or か: $rows_seen"
done

# 3. "Итоги" (the menu's last item): the pass, and the misses most missed first.
context_menu Menu Up Return
expect_totals "first run" 'Эта тренировка: 6 карточек, 0 верно, 3 ошибки'

# 4. "Выход": both files in the current folder, none beside siloma.exe. The log
#    holds the three misses and nothing of the three cards gone on from.
xdotool windowfocus --sync "$window" key Escape
expect_exit_0 "first run"
[ "$(profile_read "$(winepath_of "$dir/siloma.ini")" Practice Rows)" = 3 ] ||
  fail "first run: [Practice] Rows is not 3: $(cat "$dir/siloma.ini")"
[ "$(profile_read "$(winepath_of "$dir/siloma.ini")" Practice MissedAgain)" = 1 ] ||
  fail "first run: [Practice] MissedAgain is not 1: $(cat "$dir/siloma.ini")"
expect_answers "first run" "0 3" "$(kana_of "$first") 2" "$(kana_of "$third") 1"
[ ! -e "$bundle/siloma-history.sqlite" ] || fail "a log was written beside siloma.exe"

# 5. Started again: a whole pass is the ten kana of あ and か, each once; "Итоги"
#    shows a fresh pass, ten cards and no answer judged, and the misses of the
#    first run.
start_siloma learner
rows_seen=""
last_row=-1 # a new run starts with a white glyph area
for n in 1 2 3 4 5 6 7 8 9 10; do
  draw_card "again, card $n" hiragana
done
[ "$(printf '%s\n' $rows_seen | sort -n | xargs)" = "0 1 2 3 4 5 6 7 8 9" ] ||
  fail "again: a pass drew rows $rows_seen, not each of あ's and か's once"
xdotool key ctrl+i
expect_totals "again" 'Эта тренировка: 10 карточек, 0 верно, 0 ошибок'

# 6. "Сбросить" (the first button of "Итоги", at its bottom left) asks first, with
#    Qt's own buttons in Russian, which siloma.exe reads from translations\ beside
#    it (the question copied with Ctrl+C, as every Windows message box is); "Нет"
#    (Esc) keeps the history.
xdotool windowfocus --sync "$window" key ctrl+i
totals=$(wait_window "Итоги") || fail "reset: no window Итоги"
read -r width height < <(client_size "$totals" | tr x ' ')
xdotool windowfocus --sync "$totals"
xdotool mousemove --window "$totals" 50 $((height - 24)) click 1
park_pointer
question=$(wait_window "Итоги" "$totals") || fail "reset: \"Сбросить\" asked nothing"
xdotool windowfocus --sync "$question"
text=$(copied ctrl+c)
for words in 'Сбросить все итоги? Их нельзя будет вернуть.' '&Да' '&Нет'; do
  grep -qF -- "$words" <<<"$text" || fail "reset: the question does not say '$words': '$text'"
done
xdotool windowfocus --sync "$question" key Escape
wait_hidden "$question" "the question"
expect_most_missed "reset declined" "$totals" "$(kana_of "$first") $(reading_of "$first"): 2 ошибки из 2" \
  "$(kana_of "$third") $(reading_of "$third"): 1 ошибка из 1"
xdotool windowfocus --sync "$totals" key Escape
wait_hidden "$totals" "Итоги"
xdotool windowfocus --sync "$window" key Escape
expect_exit_0 "second run"
expect_answers "second run" "0 3" "$(kana_of "$first") 2" "$(kana_of "$third") 1"

echo "PASS"

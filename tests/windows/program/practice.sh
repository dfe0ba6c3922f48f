#!/usr/bin/env bash
# siloma.exe under Wine at 120 dpi under openbox, as a new user tries the
# learner's additions (tests/e2e/practice.sh on Linux): "Хирагана" chosen, typed
# answers and missed cards again turned on from the context menu (the Menu key,
# Shift+F10), cards answered right and wrong with the Russian layout and
# with the Latin one by mistake ("rf" for "ка"), a missed card coming back four
# cards later until it is answered right, "Выход"; .\siloma.ini read back through
# GetPrivateProfileStringA and byte for byte; started again, the choices as they
# were left (the right button opens the menu), and "Не знал" (Backspace) in
# "Одновременно" bringing the card back; after each run the log of answers,
# .\siloma-history.sqlite, holds every answer typed and each "Не знал", and
# nothing of the cards gone on from by Enter. Whether the menu is open is what
# Windows holds (window_probe.exe: a shown popup window).
# Usage: practice.sh BUNDLE X11PROBE PROFILE_PROBE WINE_PREFIX WINE WINESERVER SOURCE_DIR WINDOW_PROBE
set -euo pipefail
bundle=$1 probe=$2 profile_probe=$3 template=$4 wine=$5 wineserver=$6 source_dir=$7 window_probe=$8
extra_tools=setxkbmap
source "$(dirname "$0")/winelib.sh"
source "$(dirname "$0")/../../e2e/practice-cards.sh"
source "$(dirname "$0")/../../e2e/answers.sh"
# Two layouts, as a Russian reader's keyboard has them; xdotool types Cyrillic
# through the second one's keys, and Wine's X11 driver makes the letters of the
# group that the key event names, as a Russian keyboard on Windows does.
setxkbmap -layout us,ru || fail "setxkbmap cannot set the layouts"

# click X Y: a click on a point of the main window's design.
click() {
  local x y
  read -r x y < <(main_point "$1" "$2")
  xdotool mousemove --window "$window" "$x" "$y" click 1
  park_pointer
}

reading_unmarked() {
  look
  [ "$ink" -gt 20 ] && [ $((red + green)) -eq 0 ]
}

# ini_reads WHAT SECTION KEY VALUE: .\siloma.ini of the last run, read by Windows.
ini_reads() {
  local value
  value=$(profile_read "$(winepath_of "$dir/siloma.ini")" "$2" "$3")
  [ "$value" = "$4" ] || fail "$1: [$2] $3 reads '$value', not '$4': $(od -c "$dir/siloma.ini" | head -20)"
}

# 1. A new user: no settings file. "Хирагана" chosen; with the additions off the
#    reading box takes no typing: the second Enter shows the reading, unmarked.
#    The Menu key opens the context menu, whose first item turns typed answers on;
#    Shift+F10 opens it for the second, "Повторять ошибки". (The keys choose the
#    items where the pointer is away: an item under it would be the current one.)
start_siloma learner
click 46 164
xdotool windowfocus --sync "$window"
next_card "before the additions"
xdotool type --delay 60 "ка"
xdotool key Return
poll 5 reading_unmarked || fail "before the additions: no plain reading after Enter (ink $ink, red $red, green $green)"
context_menu Menu Down Return
context_menu shift+F10 Down Down Return

# 2. Mistakes in both layouts: card 1 wrong in Cyrillic comes back as card 6 and
#    is missed again, comes back as card 11 after four others (the second
#    mistake's repeat among them) and is answered right; card 4, wrong on the
#    Latin layout, comes back as card 9. Neither comes again.
five_cards_two_mistakes
card_then "card 6, the first mistake again" "$missed_first" "wrong:ъ"
card_then "card 7" "" latin
card_then "card 8" "" right
card_then "card 9, the second mistake again" "$missed_second" latin
card_then "card 10" "" right
[ "$row" -ne "$missed_first" ] || fail "card 10: the first mistake came back after three cards"
card_then "card 11, the first mistake a third time" "$missed_first" right
for n in 12 13 14 15 16; do
  card_then "card $n" "" right
  [ "$row" -ne "$missed_first" ] && [ "$row" -ne "$missed_second" ] || fail "card $n: a card answered right came back"
done
click 465 263
expect_exit_0 "first run"
ini_reads "first run" Practice TypedAnswers 1
ini_reads "first run" Practice MissedAgain 1
ini_reads "first run" Main Selected 0
printf '[Main]\r\nSelected=0\r\nShow=0\r\n[Practice]\r\nTypedAnswers=1\r\nMissedAgain=1\r\n' >"$work/expected.ini"
cmp -s "$work/expected.ini" "$dir/siloma.ini" || fail "first run: siloma.ini is $(od -c "$dir/siloma.ini" | head -20)"
expect_log "first run" "$dir/siloma-history.sqlite" "${answered[@]}"

# 3. Started again: both additions are on as they were left. The right button
#    opens the menu, Esc closes it with nothing changed; a mistake comes back.
start_siloma learner
context_menu button Escape
one_mistake_back
# A click on a choice (the "Хирагана" already chosen) while a card waits for
# its reading: the letters typed next still go to the reading box.
next_card "a click while typing"
click 46 164
answer "typed after the click" "$(first_reading "$row")" right

# 4. "Одновременно": no typing; Backspace ("Не знал") marks the card on screen as
#    missed, and it comes back after four cards that Enter alone counted as known.
click 237 222
xdotool windowfocus --sync "$window"
other_card_unmarked() {
  reading_unmarked && [ "$row" -ge 0 ] && [ "$row" -ne "$1" ]
}
# together_card WHAT: Enter draws a card other than the one on screen, its
# reading unmarked beside its glyph; sets row.
together_card() {
  local before=$row
  xdotool key Return
  poll 5 other_card_unmarked "$before" ||
    fail "$1: no new card with a plain reading (row $row after $before, ink $ink, red $red, green $green)"
}
together_card "together, card 1"
not_known=$row
xdotool key BackSpace
poll 5 verdict_shown wrong || fail "together: Backspace marked nothing (red $red, green $green)"
answered+=("${hiragana[$row]} 0 -")
for n in 2 3 4 5; do
  together_card "together, card $n"
  [ "$row" -ne "$not_known" ] || fail "together, card $n: the card marked \"не знал\" came back after $((n - 2))"
done
together_card "together, card 6"
[ "$row" -eq "$not_known" ] || fail "together, card 6: row $row came, not the card marked \"не знал\" ($not_known)"
xdotool key Escape
expect_exit_0 "second run"
ini_reads "second run" Practice TypedAnswers 1
ini_reads "second run" Practice MissedAgain 1
ini_reads "second run" Main Show 2
expect_log "second run, after the first" "$dir/siloma-history.sqlite" "${answered[@]}"

# 5. "Оценивать себя" alone, under "Одновременно": Backspace ("Не знал") marks
#    the card on screen missed, and the log keeps it as a self-graded miss.
start_siloma grader $'[Main]\r\nSelected=0\r\nShow=2\r\n[Practice]\r\nSelfGrading=1\r\n'
row=-1 # a new program: its first card may be the last run's last one
together_card "self-grading alone"
xdotool key BackSpace
poll 5 verdict_shown wrong || fail "self-grading alone: Backspace marked nothing (red $red, green $green)"
xdotool key Escape
expect_exit_0 "self-grading run"
ini_reads "self-grading run" Practice SelfGrading 1
expect_log "self-grading run" "$dir/siloma-history.sqlite" "${hiragana[$row]} 0 -"

echo "PASS"

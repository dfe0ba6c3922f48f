#!/usr/bin/env bash
# The learner's additions on a real desktop (openbox, Xft.dpi 120), as a new
# user tries them: typed answers and missed cards again turned on from the
# context menu (the Menu key, the right button), a pass of "Хирагана" drilled
# with mistakes typed in Cyrillic and with the Latin layout on ("rf" for "ка"),
# the missed cards coming back four cards later, and after a restart the
# choices as they were left, a click on a choice while an answer is typed, and
# self-grading alone (the cards and verdicts read as practice-cards.sh reads
# them). Every judged answer is in the log, siloma-history.sqlite, after each run:
# the typed ones with what was typed, "Не знал" as a self-graded miss.
# Usage: practice.sh SILOMA X11PROBE SOURCE_DIR. Exit 77 (skipped) without the tools.
set -euo pipefail
siloma=$1 probe=$2 source_dir=$3
extra_tools="xrdb openbox setxkbmap"
source "$(dirname "$0")/lib.sh"
export LC_ALL=C.UTF-8 # ${#text} counts letters, not bytes

start_window_manager openbox --sm-disable
set_xft_dpi 120
# Two layouts, as a Russian reader's keyboard has them: xdotool types Cyrillic
# through the second one's keys, not through keys it remaps on the fly.
setxkbmap -layout us,ru || fail "setxkbmap cannot set the layouts"

source "$(dirname "$0")/practice-cards.sh"
source "$(dirname "$0")/answers.sh"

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
five_cards_two_mistakes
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
expect_log "first run" "$dir/siloma-history.sqlite" "${answered[@]}"

# 3. Started again: both additions are on as they were left. Shift+F10 opens the
#    menu, Esc closes it with nothing changed.
start_siloma learner
xdotool key shift+F10
sleep 0.5
xdotool key Escape
one_mistake_back
# 4. A click on a choice ("Оба") while a card waits for its reading: the letters
#    typed next still go to the reading box, Enter judges them, and the choice
#    is kept for the next card.
next_card "a click while typing"
read -r x y < <(main_point 56 222)
xdotool mousemove --window "$window" "$x" "$y" click 1
park_pointer
answer "typed after the click" "$(first_reading "$row")" right
xdotool key Escape
expect_exit_0 "second run"
settings_line "second run" 'TypedAnswers=1'
settings_line "second run" 'MissedAgain=1'
settings_line "second run" 'Selected=2'
expect_log "second run, after the first" "$dir/siloma-history.sqlite" "${answered[@]}"

# 5. "Оценивать себя" alone, under "Одновременно": Backspace ("Не знал") marks
#    the card on screen missed, and the log keeps it as a self-graded miss.
start_siloma grader $'[Main]\nSelected=0\nShow=2\n[Practice]\nSelfGrading=1\n'
next_card "self-grading alone"
xdotool key BackSpace
poll 5 verdict_shown wrong || fail "self-grading alone: Backspace marked nothing (red $red, green $green)"
xdotool key Escape
expect_exit_0 "self-grading run"
settings_line "self-grading run" 'SelfGrading=1'
expect_log "self-grading run" "$dir/siloma-history.sqlite" "${hiragana[$row]} 0 -"

echo "PASS"

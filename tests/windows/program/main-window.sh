#!/usr/bin/env bash
# siloma.exe under Wine, from the folder that the zip ships, at 120 dpi under
# openbox: the window "Siloma" appears; Enter draws a glyph of the chosen set in
# the chosen order; Esc and the close box end the program with exit code 0 and
# write .\siloma.ini, which GetPrivateProfileStringA reads back as the run's
# choices; a settings file with other content keeps every other byte; one that
# cannot be written gives "Unable to write to .\siloma.ini." and still exit code 0.
# Usage: main-window.sh BUNDLE X11PROBE PROFILE_PROBE WINE_PREFIX WINE WINESERVER SOURCE_DIR
set -euo pipefail
bundle=$1 probe=$2 profile_probe=$3 template=$4 wine=$5 wineserver=$6 source_dir=$7
extra_tools=xclip
source "$(dirname "$0")/winelib.sh"

# card WHAT: a screenshot of the main window; sets glyph to "none" (the glyph area
# is all white) or "hiragana N" / "katakana N" (the glyph sheet's cell N matches
# every pixel but a few of an antialiased edge: none, as the area shows pure black
# and white), and reading to "shown" or "empty" (ink in the reading box).
card() {
  local left top right bottom black white other cell same total sheet
  read -r left top < <(main_point 237 9)
  read -r right bottom < <(main_point 315 87)
  "$probe" shot "$window" "$dir/card.png" || fail "$1: no screenshot"
  read -r _ black _ white _ other < <("$probe" count "$dir/card.png" "$left" "$top" $((right - left)) $((bottom - top)))
  [ "$other" -eq 0 ] || { glyph="grey ($other pixels)"; return 0; }
  if [ "$black" -eq 0 ]; then
    glyph=none
  else
    read -r left top < <(main_point 236 8)
    glyph=unknown
    for sheet in hiragana katakana; do
      read -r _ cell _ same _ total < <("$probe" glyph "$dir/card.png" "$left" "$top" 80 "$source_dir/assets/$sheet.pbm")
      [ "$same" -eq "$total" ] && { glyph="$sheet $cell"; break; }
    done
  fi
  # The reading box's inside, clear of its frame.
  read -r left top < <(main_point 330 22)
  read -r _ black _ white _ other < <("$probe" count "$dir/card.png" "$left" "$top" 140 36)
  if [ $((black + other)) -gt 20 ]; then reading=shown; else reading=empty; fi
}

# press_expect WHAT GLYPH READING: Enter, then the card shows GLYPH ("none",
# "hiragana", "katakana" or "same": the glyph shown before) and READING.
press_expect() {
  local before=$glyph
  xdotool key Return
  for _ in $(seq 30); do
    sleep 0.1
    card "$1"
    case $2 in
      none) [ "$glyph" = none ] ;;
      same) [ "$glyph" = "$before" ] ;;
      glyph) [[ $glyph == hiragana* || $glyph == katakana* ]] ;;
      *) [ "${glyph%% *}" = "$2" ] ;;
    esac && [ "$reading" = "$3" ] && return 0
  done
  fail "$1: the card shows glyph '$glyph' and reading '$reading', not '$2' and '$3' (before: '$before')"
}

# 1. First run: the caption, the window's client size at 120 dpi, a white glyph
#    area; the drill of the default choices ("Оба", "Сначала символ"); Esc ends
#    the program with exit code 0; the profile functions read the defaults.
start_siloma first-run
[ "$(xprop -id "$window" _NET_WM_NAME)" = '_NET_WM_NAME(UTF8_STRING) = "Siloma"' ] ||
  fail "caption: $(xprop -id "$window" _NET_WM_NAME)"
[ "$(client_size "$window")" = 645x287 ] || fail "main window $(client_size "$window"), not 645x287"
# (Polled: the window may be shown before it is painted.)
blank_card() {
  card "$1"
  [ "$glyph/$reading" = none/empty ]
}
poll 5 blank_card "first run" || fail "first run: glyph '$glyph', reading '$reading' before any press"
# "Оба" draws from both sheets (six cards from one of them: 1 in 32).
seen=""
for n in 1 2 3 4 5 6; do
  press_expect "both, card $n" glyph empty
  seen="$seen ${glyph%% *}"
  press_expect "both, card $n reading" same shown
done
grep -q hiragana <<<"$seen" && grep -q katakana <<<"$seen" ||
  echo "note: six cards of 'Оба' all came from one syllabary:$seen" >&2
xdotool key Escape
expect_exit_0 "first run"
expect_profile "first run" 2 0

# 2. Each set and order, chosen in the settings file: the faces come in the
#    order's sequence from the set's sheet; the choices are written back.
for case in "0 0 hiragana" "1 1 katakana" "0 2 hiragana" "1 0 katakana"; do
  read -r selected show sheet <<<"$case"
  start_siloma "set$selected-order$show" "$(printf '[Main]\r\nSelected=%s\r\nShow=%s\r\n' "$selected" "$show")"
  poll 5 blank_card "set $selected order $show" ||
    fail "set $selected order $show: glyph '$glyph', reading '$reading' before any press"
  for n in 1 2; do
    case $show in
      0) press_expect "glyph first, card $n" "$sheet" empty
         press_expect "glyph first, card $n reading" same shown ;;
      1) press_expect "reading first, card $n" none shown
         press_expect "reading first, card $n glyph" "$sheet" shown ;;
      2) press_expect "together, card $n" "$sheet" shown ;;
    esac
  done
  xdotool key Escape
  expect_exit_0 "set $selected order $show"
  expect_profile "set $selected order $show" "$selected" "$show"
done

# 3. The close box ends the program like "Выход"; "Selected" 257 starts on
#    "Катакана" (the value is clamped), which the program writes back.
start_siloma close-box $'[Main]\r\nSelected=257\r\n'
"$probe" close "$window" || fail "close box: no WM_DELETE_WINDOW"
expect_exit_0 "close box"
expect_profile "close box" 1 0

# 4. A settings file with other content: only the two values change; comments,
#    other sections, other keys, blank lines and line ends stay byte for byte.
other=$'; my notes\r\n[Other]\r\nSelected=7\r\n\r\n[Main]\r\nColour=red\r\nSelected=0\r\nShow=2\r\n[Tail]\r\nx=1'
start_siloma keeps-bytes "$other"
xdotool key Down Escape
expect_exit_0 "keeps other bytes"
expected=$'; my notes\r\n[Other]\r\nSelected=7\r\n\r\n[Main]\r\nColour=red\r\nSelected=1\r\nShow=2\r\n[Tail]\r\nx=1'
[ "$(cat "$dir/siloma.ini")" = "$expected" ] ||
  fail "keeps other bytes: the file became: $(od -c "$dir/siloma.ini" | head -20)"
expect_profile "keeps other bytes" 1 2

# 5. A settings file that cannot be written (a folder of that name): one error box
#    captioned "Siloma" with the Windows name of the file, after the windows are
#    hidden; then exit code 0, the folder untouched.
mkdir -p "$work/unwritable/siloma.ini"
start_siloma unwritable
xdotool key Escape
box=$(wait_window Siloma "$window") || fail "unwritable: no error box"
! shown "$window" || fail "unwritable: the main window is still shown"
printf 'nothing' | xclip -selection clipboard -i
xdotool windowfocus --sync "$box" key ctrl+c
error_text_shown() {
  xclip -selection clipboard -o 2>/dev/null | tr -d '\r' | grep -qxF 'Unable to write to .\siloma.ini.'
}
poll 5 error_text_shown || fail "unwritable: the error box says: $(xclip -selection clipboard -o 2>/dev/null)"
xdotool windowfocus --sync "$box" key Return
expect_exit_0 "unwritable"
[ -d "$work/unwritable/siloma.ini" ] && [ -z "$(ls -A "$work/unwritable/siloma.ini")" ] ||
  fail "unwritable: the folder was changed"

echo "PASS"

#!/usr/bin/env bash
# siloma.exe under Wine at 120 dpi under openbox, as a learner picks glyphs
# ("Выбирать знак", the reading first, "Хирагана"): the window grows by the row
# of six glyphs while it shows and only then; the key 1, the keypad's 2 and a
# click on the third choice each pick, the card's glyph showing with the
# verdict; Enter without a pick gives the card up; Ctrl+K turns the addition off
# and the window is its own size again. The history log holds the four answers
# with the picked kana's text (none for the one given up).
# Usage: glyph-pick.sh BUNDLE X11PROBE PROFILE_PROBE WINE_PREFIX WINE WINESERVER SOURCE_DIR WINDOW_PROBE
set -euo pipefail
bundle=$1 probe=$2 profile_probe=$3 template=$4 wine=$5 wineserver=$6 source_dir=$7 window_probe=$8
extra_tools=python3
source "$(dirname "$0")/winelib.sh"

# size_is SIZE: the main window's client area is SIZE (as xwininfo gives it).
size_is() { [ "$(client_size "$window")" = "$1" ]; }

# pick_shows WHAT KEYS...: the glyph area is white (the reading asks for it);
# after the keys it shows the card's glyph.
pick_shows() {
  local what=$1
  shift
  poll 5 glyph_area white || fail "$what: the glyph area is not white before the pick"
  "$@"
  poll 5 glyph_area glyph || fail "$what: no glyph shown with the verdict"
}

start_siloma picker $'[Main]\r\nSelected=0\r\nShow=1\r\n[Practice]\r\nPickGlyph=1\r\n'
poll 5 size_is 645x287 || fail "before the first card: the window is $(client_size "$window"), not 645x287"
xdotool key Return
# The design's 287 pixels, a row of 116 (the glyph's 80, a line of Tahoma's 16
# and 2 above and below it) and a margin of 8.
poll 5 size_is 645x411 || fail "the row shown: the window is $(client_size "$window"), not 645x411"
pick_shows "the key 1" xdotool key 1
xdotool key Return
pick_shows "the keypad's 2" xdotool key KP_2
xdotool key Return
# The third choice's middle: the row starts at (14, 287), buttons 96 wide, 8 apart.
pick_shows "a click on the third" button $((14 + 2 * 104 + 48)) $((287 + 55))
xdotool windowfocus --sync "$window"
xdotool key Return
pick_shows "Enter without a pick" xdotool key Return
xdotool key ctrl+k
poll 5 size_is 645x287 || fail "the addition off: the window is $(client_size "$window"), not 645x287"
xdotool key Escape
expect_exit_0 "picking run"

log="$dir/siloma-history.sqlite"
[ -f "$log" ] || fail "no history log: $(ls "$dir")"
# query SQL: the log's one value, through Python's own SQLite.
query() { python3 -c 'import sqlite3, sys; print(sqlite3.connect(sys.argv[1]).execute(sys.argv[2]).fetchone()[0])' "$log" "$1"; }
answers=$(query "SELECT count(*) || '|' || sum(length(typed) > 0) FROM answers")
[ "$answers" = "4|3" ] || fail "the log holds count|picked = $answers, not 4|3"
kana=$(query "SELECT count(*) FROM answers WHERE length(typed) > 0 AND typed NOT BETWEEN 'ぁ' AND 'ゟ'")
[ "$kana" = 0 ] || fail "$kana picks are kept as something else than a hiragana"

echo "PASS"

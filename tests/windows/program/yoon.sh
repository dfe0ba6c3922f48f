#!/usr/bin/env bash
# The yōon in siloma.exe under Wine at 120 dpi under openbox (tests/e2e/yoon.sh on
# Linux): started with the row of きゃ きゅ きょ chosen ([Practice] YoonRows,
# Rows=0: the yōon alone), "Хирагана", "Сначала символ" and typed answers, the
# window is wider by the glyph area's height (725 x 287 at the design's 645 x
# 287) and each card is a yōon of that row, its two halves the yōon sheet's,
# answered right with the Latin layout ("rz" for "кя"); a pass holds each of the
# three once. "Итоги" then has the yōon's tables after the seed's two, their
# cells named by both kana ("きゃ кя", copied), and still fits a 1920 x 1200
# screen. "Выход" keeps YoonRows, read back through GetPrivateProfileStringA.
# Usage: yoon.sh BUNDLE X11PROBE PROFILE_PROBE WINE_PREFIX WINE WINESERVER SOURCE_DIR WINDOW_PROBE
set -euo pipefail
bundle=$1 probe=$2 profile_probe=$3 template=$4 wine=$5 wineserver=$6 source_dir=$7 window_probe=$8
extra_tools=xclip
# A screen as large as a learner's at 120 dpi: "Итоги" is wider than 1024 pixels there.
xvfb_screen=1920x1200x24
source "$(dirname "$0")/winelib.sh"
source "$(dirname "$0")/learner.sh"
source "$(dirname "$0")/../../e2e/yoon-cards.sh"

start_siloma yoon $'[Main]\r\nSelected=0\r\nShow=0\r\n[Practice]\r\nTypedAnswers=1\r\nRows=0\r\nYoonRows=1\r\n'
[ "$(window_size)" = 725x287 ] || fail "the window with the yōon is $(window_size), not 725x287"
drill_yoon_pass "the yōon run"
# "Итоги" opens on the hiragana table; two Tabs on, past the katakana table, the
# hiragana yōon, whose first cell Ctrl+C copies.
xdotool key ctrl+i
totals=$(wait_window "Итоги") || fail "the yōon run: no window Итоги"
read -r width height < <(client_size "$totals" | tr x ' ')
[ "$width" -le 1920 ] && [ "$height" -le 1200 ] || fail "\"Итоги\" with the yōon is ${width}x$height, beyond the screen"
xdotool windowfocus --sync "$totals" key Tab
cell=$(copied Tab ctrl+Home ctrl+c)
[ "$cell" = "きゃ кя" ] || fail "two Tabs into \"Итоги\" copy '$cell', not the hiragana yōon's 'きゃ кя'"
xdotool windowfocus --sync "$totals" key Escape
wait_hidden "$totals" "Итоги"
xdotool windowfocus --sync "$window" key Escape
expect_exit_0 "the yōon run"
[ "$(profile_read "$(winepath_of "$dir/siloma.ini")" Practice YoonRows)" = 1 ] ||
  fail "[Practice] YoonRows is not 1: $(cat "$dir/siloma.ini")"
echo "yoon: the き row's three yōon, each once, answered right on the Latin layout; \"Итоги\" shows them"

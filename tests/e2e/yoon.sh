#!/usr/bin/env bash
# The yōon on a real desktop (openbox, Xft.dpi 120): started with the row of きゃ
# きゅ きょ chosen ([Practice] YoonRows, Rows=0: the yōon alone), "Хирагана",
# "Сначала символ" and typed answers, the window is wider by the glyph area's
# height (725 x 287 at the design's 645 x 287) and each card is a yōon of that
# row, its two halves the yōon sheet's, answered right with the Latin layout
# ("rz" for "кя"); a pass holds each of the three once. "Выход" keeps YoonRows.
# Usage: yoon.sh SILOMA X11PROBE SOURCE_DIR. Exit 77 (skipped) without the tools.
set -euo pipefail
siloma=$1 probe=$2 source_dir=$3
extra_tools="xrdb openbox"
source "$(dirname "$0")/lib.sh"

start_window_manager openbox --sm-disable
set_xft_dpi 120
source "$(dirname "$0")/yoon-cards.sh"

start_siloma yoon $'[Main]\nSelected=0\nShow=0\n[Practice]\nTypedAnswers=1\nRows=0\nYoonRows=1\n'
[ "$(window_size)" = 725x287 ] || fail "the window with the yōon is $(window_size), not 725x287"
drill_yoon_pass "the yōon run"
xdotool key Escape
expect_exit_0 "the yōon run"
settings_line "the yōon run" "YoonRows=1"
echo "yoon: the き row's three yōon, each once, answered right on the Latin layout"

#!/usr/bin/env bash
# "Выбирать знак" on a real desktop (openbox, Xft.dpi 120), as a learner drills
# the あ row with the reading first: each card grows the window by a row of six
# glyphs, all different and each exactly one of the hiragana sheet's, the
# card's own among them and, for あ, い, う and お, its look-alikes (お and め
# for あ, り for い, ら for う, あ and め for お: め and り and ら from outside the
# row drilled). The key 1 picks the first choice; the glyph area then shows the
# card's glyph, and the reading box is green exactly when the first choice was
# the card's. The history log holds each pick with the picked kana. Ctrl+K
# turns the addition off and the window is its own size again.
# Usage: glyph-pick.sh SILOMA X11PROBE SOURCE_DIR. Exit 77 (skipped) without the tools.
set -euo pipefail
siloma=$1 probe=$2 source_dir=$3
extra_tools="xrdb openbox python3"
source "$(dirname "$0")/lib.sh"

start_window_manager openbox --sm-disable
set_xft_dpi 120
source "$(dirname "$0")/practice-cards.sh"

# The look-alikes each card must be offered, by row (docs/look-alikes.md).
declare -A look_alikes=([0]="4 33" [1]="39" [2]="38" [4]="0 33")

window_height() { xwininfo -id "$window" | awk '/Height:/ {print $2}'; }
height_is() { [ "$(window_height)" -eq "$1" ]; }

# look_at_choices: a screenshot; sets choices (the sheet's row of each of the
# six glyphs of the row, -1 where none fills the glyph exactly). The row lies
# under the design's 287 pixels, its buttons 96 wide and 8 apart from x 14, each
# glyph (80) in the middle of its button between a line above and one below;
# under the row a margin of 8.
look_at_choices() {
  local height line place cell same total
  height=$(window_height)
  line=$(((height - 287 - 8 - 80) / 2))
  "$probe" shot "$window" "$dir/row.png" || fail "no screenshot"
  choices=()
  for place in 0 1 2 3 4 5; do
    read -r _ cell _ same _ total < <("$probe" glyph "$dir/row.png" $((14 + place * 104 + 8)) $((287 + line)) 80 "$sheet")
    if [ "$same" -eq "$total" ]; then choices+=("$cell"); else choices+=(-1); fi
  done
}

# row_shown: the row under the card, each of its glyphs one of the sheet's.
row_shown() {
  [ "$(window_height)" -gt 287 ] || return 1
  look_at_choices
  case " ${choices[*]} " in *" -1 "*) return 1 ;; esac
}

start_siloma picker $'[Main]\nSelected=0\nShow=1\n[Practice]\nPickGlyph=1\nRows=1\n'
[ "$(window_height)" -eq 287 ] || fail "before the first card the window is $(window_height) high, not 287"
seen="" picked=()
for card in 1 2 3 4 5; do
  xdotool key Return
  poll 5 row_shown || fail "card $card: no row of six glyphs of the sheet under it: ${choices[*]:-}"
  [ "$(printf '%s\n' "${choices[@]}" | sort -u | wc -l)" -eq 6 ] || fail "card $card: a glyph offered twice: ${choices[*]}"
  poll 5 glyph_area white || fail "card $card: the glyph area shows a glyph before the pick"
  xdotool key 1
  poll 5 glyph_area glyph || fail "card $card: no glyph shown with the verdict"
  look
  [ "$row" -ge 0 ] || fail "card $card: the glyph shown is none of the sheet's"
  case " ${choices[*]} " in *" $row "*) ;; *) fail "card $card: ${hiragana[$row]} is not among its choices ${choices[*]}" ;; esac
  for alike in ${look_alikes[$row]:-}; do
    case " ${choices[*]} " in *" $alike "*) ;; *)
      fail "card $card (${hiragana[$row]}): its look-alike ${hiragana[$alike]} is not offered: ${choices[*]}" ;;
    esac
  done
  if [ "${choices[0]}" -eq "$row" ]; then
    poll 5 verdict_shown right || fail "card $card: the right pick is not shown green (red $red, green $green)"
  else
    poll 5 verdict_shown wrong || fail "card $card: a wrong pick is not shown red (red $red, green $green)"
  fi
  case " $seen " in *" $row "*) fail "card $card: ${hiragana[$row]} came twice in a pass" ;; esac
  seen="$seen $row"
  picked+=("${hiragana[$row]}|$([ "${choices[0]}" -eq "$row" ] && echo 1 || echo 0)|${hiragana[${choices[0]}]}")
done
xdotool key ctrl+k
poll 5 height_is 287 || fail "the addition off: the window is $(window_height) high, not 287"
xdotool key Escape
expect_exit_0 "the picking run"

kept=$(python3 -c 'import sqlite3, sys
for kana, right, typed in sqlite3.connect(sys.argv[1]).execute("SELECT kana, right, typed FROM answers ORDER BY at"):
    print(f"{kana}|{right}|{typed}")' "$dir/siloma-history.sqlite") || fail "no history log"
[ "$kept" = "$(printf '%s\n' "${picked[@]}")" ] || fail "the log holds
$kept
not
$(printf '%s\n' "${picked[@]}")"
echo "glyph-pick: a pass of the あ row picked from six different glyphs with the look-alikes, each verdict kept"

#!/usr/bin/env bash
# A sign-out of Windows step by step, for siloma.exe under Wine under openbox:
# window_probe.exe sends WM_QUERYENDSESSION and WM_ENDSESSION to every top-level
# window of the program, as Windows does.
#   1. Called off: WM_QUERYENDSESSION is answered TRUE and writes the change (the
#      program keeps running); WM_ENDSESSION with FALSE leaves it running; a
#      second WM_QUERYENDSESSION with nothing changed does not write .\siloma.ini
#      again (same file, same time); a later change is written by the next
#      WM_QUERYENDSESSION, and one after that by "Выход".
#   2. Gone through: WM_ENDSESSION with TRUE ends the program, exit code 0, the
#      change written.
#   3. A read-only .\siloma.ini: no box appears at WM_QUERYENDSESSION, nor at
#      WM_ENDSESSION, which ends the program; the file stays as it was, and the
#      failure is on standard error (and in the debugger's output).
# Usage: sign-out.sh BUNDLE X11PROBE PROFILE_PROBE WINE_PREFIX WINE WINESERVER SOURCE_DIR WINDOW_PROBE
set -euo pipefail
bundle=$1 probe=$2 profile_probe=$3 template=$4 wine=$5 wineserver=$6 source_dir=$7 window_probe=$8
source "$(dirname "$0")/winelib.sh"

read_setting() {
  profile_read "$(winepath_of "$dir/siloma.ini")" "$1" "$2"
}

# The file as a rewrite would change it: its inode, its time to the nanosecond, its size.
identity() {
  stat -c '%i %.9Y %s' "$dir/siloma.ini"
}

# sign_out STEP: query, cancel or end (WindowProbe.c), to the main window's process.
sign_out() {
  windows_says end-session "$(printf '%d' "$window")" "$1"
}

# no_box WHAT: no window of the program but the main window is shown.
no_box() {
  sleep 1
  ! find_window Siloma "$window" || fail "$1: a box is shown: $("$probe" find Siloma)"
  [ -z "$(windows_says popups)" ] || fail "$1: a popup is shown"
}

# 1. The sign-out called off.
start_siloma cancel $'[Main]\r\nSelected=2\r\nShow=2\r\n'
xdotool key Up # "Катакана"
[ "$(sign_out query)" = yes ] || fail "cancel: WM_QUERYENDSESSION was not answered TRUE"
expect_running "cancel: after WM_QUERYENDSESSION"
[ "$(read_setting Main Selected)" = 1 ] || fail "cancel: the change was not written at WM_QUERYENDSESSION: $(cat "$dir/siloma.ini")"
written=$(identity)
[ -z "$(sign_out cancel)" ] || fail "cancel: WM_ENDSESSION was not answered"
sleep 1
expect_running "cancel: after WM_ENDSESSION with FALSE"
[ "$(sign_out query)" = yes ] || fail "cancel: the second WM_QUERYENDSESSION was not answered TRUE"
[ "$(identity)" = "$written" ] || fail "cancel: siloma.ini was written again with nothing changed"
sign_out cancel >/dev/null
# What changes after the sign-out was called off: written by the next sign-out's
# WM_QUERYENDSESSION, and by "Выход" after that.
xdotool key Up # "Хирагана"
[ "$(sign_out query)" = yes ] || fail "cancel: the third WM_QUERYENDSESSION was not answered TRUE"
[ "$(read_setting Main Selected)" = 0 ] || fail "cancel: the change after the sign-out was called off was not written: $(cat "$dir/siloma.ini")"
sign_out cancel >/dev/null
xdotool key ctrl+r # "Повторять ошибки"
xdotool key Escape
expect_exit_0 "cancel: Выход"
[ "$(read_setting Practice MissedAgain)" = 1 ] || fail "cancel: the change before Выход was lost: $(cat "$dir/siloma.ini")"

# 2. The sign-out gone through.
start_siloma end $'[Main]\r\nSelected=2\r\nShow=2\r\n'
xdotool key Up
[ "$(sign_out query)" = yes ] || fail "end: WM_QUERYENDSESSION was not answered TRUE"
sign_out end >/dev/null
expect_exit_0 "end: WM_ENDSESSION with TRUE"
[ "$(read_setting Main Selected)" = 1 ] || fail "end: the change was not written: $(cat "$dir/siloma.ini")"

# 3. A read-only settings file.
mkdir -p "$work/readonly"
printf '[Main]\r\nSelected=2\r\nShow=2\r\n' >"$work/readonly/siloma.ini"
chmod 444 "$work/readonly/siloma.ini"
start_siloma readonly
before=$(identity)
xdotool key Up
[ "$(sign_out query)" = yes ] || fail "readonly: WM_QUERYENDSESSION was not answered TRUE"
no_box "readonly: WM_QUERYENDSESSION"
expect_running "readonly: after WM_QUERYENDSESSION"
sign_out end >/dev/null
no_box "readonly: WM_ENDSESSION"
expect_exit_0 "readonly: WM_ENDSESSION with TRUE"
[ "$(identity)" = "$before" ] || fail "readonly: siloma.ini was written"
tr -d '\r' <"$dir/siloma.log" | grep -qxF 'siloma: Unable to write to .\siloma.ini.' ||
  fail "readonly: the failure is not on standard error: $(cat "$dir/siloma.log")"

echo "PASS"

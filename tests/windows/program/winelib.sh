# Shared by the tests of siloma.exe under Wine: sourced with $bundle (the folder
# that the zip ships), $probe (the host's x11probe), $profile_probe (a Windows
# program that asks GetPrivateProfileStringA), $template (a Wine prefix made once
# by the build) and $wine / $wineserver set. Starts Xvfb and openbox through the
# end-to-end tests' lib.sh (which skips where a tool is missing), then gives the
# test a Wine prefix of its own: a copy of the template, hard-linked but for its
# registry files (Wine replaces those whole when it saves them), so that tests can run side by side and each keeps its own
# screen density, and one Wine server for it, stopped at the end.
# xvfb_screen may be set before sourcing.

extra_tools="xrdb openbox ${extra_tools:-}"
[ -x "$wine" ] || { echo "skipped: Wine is not installed (Debian: wine64)"; exit 77; }
[ -f "$template/system.reg" ] || { echo "FAIL: the Wine prefix $template was not made" >&2; exit 1; }
source "$(dirname "${BASH_SOURCE[0]}")/../../e2e/lib.sh"

# Beside the template, on its file system, so that the hard links can be made.
WINEPREFIX=$(mktemp -d "${template%/}-copy.XXXXXX")
export WINEPREFIX
rmdir "$WINEPREFIX"
cp -al "$template" "$WINEPREFIX"
for reg in "$WINEPREFIX"/*.reg; do
  cp --remove-destination "$template/$(basename "$reg")" "$reg"
done
# No debug output, no Mono or Gecko, no menu entries written into the user's own
# desktop; English system texts; the DLLs only from the program's folder.
export WINEDEBUG=-all
export WINEDLLOVERRIDES="winemenubuilder.exe=d;mscoree,mshtml="
export LC_ALL=C.UTF-8
unset WINEPATH
"$wineserver" --persistent </dev/null >/dev/null 2>&1 &
stop_wine() {
  "$wineserver" --kill >/dev/null 2>&1 || true
  cleanup
  rm -rf "$WINEPREFIX"
}
trap stop_wine EXIT

# wine_reg ARGS...: the reg command of the prefix (reg add ... /f).
wine_reg() {
  "$wine" reg "$@" >/dev/null 2>&1 || fail "reg $*"
}

# Windows has Tahoma, the windows' font, among its fonts; Wine keeps its copy to
# itself unless the font list names it.
wine_reg add 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\Fonts' /v 'Tahoma (TrueType)' /t REG_SZ \
  /d 'Z:\usr\share\wine\fonts\tahoma.ttf' /f
wine_reg add 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\Fonts' /v 'Tahoma Bold (TrueType)' /t REG_SZ \
  /d 'Z:\usr\share\wine\fonts\tahomabd.ttf' /f

# set_dpi DPI: the system's screen density (Display settings' scale: 96 is 100 %,
# 120 is 125 %, 144 is 150 %), read by programs that start afterwards.
set_dpi() {
  wine_reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$1" /f
}
set_dpi 120

# openbox reads a copy of the system's settings, which a test may change as it goes.
openbox_rc="$work/openbox-rc.xml"
cp /etc/xdg/openbox/rc.xml "$openbox_rc" || fail "no openbox settings in /etc/xdg/openbox"
start_window_manager openbox --sm-disable --config-file "$openbox_rc"

# not_focused_on_map [TITLE...]: from now on openbox leaves the program's windows
# of these captions (openbox patterns; none: no window) unfocused as they are
# mapped. On Windows a window is activated as it is shown only if the program asks
# for it: one shown with SW_SHOWNOACTIVATE stays behind the active window. Wine 8
# maps an X window for it that does not say so (no _NET_WM_USER_TIME of 0 on it),
# openbox focuses it as a new window (focusNew), and Wine then makes it the
# foreground window. focusNew stays on for every other window: Wine 8 moves the X
# focus only through the window manager, so a window that the program shows and
# activates gets openbox's key bindings (Alt+F4) only if openbox focuses it.
not_focused_on_map() {
  local title rules=""
  for title in "$@"; do
    rules+="<application class=\"siloma.exe\" title=\"$title\"><focus>no</focus></application>"
  done
  sed "s#^</applications>#$rules\n&#" /etc/xdg/openbox/rc.xml >"$openbox_rc"
  grep -qF "$rules" "$openbox_rc" || fail "cannot write the rules into openbox's settings"
  # openbox names its settings file on the root window each time it has read it.
  xprop -root -remove _OB_CONFIG_FILE
  openbox --reconfigure || fail "openbox --reconfigure failed"
  poll 15 openbox_settings_read || fail "openbox did not read its settings again"
}
openbox_settings_read() {
  xprop -root _OB_CONFIG_FILE 2>/dev/null | grep -qF "\"$openbox_rc\""
}

# The program as lib.sh's start_siloma runs it: siloma.exe of the shipped folder,
# started by Wine in the current directory.
siloma="$work/siloma-under-wine"
printf '#!/bin/sh\nexec "%s" "%s"\n' "$wine" "$bundle/siloma.exe" >"$siloma"
chmod +x "$siloma"

# windows_says ARGS...: window_probe.exe's answer (WindowProbe.c, at
# $window_probe), without Windows' line ends.
windows_says() {
  "$wine" "$window_probe" "$@" 2>/dev/null | tr -d '\r'
}

# context_menu HOW KEYS...: opens the main window's context menu by HOW ("button":
# the right button; a key: "Menu", "shift+F10"), presses KEYS in it and waits
# until it has closed. Whether a menu is open is what Windows holds. A busy Wine
# may drop the click or the key: it is given again.
popup_shown() { [ -n "$(windows_says popups)" ]; }
no_popup() { [ -z "$(windows_says popups)" ]; }
context_menu() {
  local how=$1 x y
  shift
  poll 5 no_popup || fail "a popup is open before the context menu: $(windows_says popups | tr '\n' ' ')"
  for _ in 1 2 3; do
    xdotool windowactivate --sync "$window" 2>/dev/null || xdotool windowfocus --sync "$window"
    if [ "$how" = button ]; then
      read -r x y < <(main_point 600 270)
      xdotool mousemove --window "$window" "$x" "$y" click 3
      park_pointer
    else
      xdotool key "$how"
    fi
    if poll 5 popup_shown; then
      xdotool key "$@"
      poll 5 no_popup || fail "the context menu stayed open after $*"
      return 0
    fi
  done
  fail "$how did not open the context menu"
}

# profile_read FILE SECTION KEY: the value that GetPrivateProfileStringA reads.
profile_read() {
  local hex
  printf 'R\t%s\t%s\t%s\n' "$1" "$2" "$3" >"$work/profile-request"
  hex=$("$wine" "$profile_probe" "$(winepath_of "$work/profile-request")" | tr -d '\r') ||
    fail "profile_probe failed"
  python3 -c 'import sys; sys.stdout.write(bytes.fromhex(sys.argv[1]).decode("latin-1"))' "$hex"
}
# winepath_of PATH: the Windows name of a path (Wine's drive Z: is the root).
winepath_of() {
  printf 'Z:%s' "$(printf '%s' "$1" | tr '/' '\\')"
}

# expect_profile WHAT SELECTED SHOW: .\siloma.ini of the last run reads so.
expect_profile() {
  local selected show
  selected=$(profile_read "$(winepath_of "$dir/siloma.ini")" Main Selected)
  show=$(profile_read "$(winepath_of "$dir/siloma.ini")" Main Show)
  [ "$selected/$show" = "$2/$3" ] ||
    fail "$1: siloma.ini reads Selected=$selected Show=$show, not $2/$3: $(cat "$dir/siloma.ini" 2>/dev/null)"
}

client_size() {
  xwininfo -id "$1" | awk '/Width:/ {w = $2} /Height:/ {h = $2} END {print w "x" h}'
}

# button X Y: clicks a point of the main window's design (scaled with it).
button() {
  local x y
  xdotool windowactivate --sync "$window" 2>/dev/null || xdotool windowfocus --sync "$window"
  read -r x y < <(main_point "$1" "$2")
  xdotool mousemove --window "$window" "$x" "$y" click 1
  park_pointer
}

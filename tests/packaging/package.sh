#!/usr/bin/env bash
# The Debian package as a user gets it: CPack builds it from the build folder,
# dpkg-deb unpacks it into a temporary root, its control data and files are
# checked, and the unpacked launcher starts the program under Xvfb in the
# per-user folder, which it makes and gives the help text; Esc ends the program
# with exit code 0 and the settings in that folder.
# Usage: package.sh BUILD_DIR SOURCE_DIR CPACK X11PROBE. Exit 77 (skipped) without
# dpkg-deb, Xvfb or xdotool.
set -euo pipefail

build=$1
source=$2
cpack=$3
probe=$4
siloma=/nonexistent # lib.sh's start_siloma is not used: the launcher starts the program
for tool in dpkg-deb dpkg-shlibdeps; do
  command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed"; exit 77; }
done
# shellcheck source=../e2e/lib.sh
source "$source/tests/e2e/lib.sh"

# 1. The package, built into the temporary folder (CPack keeps its staging there too).
# CPack first brings the build folder up to date (its "preinstall" step), as
# `cmake --build . --target package` would.
"$cpack" --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1 ||
  fail "cpack failed: $(cat "$work/cpack.log" "$work"/out/_CPack_Packages/*/DEB/PreinstallOutput.log 2>/dev/null | tail -n 40)"
debs=("$work"/out/siloma_*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "cpack made no single siloma_*.deb: $(ls "$work/out")"
deb=${debs[0]}

# 2. Control data: name, architecture, section, and the libraries it runs on.
field() { dpkg-deb --field "$deb" "$1"; }
[ "$(field Package)" = siloma ] || fail "Package: $(field Package)"
[ "$(field Architecture)" = "$(dpkg --print-architecture)" ] || fail "Architecture: $(field Architecture)"
[ "$(field Section)" = education ] || fail "Section: $(field Section)"
depends=$(field Depends)
depends_names=$(tr ',' '\n' <<<"$depends" | awk '{print $1}')
for needed in libc6 libstdc++6 libqt6core6 libqt6gui6 libqt6widgets6 qt6-qpa-plugins; do
  grep -qxF "$needed" <<<"$depends_names" || fail "Depends lacks $needed: $depends"
done
recommends=$(field Recommends)
for wanted in fonts-wine qt6-wayland qt6-translations-l10n; do
  tr ',' '\n' <<<"$recommends" | awk '{print $1}' | grep -qxF "$wanted" || fail "Recommends lacks $wanted: $recommends"
done

# 3. Exactly these files, in the standard places.
root="$work/root"
dpkg-deb -x "$deb" "$root"
expected=$(printf '%s\n' \
  ./usr/bin/siloma \
  ./usr/bin/siloma-launcher \
  ./usr/share/siloma/Help.txt \
  ./usr/share/applications/ru.siloma.Siloma.desktop \
  ./usr/share/metainfo/ru.siloma.Siloma.metainfo.xml \
  ./usr/share/icons/hicolor/48x48/apps/siloma.png \
  ./usr/share/icons/hicolor/64x64/apps/siloma.png \
  ./usr/share/icons/hicolor/128x128/apps/siloma.png \
  ./usr/share/icons/hicolor/256x256/apps/siloma.png | sort)
actual=$(cd "$root" && find . -type f -o -type l | sort)
[ "$actual" = "$expected" ] || fail "files differ from the expected list:
$(diff <(echo "$expected") <(echo "$actual") || true)"
[ -x "$root/usr/bin/siloma" ] && [ -x "$root/usr/bin/siloma-launcher" ] || fail "a program is not executable"
cmp -s "$root/usr/share/siloma/Help.txt" "$source/Help.txt" || fail "Help.txt is not the shipped one"
# The width and height in a PNG's header, bytes 16..23.
png_size() { od -An -tu1 -j16 -N8 "$1" | awk '{print $3 * 256 + $4 "x" $7 * 256 + $8}'; }
for size in 48 64 128 256; do
  icon="$root/usr/share/icons/hicolor/${size}x${size}/apps/siloma.png"
  [ "$(png_size "$icon")" = "${size}x${size}" ] || fail "the ${size}x${size} icon is $(png_size "$icon")"
done
desktop="$root/usr/share/applications/ru.siloma.Siloma.desktop"
grep -qx 'Exec=siloma-launcher' "$desktop" || fail "the desktop entry does not start the launcher"
grep -qx 'Icon=siloma' "$desktop" || fail "the desktop entry does not name the icon"
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$desktop" || fail "desktop-file-validate rejects the installed entry"
fi
if command -v appstreamcli >/dev/null; then
  # The installed tree as a whole: the desktop entry that the metainfo names must be there.
  appstreamcli validate-tree --no-net "$root" >"$work/validate-tree.log" 2>&1 ||
    fail "appstreamcli validate-tree: $(cat "$work/validate-tree.log")"
fi

# 4. The launcher: from an unrelated current folder, with a fresh per-user folder.
# start_launcher NAME ENV...: starts the unpacked launcher with the environment
# entries given; sets app_pid and window.
start_launcher() {
  local name=$1
  shift
  mkdir -p "$work/$name/cwd"
  (cd "$work/$name/cwd" && exec env "$@" "$root/usr/bin/siloma-launcher") >"$work/$name/siloma.log" 2>&1 &
  app_pid=$!
  started+=("$app_pid")
  window=$(wait_window Siloma) || fail "$name: the main window did not appear"
  xdotool windowfocus --sync "$window"
}

# The help window opens with the copied text: a missing or unreadable file would
# show an error box first, which holds the help window back. "OK" closes it.
open_and_close_help() {
  local help x y
  read -r x y < <(main_point 525 204) # the middle of "Справка"
  xdotool mousemove --window "$window" "$x" "$y" click 1
  help=$(wait_window Справка) || fail "$1: the help window did not open (an error box?)"
  xdotool windowfocus --sync "$help" key Tab Return
  wait_hidden "$help" "$1: help"
  xdotool windowfocus --sync "$window"
}

# XDG_DATA_HOME set: the program runs in $XDG_DATA_HOME/siloma, which the launcher
# makes and gives the installed help text; the settings end up there.
data="$work/data"
start_launcher first HOME="$work/home" XDG_DATA_HOME="$data"
[ "$(readlink "/proc/$app_pid/cwd")" = "$data/siloma" ] || fail "first: runs in $(readlink "/proc/$app_pid/cwd")"
cmp -s "$data/siloma/Help.txt" "$source/Help.txt" || fail "first: the help text was not copied"
xdotool key Up # the focus starts on "Оба": selects "Катакана"
open_and_close_help first
xdotool key Escape
expect_exit_0 first
grep -qx 'Selected=1' "$data/siloma/siloma.ini" || fail "first: settings: $(cat "$data/siloma/siloma.ini" 2>/dev/null)"
[ -z "$(ls -A "$work/first/cwd")" ] || fail "first: files were written in the current folder"

# XDG_DATA_HOME relative (invalid, so ignored): ~/.local/share/siloma, where the
# user's own help text is kept as it is and the saved settings are read back.
user="$work/home/.local/share/siloma"
mkdir -p "$user"
printf 'Моя справка\r\n' | iconv -f UTF-8 -t CP1251 >"$user/Help.txt"
cp "$user/Help.txt" "$work/own-help"
printf '[Main]\nSelected=0\nShow=2\n' >"$user/siloma.ini"
start_launcher second HOME="$work/home" XDG_DATA_HOME=relative/data
[ "$(readlink "/proc/$app_pid/cwd")" = "$user" ] || fail "second: runs in $(readlink "/proc/$app_pid/cwd")"
xdotool key Escape
expect_exit_0 second
cmp -s "$user/Help.txt" "$work/own-help" || fail "second: the user's help text was replaced"
grep -qx 'Selected=0' "$user/siloma.ini" && grep -qx 'Show=2' "$user/siloma.ini" ||
  fail "second: settings: $(cat "$user/siloma.ini")"
[ ! -e "$work/second/cwd/relative" ] || fail "second: the relative XDG_DATA_HOME was used"

echo "PASS"

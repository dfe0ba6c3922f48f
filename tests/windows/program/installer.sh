#!/usr/bin/env bash
# The installer under Wine: installed silently (/S) for the user, without an
# administrator, over an older version that shipped one file more, which goes;
# every shipped file in %LOCALAPPDATA%\Programs\Siloma and the folder's size in
# the uninstall entry, which names the program "Siloma" as its windows do, with
# its developers; the Start-menu shortcut "Siloma" (read through the shell) points
# at siloma.exe there, starts it in that folder and describes it in Russian; the program started
# from the shortcut draws and writes siloma.ini there; an installer run while it
# runs fails and changes nothing; installing again keeps siloma.ini; the
# uninstaller removes what was installed, the shortcut and the uninstall entry,
# and keeps siloma.ini with its folder.
# Usage: installer.sh BUNDLE X11PROBE PROFILE_PROBE WINE_PREFIX WINE WINESERVER SOURCE_DIR
#                     INSTALLER SHORTCUT_PROBE MAKENSIS NSIS_SCRIPT
set -euo pipefail
bundle=$1 probe=$2 profile_probe=$3 template=$4 wine=$5 wineserver=$6 source_dir=$7
installer=$8 shortcut_probe=$9 makensis=${10} nsis_script=${11}
source "$(dirname "$0")/winelib.sh"

# The Windows name of a folder of the user's, and the Linux path of a Windows name.
windows_env() {
  "$wine" cmd.exe /c echo "%$1%" | tr -d '\r'
}
unix_path() {
  "$wine" winepath.exe -u "$1" | tr -d '\r'
}
# files DIR: the files under DIR, relative, sorted.
files() {
  (cd "$1" && find . -type f | sed 's|^\./||' | LC_ALL=C sort)
}

local_appdata=$(windows_env LOCALAPPDATA)
appdata=$(windows_env APPDATA)
case $local_appdata in C:\\users\\*) ;; *) fail "no per-user folder: LOCALAPPDATA is '$local_appdata'" ;; esac
install_dir="$local_appdata\\Programs\\Siloma"
shortcut="$appdata\\Microsoft\\Windows\\Start Menu\\Programs\\Siloma.lnk"
install_unix=$(unix_path "$install_dir")
shortcut_unix=$(unix_path "$shortcut")

# 0. An older version: the same installer but shipping one file more, which it
#    installs and its uninstaller removes.
extra="$work/old-extra.txt"
echo "shipped by the older version only" >"$extra"
old_installer="$work/old-setup.exe"
sed -e "s|^OutFile .*|OutFile \"$old_installer\"|" \
    -e "s|^  WriteUninstaller |  File \"/oname=\$INSTDIR\\\\old-extra.txt\" \"$extra\"\n&|" \
    -e "s|^  Delete \"\$INSTDIR\\\\uninstall.exe\"|&\n  Delete \"\$INSTDIR\\\\old-extra.txt\"|" \
    "$nsis_script" >"$work/old.nsi"
grep -q 'old-extra.txt" "' "$work/old.nsi" && grep -q 'Delete "$INSTDIR\\old-extra.txt"' "$work/old.nsi" ||
  fail "cannot make the older version's script from $nsis_script"
"$makensis" -V1 -INPUTCHARSET UTF8 "$work/old.nsi" >"$work/makensis.log" 2>&1 ||
  fail "makensis failed on the older version: $(cat "$work/makensis.log")"
"$wine" "$old_installer" /S || fail "the older installer failed: exit code $?"
[ -f "$install_unix/old-extra.txt" ] || fail "the older version did not install its extra file"

# 1. Silent install over it: exit code 0, every shipped file and the uninstaller,
#    nothing else (the older version's extra file is gone); the uninstall entry is
#    the user's (HKCU), none is the machine's, and gives the folder's size.
"$wine" "$installer" /S || fail "the installer failed: exit code $?"
[ -d "$install_unix" ] || fail "nothing installed in $install_dir"
diff <(files "$bundle"; echo uninstall.exe) <(files "$install_unix" | LC_ALL=C sort) >"$work/diff" ||
  fail "installed files differ from the shipped folder: $(cat "$work/diff")"
cmp -s "$bundle/siloma.exe" "$install_unix/siloma.exe" || fail "the installed siloma.exe differs from the shipped one"
uninstall_key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Siloma'
"$wine" reg query "$uninstall_key" /v UninstallString >/dev/null 2>&1 || fail "no uninstall entry in $uninstall_key"
! "$wine" reg query 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Siloma' >/dev/null 2>&1 ||
  fail "the installer wrote the machine's uninstall entry"
# EstimatedSize: KiB, the files' sizes each rounded (within a KiB a file).
size=$("$wine" reg query "$uninstall_key" /v EstimatedSize 2>/dev/null | tr -d '\r' |
  awk '$1 == "EstimatedSize" && $2 == "REG_DWORD" {print $3}')
bytes=$(find "$install_unix" -type f -printf '%s\n' | awk '{s += $1} END {print s}')
count=$(find "$install_unix" -type f | wc -l)
[ -n "$size" ] && [ $((size)) -le $((bytes / 1024 + count)) ] && [ $((size)) -ge $((bytes / 1024 - count)) ] ||
  fail "EstimatedSize is '${size:-missing}' KiB for $bytes bytes in $count files"
# What Apps & features shows: the one name, the developers, the description;
# exported as the registry editor does (UTF-16: reg query prints in the console's
# code page, which has no Cyrillic here).
"$wine" reg export "$uninstall_key" "$(winepath_of "$work/entry.reg")" /y >/dev/null 2>&1 ||
  fail "cannot export the uninstall entry"
entry=$(iconv -f UTF-16 -t UTF-8 "$work/entry.reg" | tr -d '\r')
for pair in '"DisplayName"="Siloma"' '"Publisher"="The Siloma developers"' \
  '"Comments"="Тренажёр хираганы и катаканы"'; do
  grep -qxF "$pair" <<<"$entry" || fail "the uninstall entry lacks $pair: $entry"
done

# 2. The shortcut: its target and its "Start in" folder, through IShellLink.
[ -f "$shortcut_unix" ] || fail "no shortcut $shortcut"
mapfile -t link < <("$wine" "$shortcut_probe" "$shortcut" | tr -d '\r')
[ "${link[0]:-}" = "$install_dir\\siloma.exe" ] || fail "the shortcut's target is '${link[0]:-}'"
[ "${link[1]:-}" = "$install_dir" ] || fail "the shortcut's folder is '${link[1]:-}'"
[ "${link[2]:-}" = "Тренажёр хираганы и катаканы" ] || fail "the shortcut's description is '${link[2]:-}'"

# 3. Started from the shortcut (as the Start menu does, through the shell): the
#    window, a glyph on Enter, the end on Esc, siloma.ini in the shortcut's
#    folder, beside Help.txt.
dir="$work/shortcut-start"
mkdir -p "$dir"
(cd "$dir" && exec "$wine" start.exe /wait "$shortcut") >"$dir/siloma.log" 2>&1 &
app_pid=$!
started+=("$app_pid")
window=$(wait_window Siloma) || fail "started from the shortcut: no main window"
xdotool windowfocus --sync "$window"
expect_glyph_after_enter "started from the shortcut"
# An installer run while Siloma runs from the folder: silent, it fails (exit code
# 2, the code of an aborted installation) and changes nothing.
listing() {
  (cd "$install_unix" && find . -type f -printf '%p %s %T@\n' | LC_ALL=C sort)
}
listing >"$work/before-running-install"
status=0
"$wine" "$installer" /S || status=$?
[ "$status" -eq 2 ] || fail "installing over the running program: exit code $status, not 2"
listing | cmp -s - "$work/before-running-install" ||
  fail "installing over the running program changed the folder: $(listing | diff "$work/before-running-install" - || true)"
"$probe" find Siloma >/dev/null 2>&1 || fail "installing over the running program ended it"
xdotool windowactivate --sync "$window" 2>/dev/null || xdotool windowfocus --sync "$window"
xdotool key Escape
# Wine's start.exe does not wait for a program that a shortcut starts, so the
# program's end is seen by its window and its settings file.
window_gone() {
  ! "$probe" find Siloma >/dev/null 2>&1
}
poll 15 window_gone || fail "started from the shortcut: the window stays after Esc"
poll 15 test -f "$install_unix/siloma.ini" || fail "no siloma.ini in the shortcut's folder"
expect_exit_0 "start.exe"
[ ! -e "$dir/siloma.ini" ] || fail "siloma.ini was written in the folder that started the shell"
dir=$install_unix
expect_profile "started from the shortcut" 2 0
cp "$install_unix/siloma.ini" "$work/siloma.ini.kept"

# 4. Installing again keeps siloma.ini as it is, beside the shipped files.
"$wine" "$installer" /S || fail "installing again failed: exit code $?"
diff <( (files "$bundle"; echo siloma.ini; echo uninstall.exe) | LC_ALL=C sort) <(files "$install_unix") >"$work/diff" ||
  fail "installed again, the folder differs: $(cat "$work/diff")"
cmp -s "$work/siloma.ini.kept" "$install_unix/siloma.ini" || fail "installing again changed siloma.ini"

# 5. Silent uninstall (it runs from a copy of itself and returns at once): the
#    folder keeps only siloma.ini, unchanged; the shortcut and the entry are gone.
"$wine" "$install_unix/uninstall.exe" /S || fail "the uninstaller failed: exit code $?"
only_settings_left() {
  [ "$(files "$install_unix")" = siloma.ini ]
}
poll 30 only_settings_left || fail "after uninstalling, the folder holds: $(files "$install_unix" | tr '\n' ' ')"
cmp -s "$work/siloma.ini.kept" "$install_unix/siloma.ini" || fail "the uninstaller changed siloma.ini"
[ -z "$(find "$install_unix" -mindepth 1 -type d)" ] || fail "folders left: $(find "$install_unix" -mindepth 1 -type d)"
[ ! -e "$shortcut_unix" ] || fail "the shortcut is still there"
! "$wine" reg query "$uninstall_key" >/dev/null 2>&1 || fail "the uninstall entry is still there"

echo "PASS"

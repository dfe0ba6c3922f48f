#!/usr/bin/env bash
# The shipped folder and the zip: the zip holds exactly the folder; the folder holds
# siloma.exe, Help.txt, the licence texts, the two plugins, Qt's Russian words
# (translations\qtbase_ru.qm, Debian's file), and exactly the DLLs that siloma.exe
# and the plugins import, directly or through each other, that Windows itself does
# not provide; the program and every DLL without symbol tables
# or debugging information; the licence texts with Windows line ends, among them
# Siloma's own and the exact source and build of Qt.
# Usage: bundle.sh BUNDLE ZIP OBJDUMP
set -euo pipefail
bundle=$1 zip=$2 objdump=$3
fail() { echo "FAIL: $*" >&2; exit 1; }
[ -f "$zip" ] || fail "no zip $zip"

name=$(basename "$bundle")
diff <(cd "$(dirname "$bundle")" && find "$name" -type f | LC_ALL=C sort) \
     <(cmake -E tar tf "$zip" | grep -v '/$' | LC_ALL=C sort) >/tmp/bundle-diff.$$ ||
  { cat /tmp/bundle-diff.$$ >&2; rm -f /tmp/bundle-diff.$$; fail "the zip does not hold exactly the folder"; }
rm -f /tmp/bundle-diff.$$

source_dir=$(cd "$(dirname "$0")/../../.." && pwd)
for file in siloma.exe Help.txt platforms/qwindows.dll styles/qwindowsvistastyle.dll \
  licenses/LGPL-3.0.txt licenses/GPL-3.0.txt licenses/Qt-copyright.txt licenses/README.txt \
  licenses/Siloma-LICENSE.txt licenses/IPA_Font_License_Agreement_v1.0.txt licenses/Qt-build-script.txt \
  licenses/Qt-translations-copyright.txt translations/qtbase_ru.qm; do
  [ -f "$bundle/$file" ] || fail "$file is missing"
done
cmp -s "$bundle/Help.txt" "$source_dir/Help.txt" || fail "Help.txt is not the shipped help text"
# Qt's Russian words: Debian's file, whole (it loads no other).
cmp -s "$bundle/translations/qtbase_ru.qm" /usr/share/qt6/translations/qtbase_ru.qm ||
  fail "translations/qtbase_ru.qm is not Qt's Russian translation"

# Licence texts: every line ends in CR LF; the copies are their sources' texts.
for text in "$bundle"/licenses/*.txt; do
  ! LC_ALL=C grep -q $'[^\r]$\|^$' "$text" || fail "$(basename "$text") has lines without CR LF"
done
cmp -s <(tr -d '\r' <"$bundle/licenses/Siloma-LICENSE.txt") "$source_dir/LICENSE" ||
  fail "licenses/Siloma-LICENSE.txt is not the project's LICENSE"
grep -q '^MIT License' "$source_dir/LICENSE" || fail "LICENSE is not the MIT licence"
cmp -s <(tr -d '\r' <"$bundle/licenses/Qt-build-script.txt") "$source_dir/scripts/windows-qt.sh" ||
  fail "licenses/Qt-build-script.txt is not scripts/windows-qt.sh"
for words in '6.4.2+dfsg-10' 'https://snapshot.debian.org/package/qt6-base/6.4.2%2Bdfsg-10/' \
  'GCC 12' 'posix thread model' 'IPA Font License Agreement v1.0' 'Siloma-LICENSE.txt' \
  'translations\qtbase_ru.qm' 'qt6-translations-l10n, version 6.4.2-1'; do
  grep -qF "$words" "$bundle/licenses/README.txt" || fail "licenses/README.txt does not say '$words'"
done

# No symbol table nor debugging sections in the program and the DLLs: objdump
# lists no symbols and no .debug_* section.
while read -r file; do
  symbols=$("$objdump" -t "$file" | grep -c '^\[' || true)
  [ "$symbols" -eq 0 ] || fail "$file keeps $symbols symbols"
  ! "$objdump" -h "$file" | grep -q ' \.debug_' || fail "$file keeps debugging sections"
done < <(find "$bundle" -name '*.exe' -o -name '*.dll')

# The DLLs reached from the program and the plugins, among those in the folder.
imports() {
  "$objdump" -p "$1" | sed -n 's/^[[:space:]]*DLL Name: //p'
}
declare -A needed=()
queue=("$bundle/siloma.exe" "$bundle/platforms/qwindows.dll" "$bundle/styles/qwindowsvistastyle.dll")
while [ ${#queue[@]} -gt 0 ]; do
  file=${queue[0]}
  queue=("${queue[@]:1}")
  while read -r dll; do
    [ -f "$bundle/$dll" ] || continue # a system DLL
    if [ -z "${needed[$dll]:-}" ]; then
      needed[$dll]=1
      queue+=("$bundle/$dll")
    fi
  done < <(imports "$file")
done
shipped=$(cd "$bundle" && ls -1 ./*.dll | sed 's|^\./||' | LC_ALL=C sort)
wanted=$(printf '%s\n' "${!needed[@]}" | LC_ALL=C sort)
[ "$shipped" = "$wanted" ] || fail "DLLs shipped: $(echo $shipped); needed: $(echo $wanted)"
grep -qx 'Qt6Widgets.dll' <<<"$wanted" || fail "siloma.exe does not import Qt6Widgets.dll"
program_imports=$(imports "$bundle/siloma.exe")
grep -qix 'kernel32.dll' <<<"$program_imports" || fail "cannot read siloma.exe's imports"
# A windowed program (subsystem 2: Windows GUI), with resources (icon, version).
headers=$("$objdump" -p "$bundle/siloma.exe")
grep -Eq '^Subsystem[[:space:]]+0*2[[:space:]]' <<<"$headers" || fail "siloma.exe is not a windowed program"
# Resource types, the first level of the resource directory: 14 a group icon, 16 version information.
for type in 0e 10; do
  grep -Eq "^[0-9a-f]+   Entry: ID: 0x0000$type," <<<"$headers" || fail "siloma.exe lacks resources of type 0x$type"
done
echo "PASS"

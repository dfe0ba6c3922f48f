#!/usr/bin/env bash
# Checks that every tracked C++ file (.cpp, .h and the like) is as clang-format
# leaves it with the project's .clang-format. Lists the files that are not, with a
# diff of what formatting would change, and exits 1 if there are any; exits 2 when
# it cannot check. Runs from any folder.
#   scripts/check-format.sh           check
#   scripts/check-format.sh --fix     format those files in place (scripts/format.sh)
#   scripts/check-format.sh --list    print the files it checks, one a line
# The formatter's output differs from one clang-format version to another; the
# style is set for clang-format 14 (Debian 12's): another version is used only
# when named in $CLANG_FORMAT.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

# Files that are not to be formatted (made by a tool, or kept as another project
# ships them), as paths from the top of the tree; shell patterns allowed. None of
# the tracked files is either today.
not_formatted=(
)

cxx_patterns=('*.cpp' '*.h' '*.hpp' '*.cc' '*.cxx' '*.hh')

# The files, from git; in a copy without git's records, the files found in the
# tree outside the build folders.
list_files() {
  local files top
  top=$(git -C "$root" rev-parse --show-toplevel 2>/dev/null || true)
  if [ -n "$top" ] && [ "$(cd "$top" && pwd -P)" = "$(cd "$root" && pwd -P)" ]; then
    files=$(git -C "$root" ls-files -- "${cxx_patterns[@]}")
  else
    local names=()
    for p in "${cxx_patterns[@]}"; do names+=(-o -name "$p"); done
    files=$(cd "$root" && find . \( -path './build*' -o -path './.git' \) -prune \
      -o -type f \( "${names[@]:1}" \) -print | sed 's|^\./||' | LC_ALL=C sort)
  fi
  local f skip p
  while IFS= read -r f; do
    if [ -z "$f" ] || [ ! -f "$root/$f" ]; then continue; fi
    skip=
    for p in ${not_formatted[@]+"${not_formatted[@]}"}; do
      # shellcheck disable=SC2053 # the entries are patterns
      if [[ $f == $p ]]; then skip=1; break; fi
    done
    if [ -z "$skip" ]; then printf '%s\n' "$f"; fi
  done <<<"$files"
}

mode=${1:-check}
case $mode in
  check | --fix) ;;
  --list) list_files; exit 0 ;;
  *) echo "usage: scripts/check-format.sh [--fix | --list]" >&2; exit 2 ;;
esac

clang_format=${CLANG_FORMAT:-}
if [ -z "$clang_format" ]; then
  for c in clang-format-14 clang-format; do
    if command -v "$c" >/dev/null; then clang_format=$c; break; fi
  done
fi
if [ -z "$clang_format" ] || ! command -v "$clang_format" >/dev/null; then
  echo "check-format: clang-format not found; install it with: scripts/install-deps.sh test" >&2
  exit 2
fi
version=$("$clang_format" --version)
if [ -z "${CLANG_FORMAT:-}" ] && ! grep -q 'version 14\.' <<<"$version"; then
  echo "check-format: $version is not clang-format 14, whose output the style is set for;" >&2
  echo "check-format: install clang-format-14, or name the one to use in CLANG_FORMAT" >&2
  exit 2
fi
cd "$root"
# Without the file clang-format would use its own default style; with one it cannot
# read, every file would show as differing.
if [ ! -f .clang-format ]; then
  echo "check-format: $root/.clang-format is missing" >&2
  exit 2
fi
if ! "$clang_format" --style=file --dump-config --assume-filename=check.cpp </dev/null >/dev/null; then
  echo "check-format: $root/.clang-format cannot be read by $version" >&2
  exit 2
fi

mapfile -t files < <(list_files)
if [ ${#files[@]} -eq 0 ]; then
  echo "check-format: no C++ files found under $root" >&2
  exit 2
fi
if [ "$mode" = --fix ]; then
  printf '%s\0' "${files[@]}" | xargs -0 -n 16 -P "$(nproc)" "$clang_format" --style=file -i
  echo "format: ${#files[@]} files formatted ($version)"
  exit 0
fi

unformatted=()
for f in "${files[@]}"; do
  if ! errors=$("$clang_format" --style=file --dry-run --Werror "$f" 2>&1); then
    # Anything but the report of a difference is the formatter failing.
    if ! grep -q 'clang-format-violations' <<<"$errors"; then
      echo "check-format: $clang_format failed on $f:" >&2
      printf '%s\n' "$errors" >&2
      exit 2
    fi
    unformatted+=("$f")
  fi
done

if [ ${#unformatted[@]} -eq 0 ]; then
  echo "check-format: ${#files[@]} files checked, all formatted ($version)"
  exit 0
fi
echo "check-format: ${#unformatted[@]} of ${#files[@]} files are not formatted ($version):"
printf '  %s\n' "${unformatted[@]}"
echo
echo "What formatting would change (the first 400 lines):"
for f in "${unformatted[@]}"; do
  "$clang_format" --style=file "$f" | diff -u --label "a/$f" --label "b/$f" "$f" - || true
done | head -n 400 || true
echo
echo "check-format: format them with scripts/format.sh (or one file: $clang_format -i --style=file FILE)"
exit 1

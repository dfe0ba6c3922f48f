#!/usr/bin/env bash
# Runs clang-tidy 14 with the project's .clang-tidy (checks that look for bugs) over
# the program's own code: every source file the build compiles, tests and
# benchmarks left out, and the project's headers they include. A tool for
# contributors; the tests do not run it.
#   scripts/tidy.sh              every such file
#   scripts/tidy.sh FILE...      only these (paths from the top of the tree)
# Installs what is missing, then configures and builds build-tidy/ (the build
# writes the headers that uic and moc make, and compile_commands.json), or the
# folder named in $SILOMA_TIDY_BUILD. Prints each warning once, with a count for
# each check; clang-tidy's whole output, notes and all, is kept in the build
# folder's clang-tidy.log. Exits 1 when there are warnings. Runs from any folder;
# $CLANG_TIDY names another clang-tidy than version 14.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${SILOMA_TIDY_BUILD:-$root/build-tidy}

clang_tidy=${CLANG_TIDY:-}
if [ -z "$clang_tidy" ]; then
  "$root/scripts/install-deps.sh" run clang-tidy
  for c in clang-tidy-14 clang-tidy; do
    if command -v "$c" >/dev/null; then clang_tidy=$c; break; fi
  done
fi
if [ -z "$clang_tidy" ] || ! command -v "$clang_tidy" >/dev/null; then
  echo "tidy: clang-tidy not found" >&2
  exit 2
fi
version=$("$clang_tidy" --version | grep -o 'version [0-9.]*' | head -n1)

"$root/scripts/build.sh" "$build" -DCMAKE_EXPORT_COMPILE_COMMANDS=ON \
  -DSILOMA_BUILD_TESTS=OFF -DSILOMA_BUILD_BENCHMARKS=OFF >/dev/null

cd "$root"
if [ $# -gt 0 ]; then
  files=()
  for f in "$@"; do files+=("$root/${f#./}"); done
else
  # The compiled sources in the tree, not the ones the build folder holds.
  mapfile -t files < <(grep -o '"file": *"[^"]*"' "$build/compile_commands.json" \
    | sed 's/^"file": *"//; s/"$//' | grep -v "^$build/" | LC_ALL=C sort -u)
fi
if [ ${#files[@]} -eq 0 ]; then
  echo "tidy: no source files found in $build/compile_commands.json" >&2
  exit 2
fi

log=$build/clang-tidy.log
echo "tidy: clang-tidy $version over ${#files[@]} files; the whole output goes to $log"
status=0
printf '%s\0' "${files[@]}" | xargs -0 -n 1 -P "$(nproc)" \
  "$clang_tidy" -p "$build" --quiet >"$log" 2>&1 || status=$?
# A file clang-tidy could not compile shows as "error:" lines; warnings as "warning:".
warnings=$(grep -E '^[^ ].*:[0-9]+:[0-9]+: (warning|error):' "$log" \
  | sed "s|^$root/||" | LC_ALL=C sort -u || true)
if [ -z "$warnings" ]; then
  if [ "$status" -ne 0 ]; then
    echo "tidy: clang-tidy failed (exit $status); see $log" >&2
    exit 2
  fi
  echo "tidy: no warnings"
  exit 0
fi
printf '%s\n' "$warnings"
echo
echo "tidy: $(wc -l <<<"$warnings") warnings, by check:"
grep -oE '\[[A-Za-z0-9.,_-]+\]$' <<<"$warnings" | LC_ALL=C sort | uniq -c | sort -rn
exit 1

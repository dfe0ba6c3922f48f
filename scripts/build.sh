#!/usr/bin/env bash
# Configures and builds one build folder:
#   scripts/build.sh DIR [cmake options...] [--target TARGET...]
# Every build folder shares one compiler cache (ccache, when installed). A folder
# that another user left behind, such as root through sudo, is reported with the
# command that gives it back, rather than failing inside CMake.
set -euo pipefail
dir=$1; shift
options=() targets=()
while [ $# -gt 0 ]; do
  if [ "$1" = --target ]; then
    shift; targets+=("$1")
  else
    options+=("$1")
  fi
  shift
done
if [ -e "$dir" ]; then
  foreign=$(find "$dir" ! -user "$(id -u)" -print -quit 2>/dev/null || true)
  if [ -n "$foreign" ]; then
    echo "build: $dir holds files of another user ($(stat -c %U "$foreign"): $foreign)," >&2
    echo "build: left by a run as root or through sudo. Give the folder back with:" >&2
    echo "  sudo chown -R $(id -un): $dir" >&2
    exit 1
  fi
fi
launcher=()
if command -v ccache >/dev/null; then
  launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  # Paths inside the source tree are hashed relative to it, so clones share hits.
  export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$(cd "$(dirname "$0")/.." && pwd)}
fi
cmake -S "$(dirname "$0")/.." -B "$dir" "${launcher[@]}" "${options[@]}" >/dev/null
cmake --build "$dir" --parallel "$(nproc)" ${targets[@]+--target "${targets[@]}"}

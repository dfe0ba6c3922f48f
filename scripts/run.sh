#!/usr/bin/env bash
# Installs what is missing, builds Siloma and starts it from the build folder,
# where the help text lies beside the program and the settings are kept.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh" "$root/build"
cd "$root/build"
if [ ! -x ./siloma ]; then
  echo "Siloma: the drill engine is built; the main window is not there yet."
  exit 0
fi
exec ./siloma

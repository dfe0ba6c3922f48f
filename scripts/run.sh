#!/usr/bin/env bash
# Installs what building and running need, builds Siloma in build/ and starts it
# there, where the help text lies beside the program and the settings are kept.
# Run it as yourself; it asks sudo only to install packages.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh" run
"$root/scripts/build.sh" "$root/build" -DSILOMA_BUILD_TESTS=OFF -DSILOMA_BUILD_BENCHMARKS=OFF
cd "$root/build"
exec ./siloma

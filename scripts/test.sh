#!/usr/bin/env bash
# Installs what is missing, builds everything twice (with AddressSanitizer and
# UndefinedBehaviorSanitizer, and plain) and runs every test with CTest.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"

# Sanitizer build first, so that the plain run's CTest summary closes the output.
"$root/scripts/build.sh" "$root/build-asan" -DSILOMA_SANITIZE=ON -DSILOMA_WERROR=ON -DSILOMA_BUILD_BENCHMARKS=OFF
(cd "$root/build-asan" && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --output-on-failure -L sanitize)

"$root/scripts/build.sh" "$root/build" -DSILOMA_WERROR=ON
cd "$root/build" && ctest --output-on-failure

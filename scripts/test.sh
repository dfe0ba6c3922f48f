#!/usr/bin/env bash
# Installs what is missing, then builds and tests four ways: every test under
# AddressSanitizer and UndefinedBehaviorSanitizer, the libFuzzer targets for a
# bounded number of inputs, everything below Qt built for Windows with mingw-w64
# and tested under Wine, and every test in the plain build, whose CTest summary
# closes the output. Skipped tests are listed with their reasons. Root is needed
# only to install packages (install-deps.sh asks sudo for that).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0
export LSAN_OPTIONS="suppressions=$root/tests/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

echo "== sanitizer build"
"$root/scripts/build.sh" "$root/build-asan" -DSILOMA_SANITIZE=ON -DSILOMA_WERROR=ON -DSILOMA_BUILD_BENCHMARKS=OFF
(cd "$root/build-asan" && "$root/scripts/ctest.sh" --output-on-failure -j2 -L sanitize)

echo "== fuzzing"
CC=clang CXX=clang++ cmake -S "$root" -B "$root/build-fuzz" -DSILOMA_FUZZ=ON \
  -DSILOMA_BUILD_TESTS=OFF -DSILOMA_BUILD_BENCHMARKS=OFF >/dev/null
cmake --build "$root/build-fuzz" --parallel "$(nproc)" --target fuzz_targets
(cd "$root/build-fuzz" && ctest --output-on-failure -L fuzz)

echo "== windows build (mingw-w64, tests under Wine)"
"$root/scripts/build.sh" "$root/build-windows" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" \
  -DSILOMA_WERROR=ON
(cd "$root/build-windows" && "$root/scripts/ctest.sh" --output-on-failure -j2)

echo "== plain build"
"$root/scripts/build.sh" "$root/build" -DSILOMA_WERROR=ON
cd "$root/build" && "$root/scripts/ctest.sh" --output-on-failure -j2

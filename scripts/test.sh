#!/usr/bin/env bash
# Installs what is missing, then builds and tests four ways: every test under
# AddressSanitizer and UndefinedBehaviorSanitizer, the libFuzzer targets for a
# bounded number of inputs, everything below Qt built for Windows with mingw-w64
# and tested under Wine, and every test in the plain build, whose CTest summary
# closes the output. Skipped tests are listed with their reasons, and each stage
# says how long it took. Run it as yourself: root is needed only to install
# packages, which install-deps.sh asks sudo for.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh" test
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0
export LSAN_OPTIONS="suppressions=$root/tests/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
# One compiler cache for every build folder (scripts/build.sh).
export CCACHE_BASEDIR=$root

stage_start=$SECONDS
stage() { stage_start=$SECONDS; echo "== $1"; }
took() { echo "== $1 took $((SECONDS - stage_start)) s"; }

stage "sanitizer build"
"$root/scripts/build.sh" "$root/build-asan" -DSILOMA_SANITIZE=ON -DSILOMA_WERROR=ON \
  -DSILOMA_BUILD_TESTS=ON -DSILOMA_BUILD_BENCHMARKS=OFF
(cd "$root/build-asan" && "$root/scripts/ctest.sh" --output-on-failure -j2 -L sanitize)
took "sanitizer build and tests"

stage "fuzzing"
CC=clang CXX=clang++ "$root/scripts/build.sh" "$root/build-fuzz" -DSILOMA_FUZZ=ON \
  -DSILOMA_BUILD_TESTS=OFF -DSILOMA_BUILD_BENCHMARKS=OFF --target fuzz_targets
(cd "$root/build-fuzz" && ctest --output-on-failure -L fuzz)
took "fuzzing"

stage "windows build (mingw-w64, tests under Wine)"
"$root/scripts/build.sh" "$root/build-windows" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" \
  -DSILOMA_WERROR=ON
(cd "$root/build-windows" && "$root/scripts/ctest.sh" --output-on-failure -j2)
took "windows build and tests"

stage "plain build"
"$root/scripts/build.sh" "$root/build" -DSILOMA_WERROR=ON -DSILOMA_BUILD_TESTS=ON -DSILOMA_BUILD_BENCHMARKS=ON
took "plain build"
cd "$root/build" && "$root/scripts/ctest.sh" --output-on-failure -j2

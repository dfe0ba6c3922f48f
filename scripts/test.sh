#!/usr/bin/env bash
# Installs what is missing, checks the C++ files' format (scripts/check-format.sh)
# and the commit messages (scripts/check-commits.sh),
# then builds and tests four ways: every test under
# AddressSanitizer and UndefinedBehaviorSanitizer, the libFuzzer targets for a
# bounded number of inputs, the Windows build with mingw-w64 tested under Wine
# (everything below Qt; with Qt for Windows, scripts/windows-qt.sh, also the
# program, its zip and its installer), and every test in the plain build, whose CTest summary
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

# The C++ files in clang-format's layout, and commit messages with a short
# subject and a body: checked first, as they take seconds.
stage "format and commit messages"
"$root/scripts/check-format.sh"
"$root/scripts/check-commits.sh"
took "format and commit messages"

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
# With Qt for Windows (found, or unpacked from $SILOMA_WINDOWS_QT_ARCHIVE) the whole
# program, its zip and installer, and their tests under Wine; without it the parts
# below Qt, and the program's test is skipped saying how to get the kit.
kit_status=0
kit=$("$root/scripts/windows-qt.sh") || kit_status=$?
if [ "$kit_status" -eq 0 ]; then
  windows_options=(-DSILOMA_WINDOWS_QT="$kit" -DSILOMA_PORTABLE_ONLY=OFF)
elif [ "$kit_status" -eq 2 ]; then
  windows_options=(-USILOMA_WINDOWS_QT -DSILOMA_PORTABLE_ONLY=ON)
else
  exit "$kit_status"
fi
"$root/scripts/build.sh" "$root/build-windows" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" \
  -DSILOMA_WERROR=ON "${windows_options[@]}"
(cd "$root/build-windows" && "$root/scripts/ctest.sh" --output-on-failure -j2)
took "windows build and tests"

stage "plain build"
"$root/scripts/build.sh" "$root/build" -DSILOMA_WERROR=ON -DSILOMA_BUILD_TESTS=ON -DSILOMA_BUILD_BENCHMARKS=ON
took "plain build"
cd "$root/build" && "$root/scripts/ctest.sh" --output-on-failure -j2

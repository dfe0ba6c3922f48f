#!/usr/bin/env bash
# Start-up of siloma.exe under Wine against a bare Qt window with the same
# controls (startup_baseline.exe, bench/BaselineDialog.cpp), like for like: the
# baseline is a window of the main window's own type and flags (Qt::Window), for
# which Qt's Windows plugin asks Direct3D 9 about the graphics card at start, as
# it does for the program. Both run from a copy of the folder that the Windows zip
# ships, alternately, in Xvfb under openbox with a warm Wine server, at 120 dpi.
# (Switching Wine's Direct3D off instead is no way: qwindows.dll then fails to
# load.) A third run in each round is the baseline as a Qt::Dialog
# (startup_baseline.exe --dialog-type), which Qt does not ask about: the
# difference is what the question costs under Wine, where Direct3D starts on a
# software renderer; on Windows it asks the driver. The time runs from just before Wine is
# started to the moment the window is shown (viewable in the X server, polled
# every 10 ms); then the window is closed and the process awaited. Prints the
# medians, the ratio to the baseline and the question's cost, and the sizes of
# the zip and the installer. A benchmark: it reports, it never fails on a figure.
# Usage: bash bench/windows-startup.sh [BUILD_WINDOWS_DIR] [RUNS]
#   (default build-windows/, configured with Qt for Windows as scripts/test.sh
#   does; 20 runs of each)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath -m "${1:-$root/build-windows}")
runs=${2:-20}

bundle=$(find "$build" -maxdepth 1 -type d -name 'siloma-*-windows-x64' | head -n1)
baseline_exe="$build/bench/startup_baseline.exe"
probe="$build/tests/windows/program/x11probe"
profile_probe="$build/tests/windows/program/profile_probe.exe"
template="$build/wine-prefix"
wine=$(command -v wine64 || echo /usr/lib/wine/wine64)
wineserver=$(command -v wineserver64 || command -v wineserver || echo /usr/lib/wine/wineserver64)
[ -x "$wine" ] || wine=/usr/lib/wine/wine64
[ -x "$wineserver" ] || wineserver=/usr/lib/wine/wineserver64
for need in "$bundle/siloma.exe" "$baseline_exe" "$probe" "$template/system.reg"; do
  [ -e "$need" ] || { echo "windows-startup: $need is missing: build $build with Qt for Windows first" >&2; exit 1; }
done
source_dir=$root
source "$root/tests/windows/program/winelib.sh"

# Both programs from one folder: the same DLLs, plugins and current directory.
app="$work/app"
cp -r "$bundle" "$app"
cp "$baseline_exe" "$app/"

# one PROGRAM TITLE [ARGUMENT]: milliseconds from start to the shown window.
one() {
  local started pid id elapsed
  rm -f "$app/siloma.ini"
  started=$EPOCHREALTIME
  (cd "$app" && exec "$wine" "$1" ${3:+"$3"}) >/dev/null 2>&1 &
  pid=$!
  until id=$("$probe" find "$2" 2>/dev/null); do
    sleep 0.01
  done
  elapsed=$(python3 -c "print(round(($EPOCHREALTIME - $started) * 1000))")
  "$probe" close "${id%%$'\n'*}" >/dev/null
  for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.05; done
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  echo "$elapsed"
}

# A first start of each, not counted: Wine's own services and the DLLs in the cache.
one siloma.exe Siloma >/dev/null
one startup_baseline.exe Baseline >/dev/null
program=() baseline=() dialog=()
for i in $(seq "$runs"); do
  program+=("$(one siloma.exe Siloma)")
  baseline+=("$(one startup_baseline.exe Baseline)")
  dialog+=("$(one startup_baseline.exe Baseline --dialog-type)")
  echo "windows-startup: run $i: siloma.exe ${program[-1]} ms, baseline ${baseline[-1]} ms," \
    "baseline as a dialog ${dialog[-1]} ms" >&2
done

python3 - "${program[*]}" "${baseline[*]}" "${dialog[*]}" <<'PY'
import statistics, sys
program, baseline, dialog = ([int(x) for x in arg.split()] for arg in sys.argv[1:4])
p, b, d = statistics.median(program), statistics.median(baseline), statistics.median(dialog)
print(f"start-up to the shown window under Wine, median of {len(program)} alternating runs:")
print(f"  siloma.exe                          {p:7.0f} ms  (min {min(program)}, max {max(program)})")
print(f"  startup_baseline (Qt::Window)       {b:7.0f} ms  (min {min(baseline)}, max {max(baseline)})")
print(f"  ratio                               {p / b:7.2f}")
# Each start against the baseline start beside it, as startup.py judges its goal.
pairs = statistics.median(x / y for x, y in zip(program, baseline))
print(f"  run by run (median of pair ratios)  {pairs:7.3f}")
print(f"  startup_baseline as a Qt::Dialog    {d:7.0f} ms  (min {min(dialog)}, max {max(dialog)})")
print(f"  Qt's Direct3D question costs        {b - d:7.0f} ms under Wine")
PY
for file in "$build"/siloma-*-windows-x64.zip "$build"/siloma-*-windows-x64-setup.exe; do
  [ -f "$file" ] && printf '  %-40s %6.1f MiB (%d bytes)\n' "$(basename "$file")" \
    "$(python3 -c "print($(stat -c %s "$file") / 1048576)")" "$(stat -c %s "$file")"
done

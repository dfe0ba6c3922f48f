#!/usr/bin/env bash
# Runs every benchmark and prints one table of the figures against their targets:
# the drill engine (engine_bench), the windows in the process (ui_bench: a press
# of "Дальше!", the table windows, the help window, "Итоги") and start-up as whole
# processes against a bare Qt dialog (startup.py, offscreen and under Xvfb, there
# inside a D-Bus session and outside one).
# Usage: bash bench/run-all.sh [BUILD_DIR]; BUILD_DIR defaults to build/ and is
# configured and built as needed (Linux only: the start-up probe is preloaded).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath -m "${1:-$root/build}")
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

# step NAME COMMAND...: runs a step with its output in a log, shown only if it fails.
step() {
  local name=$1
  shift
  echo "run-all: $name" >&2
  if ! "$@" >"$out/step.log" 2>&1; then
    cat "$out/step.log" >&2
    echo "run-all: $name failed" >&2
    exit 1
  fi
}

"$root/scripts/install-deps.sh"
load_before=$(cut -d' ' -f1 /proc/loadavg)
step "configure $build" cmake -S "$root" -B "$build" -DSILOMA_BUILD_BENCHMARKS=ON
type=$(sed -n 's/^CMAKE_BUILD_TYPE:[A-Z]*=//p' "$build/CMakeCache.txt")
case "$type" in
  Release | RelWithDebInfo | MinSizeRel) ;;
  *) echo "run-all: $build is a '$type' build; the figures are meant for Release or RelWithDebInfo" >&2 ;;
esac
step "build" cmake --build "$build" --parallel "$(nproc)" \
  --target siloma engine_bench ui_bench startup_baseline first_paint_probe

export XDG_RUNTIME_DIR="$out/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"
step "engine benchmarks" "$build/bench/engine_bench" --benchmark_repetitions=10 \
  --benchmark_report_aggregates_only=true --benchmark_out="$out/engine.json" --benchmark_out_format=json
step "window benchmarks (offscreen)" "$build/bench/ui_bench" \
  --benchmark_out="$out/ui.json" --benchmark_out_format=json
step "start-up, offscreen and under Xvfb (inside and outside a D-Bus session)" python3 "$root/bench/startup.py" --program "$build/siloma" \
  --baseline "$build/bench/startup_baseline" --probe "$build/bench/libfirst_paint_probe.so" \
  --json "$out/startup.json"
echo >&2
python3 "$root/bench/table.py" --engine "$out/engine.json" --ui "$out/ui.json" \
  --startup "$out/startup.json" --load-before "$load_before" --command "bash bench/run-all.sh${*:+ $*}"

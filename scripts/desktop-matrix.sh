#!/usr/bin/env bash
# Runs the real-desktop cases (tests/e2e/desktop.sh, with every window behaviour
# of tests/e2e/window-rows.sh on every window) under several window managers on
# X11, xfwm4, openbox and KWin, and checks the program natively on
# Wayland under weston's headless back end (app_id, title and client-area sizes,
# read from the client's Wayland protocol log: headless weston takes no input,
# so its table windows cannot be opened there). Prints one table: case by
# desktop. Installs what it needs (apt-get, only what is missing). Too heavy for
# scripts/test.sh; run it by hand:  bash scripts/desktop-matrix.sh [BUILD_DIR]
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}

"$root/scripts/install-deps.sh" test xfwm4 kwin-x11 weston qt6-wayland dbus
[ -f "$build/CMakeCache.txt" ] || cmake -S "$root" -B "$build" >/dev/null
cmake --build "$build" --target siloma x11probe >/dev/null || exit 1
siloma="$build/siloma"
probe="$build/tests/e2e/x11probe"

out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
declare -A result
cases=()
desktops=()

# record DESKTOP LINES: "ok NAME" / "FAIL NAME: why" lines into the table.
record() {
  local desktop=$1 line name
  desktops+=("$desktop")
  while IFS= read -r line; do
    case $line in
      "ok "*) name=${line#ok }; result["$desktop|$name"]=ok ;;
      "FAIL "*) name=${line#FAIL }; name=${name%%:*}; result["$desktop|$name"]=FAIL
        echo "$desktop: $line" >>"$out/failures" ;;
      *) continue ;;
    esac
    [[ " ${cases[*]} " == *" $name "* ]] || printf '%s\n' "${cases[@]}" | grep -qxF "$name" || cases+=("$name")
  done <<<"$2"
}

x11_desktop() {
  local name=$1 lines
  shift
  echo "== $name" >&2
  lines=$(KWIN_COMPOSE=N timeout 600 bash "$root/tests/e2e/desktop.sh" "$siloma" "$probe" "$@" 2>"$out/$name.err")
  [ -n "$lines" ] || lines="FAIL window manager: $(tail -n 3 "$out/$name.err" | tr '\n' ' ')"
  record "$name" "$lines"
}

x11_desktop openbox openbox --sm-disable
x11_desktop xfwm4 dbus-run-session -- xfwm4 --compositor=off --sm-client-disable
x11_desktop KWin dbus-run-session -- kwin_x11 --replace

# Wayland: weston headless, the program on Qt's Wayland plugin without client-side
# decorations, so that a buffer is the client area alone.
wayland_case() { # NAME DPI SCALE WANT-SIZE
  local log="$out/wayland-$2-$3.log" runtime="$out/runtime-$2-$3" ok=ok why=""
  mkdir -m 700 "$runtime"
  XDG_RUNTIME_DIR=$runtime weston --backend=headless-backend.so --socket=siloma --width=1920 --height=1200 \
    --scale="$3" >"$runtime/weston.log" 2>&1 &
  local weston=$!
  for _ in $(seq 50); do [ -S "$runtime/siloma" ] && break; sleep 0.1; done
  mkdir -p "$out/cwd"
  (cd "$out/cwd" && XDG_RUNTIME_DIR=$runtime WAYLAND_DISPLAY=siloma QT_QPA_PLATFORM=wayland \
    QT_WAYLAND_DISABLE_WINDOWDECORATION=1 QT_FONT_DPI=$2 WAYLAND_DEBUG=1 timeout 5 "$siloma") >"$log" 2>&1
  kill "$weston" 2>/dev/null; wait "$weston" 2>/dev/null
  grep -q 'xdg_toplevel@[0-9]*\.set_app_id("ru.siloma.Siloma")' "$log" || { ok=FAIL; why="app_id: $(grep -o 'set_app_id([^)]*)' "$log")"; }
  grep -q 'xdg_toplevel@[0-9]*\.set_title("Siloma")' "$log" || { ok=FAIL; why="$why title"; }
  # The first buffer is the main window's: width x height in buffer (device) pixels.
  local size
  size=$(grep -m1 -o 'create_buffer(new id wl_buffer@[0-9]*, [0-9]*, [0-9]*, [0-9]*' "$log" | awk -F', ' '{print $3 "x" $4}')
  [ "$size" = "$4" ] || { ok=FAIL; why="$why main window $size, not $4"; }
  if [ "$ok" = ok ]; then echo "ok $1"; else echo "FAIL $1: $why"; fi
}
echo "== weston" >&2
record weston "$(
  wayland_case "app_id and sizes at 96 dpi" 96 1 484x215
  wayland_case "app_id and sizes at 120 dpi" 120 1 645x287
  wayland_case "app_id and sizes at 96 dpi, output scale 2" 96 2 1008x448
)"

# The table.
{
  printf '| case |'; printf ' %s |' "${desktops[@]}"; echo
  printf '|---|'; printf -- '---|%.0s' "${desktops[@]}"; echo
  for name in "${cases[@]}"; do
    printf '| %s |' "$name"
    for desktop in "${desktops[@]}"; do printf ' %s |' "${result["$desktop|$name"]:--}"; done
    echo
  done
}
if [ -s "$out/failures" ]; then
  echo
  cat "$out/failures"
  exit 1
fi

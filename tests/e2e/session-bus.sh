#!/usr/bin/env bash
# What the program asks of the D-Bus session bus from its start until it ends,
# with no screen reader running: only what Qt's accessibility bridge asks of it
# on X11, as in any Qt program (the bare start-up baseline too). The first
# accessibility event (a control's text or state set) makes the bridge connect
# once and ask whether the AT-SPI bus (org.a11y.Bus) is there and to be told
# when it comes; Orca needs no more. Anything else (a second connection, a desktop
# portal, a service of its own) is a request that outside a D-Bus session makes
# D-Bus look for a bus (dbus-launch) in every start, and the test fails on it.
# A private session bus, watched by dbus-monitor, while the program starts,
# draws two cards and ends with Esc.
# Usage: session-bus.sh SILOMA X11PROBE. Exit 77 (skipped) without the tools.
set -euo pipefail

siloma=$1
probe=$2
extra_tools="dbus-daemon dbus-monitor"
source "$(dirname "$0")/lib.sh"

dbus-daemon --session --nofork --print-address=3 3>"$work/bus-address" >"$work/bus.log" 2>&1 &
started+=($!)
poll 15 grep -q . "$work/bus-address" || fail "dbus-daemon did not start: $(cat "$work/bus.log")"
bus=$(head -n1 "$work/bus-address")
# Only the program is given the bus: the test's own tools (x11probe is a Qt
# program too) stay off it.
printf '#!/bin/bash\nDBUS_SESSION_BUS_ADDRESS=%q exec %q\n' "$bus" "$siloma" >"$work/siloma-on-bus"
chmod +x "$work/siloma-on-bus"
siloma=$work/siloma-on-bus
unset DBUS_SESSION_BUS_ADDRESS

# The monitor gives up its own name as it becomes one (its NameLost signal): from
# then on, it sees every message on the bus.
dbus-monitor --address "$bus" >"$work/monitor.log" 2>&1 &
monitor=$!
started+=("$monitor")
poll 15 grep -q 'member=NameLost' "$work/monitor.log" || fail "dbus-monitor did not start: $(cat "$work/monitor.log")"

start_siloma drill
xdotool key Return Return
# Unhurried: a request that Qt or the program would make a little after the
# window appears (a timer, a deferred look-up) arrives meanwhile.
sleep 1
xdotool key Escape
expect_exit_0 "drill"
kill "$monitor"
wait "$monitor" 2>/dev/null || true

# Each method call on the bus as "DESTINATION MEMBER FIRST-ARGUMENT", from the
# monitor's lines: a "method call" line, then its arguments indented, one a line.
calls=$(awk '
  function flush() { if (call != "") print call " " arg; call = ""; arg = "" }
  /^method call / {
    flush()
    match($0, /destination=[^ ]*/); destination = substr($0, RSTART + 12, RLENGTH - 12)
    match($0, /member=[^ ]*/); call = destination " " substr($0, RSTART + 7, RLENGTH - 7)
    first = 1; next
  }
  /^   / { if (call != "" && first) { arg = $0; sub(/^ *[a-z]+ /, "", arg); gsub(/"/, "", arg); first = 0 } next }
  { flush() }
  END { flush() }' "$work/monitor.log")

echo "method calls on the session bus:"
echo "$calls"
[ "$(grep -c ' Hello ' <<<"$calls")" -eq 1 ] || fail "not exactly one connection to the session bus"
grep -qx 'org.freedesktop.DBus NameHasOwner org.a11y.Bus' <<<"$calls" ||
  fail "the accessibility bridge's question (is org.a11y.Bus there?) was not seen"
while read -r destination member argument; do
  [ "$destination" = org.freedesktop.DBus ] || fail "a call to another service: $destination $member $argument"
  # Hello: the connection; RemoveMatch: Qt taking back its match rules as the program ends.
  [ "$member" = Hello ] || [ "$member" = RemoveMatch ] || [[ "$argument" == *org.a11y.Bus* ]] ||
    fail "a request about something other than the accessibility bus: $member $argument"
done <<<"$calls"

echo "PASS"

#!/usr/bin/env bash
# Run as root after scripts/test.sh: the plain build's tests once more as an
# ordinary user (created if missing; default siloma-test), as a contributor without
# root would run them, without building again.
#
# The user gets a copy of the sources and of build/ that it owns, with a home and
# an environment of its own. CTest's files and the test programs hold absolute
# paths, so the copy is seen at the very path of the original: a bind mount in a
# mount namespace of the run's own, which nothing else sees. Where the user may
# not reach that path, the copy is built afresh in a folder of the user's instead.
# Usage: scripts/test-unprivileged.sh [USER]. Exits with ctest's exit code.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
user=${1:-siloma-test}
[ "$(id -u)" -eq 0 ] || { echo "test-unprivileged: run as root (it creates the user and its folder)" >&2; exit 2; }
[ -f "$root/build/CTestTestfile.cmake" ] || {
  echo "test-unprivileged: no plain build in $root/build; run scripts/test.sh first" >&2; exit 2; }

id -u "$user" >/dev/null 2>&1 || useradd --create-home --shell /bin/bash "$user"
[ "$(id -u "$user")" -ne 0 ] || { echo "test-unprivileged: $user is root" >&2; exit 2; }

work=$(mktemp -d /tmp/siloma-unprivileged.XXXXXX)
trap 'rm -rf "$work"' EXIT
mkdir "$work/siloma" "$work/home"
# The sources and the plain build, without the other build folders or the
# results of root's run.
tar -C "$root" --exclude=./build-asan --exclude=./build-fuzz --exclude=./build-windows \
  --exclude=./build/Testing --exclude='*/wine-prefix/wineserver' -cf - . | tar -C "$work/siloma" -xf -
chown -R "$user:" "$work"
chmod 700 "$work"

as_user() { # as_user COMMAND: runs COMMAND with bash as the user, in its own environment
  runuser -u "$user" -- env -i HOME="$work/home" USER="$user" LOGNAME="$user" PATH="$PATH" \
    LANG="${LANG:-C.UTF-8}" CI="${CI:-}" bash -c "set -euo pipefail; $1"
}

status=0
if runuser -u "$user" -- test -x "$(dirname "$root")"; then
  echo "== the plain build's tests as the user $user ($(id -u "$user")), its copy seen at $root"
  export -f as_user
  export user work
  # The commands run in the namespace and as the user: single quotes on purpose.
  # shellcheck disable=SC2016
  unshare --mount --propagation private -- bash -c '
    set -euo pipefail
    mount --bind "$work/siloma" "$1"
    as_user "cd \"$1/build\" && ../scripts/ctest.sh --output-on-failure -j2"' _ "$root" || status=$?
else
  echo "== $user may not reach $root: building a copy afresh in $work/siloma"
  as_user "cd \"$work/siloma\" && rm -rf build && scripts/build.sh build -DSILOMA_WERROR=ON &&
    cd build && ../scripts/ctest.sh --output-on-failure -j2" || status=$?
fi
exit "$status"

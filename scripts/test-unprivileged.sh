#!/usr/bin/env bash
# Run as root: builds the plain build and runs its tests once more as an ordinary
# user (created if missing; default siloma-test), as a contributor without root
# would. That user gets a fresh clone of the committed HEAD and a build folder of
# its own in a temporary folder it owns (CTest files hold absolute paths, so a
# copied build folder would still point at root's), and an environment of its own.
# Packages must be installed already (scripts/install-deps.sh).
# Usage: scripts/test-unprivileged.sh [USER]. Exits with ctest's exit code.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
user=${1:-siloma-test}
[ "$(id -u)" -eq 0 ] || { echo "test-unprivileged: run as root (it creates the user and its folder)" >&2; exit 2; }

id -u "$user" >/dev/null 2>&1 || useradd --create-home --shell /bin/bash "$user"
[ "$(id -u "$user")" -ne 0 ] || { echo "test-unprivileged: $user is root" >&2; exit 2; }

work=$(mktemp -d /tmp/siloma-unprivileged.XXXXXX)
trap 'rm -rf "$work"' EXIT
git clone --quiet --no-hardlinks "$root" "$work/siloma"
git -C "$work/siloma" checkout --quiet --detach "$(git -C "$root" rev-parse HEAD)"
mkdir "$work/home"
chown -R "$user:" "$work"
chmod 700 "$work"

echo "== plain build and tests as the user $user ($(id -u "$user")), in $work/siloma"
status=0
# The commands run as the user, in its environment: single quotes on purpose.
# shellcheck disable=SC2016
runuser -u "$user" -- env -i HOME="$work/home" USER="$user" LOGNAME="$user" PATH="$PATH" \
  LANG="${LANG:-C.UTF-8}" CI="${CI:-}" bash -c '
    set -euo pipefail
    cd "$HOME/../siloma"
    start=$SECONDS
    scripts/build.sh build -DSILOMA_WERROR=ON
    echo "== the build took $((SECONDS - start)) s"
    cd build && ../scripts/ctest.sh --output-on-failure -j2' || status=$?
exit "$status"

#!/usr/bin/env bash
# Installs the Debian packages Siloma needs, asking apt only for what is missing,
# so it is safe to run again. Run it as yourself: it uses sudo to install.
#   scripts/install-deps.sh run          building and running the program
#   scripts/install-deps.sh test         that, and every tool the tests use
#   scripts/install-deps.sh run|test PKG...  either, and the packages named
set -euo pipefail

what=${1:-test}
shift || true

run_packages=(
  build-essential cmake pkg-config ccache libsqlite3-dev
  qt6-base-dev qt6-base-dev-tools qt6-qpa-plugins libgl-dev qt6-translations-l10n
  libfontconfig-dev fonts-wine
)
test_packages=(
  libgtest-dev libbenchmark-dev googletest python3
  libfreetype-dev
  fonts-ipafont-gothic fonts-paratype fonts-dejavu-core
  xvfb xdotool x11-utils x11-apps x11-xserver-utils x11-xkb-utils libx11-dev libsm-dev openbox xclip
  desktop-file-utils appstream dpkg-dev
  clang libclang-rt-dev clang-format
  wine64 gcc-mingw-w64-x86-64 g++-mingw-w64-x86-64 g++-mingw-w64-x86-64-posix nsis
  orca at-spi2-core python3-pyatspi dbus-x11 dbus-daemon dbus-bin
  libfuse3-dev fuse3
)

case $what in
  run) packages=("${run_packages[@]}" "$@") ;;
  test) packages=("${run_packages[@]}" "${test_packages[@]}" "$@") ;;
  *) echo "usage: scripts/install-deps.sh run|test [PACKAGE...]" >&2; exit 2 ;;
esac

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q '^install ok installed$' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
if [ "$(id -u)" -ne 0 ]; then
  command -v sudo >/dev/null || { echo "install-deps: need root or sudo to install: ${missing[*]}" >&2; exit 1; }
  sudo=sudo
fi
echo "install-deps: installing ${missing[*]}"
$sudo env DEBIAN_FRONTEND=noninteractive apt-get update -qq
$sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"

#!/usr/bin/env bash
# Qt for Windows (qtbase 6.4.2, x86_64-w64-mingw32, DLLs) for the Windows build of
# Siloma, in a cache folder outside the clone:
#   ${SILOMA_WINDOWS_QT:-~/.cache/siloma/qt-6.4.2-mingw-w64-x86_64}
#
#   scripts/windows-qt.sh           prints the kit's folder; unpacks it first from
#                                   $SILOMA_WINDOWS_QT_ARCHIVE when that names a file
#                                   and the kit is missing; exits 2 when there is
#                                   neither a kit nor an archive
#   scripts/windows-qt.sh --build   the same, but builds the kit from Debian's source
#                                   when it is missing (about an hour on two cores)
#
# The build: Debian's qt6-base source (apt-get source, with a deb-src line for
# bookworm), the posix-thread mingw-w64 compilers, Debian's own Qt 6.4.2 as the host
# tools (qt6-base-dev-tools, QT_HOST_PATH=/usr). Core, Gui, Widgets, the Windows
# platform plugin and the Windows style plugin; OpenGL, Vulkan, D-Bus, SQL, network,
# print support, tests and the rest off.
# Progress goes to standard error; standard output carries only the kit's folder.
set -euo pipefail
version=6.4.2
kit=${SILOMA_WINDOWS_QT:-${XDG_CACHE_HOME:-$HOME/.cache}/siloma/qt-$version-mingw-w64-x86_64}
build=0
[ "${1:-}" = --build ] && build=1

say() { echo "windows-qt: $*" >&2; }

# A kit is complete once its Qt6Widgets package and the platform plugin are there.
kit_ready() {
  [ -f "$kit/lib/cmake/Qt6Widgets/Qt6WidgetsConfig.cmake" ] &&
    [ -f "$kit/plugins/platforms/qwindows.dll" ] && [ -f "$kit/bin/Qt6Widgets.dll" ]
}

# Unpacks into a fresh folder beside the kit and renames it into place, so that an
# interrupted unpacking never leaves a half kit behind.
unpack() {
  local archive=$1 parent tmp
  parent=$(dirname "$kit")
  mkdir -p "$parent"
  tmp=$(mktemp -d "$parent/.unpack.XXXXXX")
  trap 'rm -rf "$tmp"' EXIT
  say "unpacking $archive into $kit"
  tar -xJf "$archive" -C "$tmp"
  [ -d "$tmp/kit" ] || { say "$archive holds no kit/ folder"; exit 1; }
  rm -rf "$kit"
  mv "$tmp/kit" "$kit"
  rm -rf "$tmp"
  trap - EXIT
}

build_kit() {
  local sudo="" work src
  [ "$(id -u)" -eq 0 ] || sudo=sudo
  local host_version
  # The host tools must be the kit's version exactly.
  host_version=$(dpkg-query -W -f='${Version}' qt6-base-dev 2>/dev/null || true)
  case $host_version in
    $version+*) ;;
    *) say "the host Qt (qt6-base-dev) must be $version, not '${host_version:-missing}'"; exit 1 ;;
  esac
  # Debian's source packages: a deb-src line for bookworm, added once.
  if ! grep -rqsE '^(deb-src|Types:.*deb-src)' /etc/apt/sources.list /etc/apt/sources.list.d/; then
    say "adding a deb-src line for bookworm"
    echo 'deb-src http://deb.debian.org/debian bookworm main' |
      $sudo tee /etc/apt/sources.list.d/siloma-deb-src.list >/dev/null
    $sudo env DEBIAN_FRONTEND=noninteractive apt-get update -qq
  fi
  command -v ninja >/dev/null || $sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq ninja-build
  command -v dpkg-source >/dev/null || $sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq dpkg-dev

  work=$(mktemp -d "${TMPDIR:-/tmp}/siloma-windows-qt.XXXXXX")
  say "building in $work"
  # Debian's source of the host's own Qt (bookworm: 6.4.2+dfsg), its patches applied.
  (cd "$work" && apt-get source -qq "qt6-base=$host_version")
  src=$(find "$work" -maxdepth 1 -type d -name "qt6-base-$version*" | head -n1)
  [ -n "$src" ] || { say "apt-get source gave no qt6-base-$version folder"; exit 1; }

  local toolchain=$work/toolchain.cmake
  cat >"$toolchain" <<'EOF'
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)
set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE BOTH)
EOF
  local staging=$work/kit
  cmake -S "$src" -B "$work/build" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=ON \
    -DCMAKE_INSTALL_PREFIX="$staging" \
    -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
    -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF \
    -DINPUT_opengl=no -DFEATURE_opengl=OFF -DFEATURE_vulkan=OFF \
    -DFEATURE_dbus=OFF -DFEATURE_sql=OFF -DFEATURE_network=OFF \
    -DFEATURE_printsupport=OFF -DFEATURE_testlib=OFF -DFEATURE_concurrent=OFF \
    -DFEATURE_xml=OFF -DFEATURE_icu=OFF -DFEATURE_zstd=OFF -DFEATURE_jpeg=OFF \
    -DFEATURE_freetype=OFF -DFEATURE_pkg_config=OFF \
    -DFEATURE_system_zlib=OFF -DFEATURE_system_png=OFF -DFEATURE_system_harfbuzz=OFF \
    -DFEATURE_system_pcre2=OFF -DFEATURE_system_doubleconversion=OFF \
    -DFEATURE_tabletevent=OFF -DFEATURE_androiddeployqt=OFF \
    -DFEATURE_direct2d=ON -DFEATURE_direct2d1_1=OFF >&2
  cmake --build "$work/build" --parallel "$(nproc)" >&2
  cmake --install "$work/build" --strip >&2
  mkdir -p "$(dirname "$kit")"
  rm -rf "$kit"
  mv "$staging" "$kit"
  rm -rf "$work"
}

if ! kit_ready; then
  archive=${SILOMA_WINDOWS_QT_ARCHIVE:-}
  if [ -n "$archive" ] && [ -f "$archive" ]; then
    unpack "$archive"
  elif [ "$build" -eq 1 ]; then
    build_kit
  else
    [ -z "$archive" ] || say "SILOMA_WINDOWS_QT_ARCHIVE names no file: $archive"
    say "no Qt for Windows in $kit: build it with 'bash scripts/windows-qt.sh --build'" \
      "(about an hour) or name a ready archive in SILOMA_WINDOWS_QT_ARCHIVE"
    exit 2
  fi
  kit_ready || { say "$kit is not a complete Qt for Windows"; exit 1; }
fi
echo "$kit"

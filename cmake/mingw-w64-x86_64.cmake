# Building for 64-bit Windows with Debian's mingw-w64 cross compiler:
#   cmake -S . -B build-windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake
# The posix threading variant of the compiler, for std::thread and std::mutex.
# Programs run under Wine (CMAKE_CROSSCOMPILING_EMULATOR) with a Wine prefix of the
# build folder's own, made on the first run.
#
# With Qt for Windows (scripts/windows-qt.sh puts one in
# ~/.cache/siloma/qt-6.4.2-mingw-w64-x86_64, or where SILOMA_WINDOWS_QT points; or
# -DSILOMA_WINDOWS_QT=<kit>), the whole program is built, against the kit's DLLs and
# Debian's Qt 6.4.2 host tools, and programs use the compiler's run-time DLLs, the
# ones Qt's DLLs use; the emulator finds those and Qt's through WINEPATH. Without
# a kit only the parts below Qt are built, linked statically so that they need no
# DLL of the compiler's.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(SILOMA_MINGW_PREFIX x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${SILOMA_MINGW_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${SILOMA_MINGW_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER ${SILOMA_MINGW_PREFIX}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${SILOMA_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(SILOMA_QT_VERSION 6.4.2)
if(SILOMA_PORTABLE_ONLY)
  set(SILOMA_WINDOWS_QT "") # asked for the parts below Qt only
elseif(NOT SILOMA_WINDOWS_QT)
  if(DEFINED ENV{SILOMA_WINDOWS_QT})
    set(kit "$ENV{SILOMA_WINDOWS_QT}")
  elseif(DEFINED ENV{XDG_CACHE_HOME})
    set(kit "$ENV{XDG_CACHE_HOME}/siloma/qt-${SILOMA_QT_VERSION}-mingw-w64-x86_64")
  else()
    set(kit "$ENV{HOME}/.cache/siloma/qt-${SILOMA_QT_VERSION}-mingw-w64-x86_64")
  endif()
  if(EXISTS "${kit}/lib/cmake/Qt6Widgets/Qt6WidgetsConfig.cmake")
    set(SILOMA_WINDOWS_QT "${kit}")
  endif()
endif()

if(SILOMA_WINDOWS_QT)
  list(APPEND CMAKE_FIND_ROOT_PATH "${SILOMA_WINDOWS_QT}")
  list(APPEND CMAKE_PREFIX_PATH "${SILOMA_WINDOWS_QT}")
  set(QT_HOST_PATH /usr)
  set(QT_HOST_PATH_CMAKE_DIR /usr/lib/x86_64-linux-gnu/cmake)
  # One folder (CMakeLists.txt links the DLLs into it): WINEPATH's separator is
  # CMake's list separator.
  set(SILOMA_WINDOWS_DLL_DIR "${CMAKE_BINARY_DIR}/windows-dlls")
  set(wine_path "WINEPATH=Z:${SILOMA_WINDOWS_DLL_DIR}")
else()
  set(wine_path "") # programs are linked statically (CMakeLists.txt)
endif()

# Debian's wine64 package puts the loader outside PATH.
find_program(SILOMA_WINE NAMES wine64 wine PATHS /usr/lib/wine NO_CMAKE_FIND_ROOT_PATH)
find_program(SILOMA_WINESERVER NAMES wineserver64 wineserver PATHS /usr/lib/wine NO_CMAKE_FIND_ROOT_PATH)
set(SILOMA_WINE_PREFIX ${CMAKE_BINARY_DIR}/wine-prefix)
if(SILOMA_WINE AND NOT CMAKE_CROSSCOMPILING_EMULATOR)
  # No Mono or Gecko prompt, no debug channels, English system texts with UTF-8 file
  # names whatever the caller's locale; no display is needed.
  # wine-run.sh runs a program once more when Wine failed without running it, and
  # notes that in the log that scripts/ctest.sh lists.
  set(CMAKE_CROSSCOMPILING_EMULATOR
    bash ${CMAKE_CURRENT_LIST_DIR}/wine-run.sh ${CMAKE_BINARY_DIR}/Testing/wine-runs-again.log
    /usr/bin/env -u DISPLAY -u WAYLAND_DISPLAY WINEPREFIX=${SILOMA_WINE_PREFIX}
    WINEDEBUG=-all "WINEDLLOVERRIDES=mscoree,mshtml=" LC_ALL=C.UTF-8 ${wine_path} ${SILOMA_WINE})
endif()

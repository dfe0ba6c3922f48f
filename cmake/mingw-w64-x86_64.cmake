# Building for 64-bit Windows with Debian's mingw-w64 cross compiler:
#   cmake -S . -B build-windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake
# The posix threading variant of the compiler, for std::thread and std::mutex.
# Programs are linked statically, so that they need no DLL of the compiler's, and
# run under Wine (CMAKE_CROSSCOMPILING_EMULATOR) with a Wine prefix of the build
# folder's own, made on the first run.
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

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

# Debian's wine64 package puts the loader outside PATH.
find_program(SILOMA_WINE NAMES wine64 wine PATHS /usr/lib/wine NO_CMAKE_FIND_ROOT_PATH)
find_program(SILOMA_WINESERVER NAMES wineserver64 wineserver PATHS /usr/lib/wine NO_CMAKE_FIND_ROOT_PATH)
set(SILOMA_WINE_PREFIX ${CMAKE_BINARY_DIR}/wine-prefix)
if(SILOMA_WINE AND NOT CMAKE_CROSSCOMPILING_EMULATOR)
  # No Mono or Gecko prompt, no debug channels, English system texts with UTF-8 file
  # names whatever the caller's locale; no display is needed.
  set(CMAKE_CROSSCOMPILING_EMULATOR
    /usr/bin/env -u DISPLAY -u WAYLAND_DISPLAY WINEPREFIX=${SILOMA_WINE_PREFIX}
    WINEDEBUG=-all "WINEDLLOVERRIDES=mscoree,mshtml=" LC_ALL=C.UTF-8 ${SILOMA_WINE})
endif()

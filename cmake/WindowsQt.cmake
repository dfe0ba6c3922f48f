# The whole program for Windows, built on Linux against a kit of Qt for Windows
# (cmake/mingw-w64-x86_64.cmake, scripts/windows-qt.sh). The DLLs that the
# programs need at run time: Qt's three and the compiler's run-time DLLs, which
# Qt's DLLs use too. Linked into one folder that the emulator names in WINEPATH,
# so that programs of the build run under Wine where they were built; the zip and
# the installer (packaging/windows/) copy them beside siloma.exe.
enable_language(RC)

set(SILOMA_QT_DLLS
  "${SILOMA_WINDOWS_QT}/bin/Qt6Core.dll"
  "${SILOMA_WINDOWS_QT}/bin/Qt6Gui.dll"
  "${SILOMA_WINDOWS_QT}/bin/Qt6Widgets.dll")
set(SILOMA_MINGW_DLLS
  "/usr/lib/gcc/${SILOMA_MINGW_PREFIX}/12-posix/libstdc++-6.dll"
  "/usr/lib/gcc/${SILOMA_MINGW_PREFIX}/12-posix/libgcc_s_seh-1.dll"
  "/usr/${SILOMA_MINGW_PREFIX}/lib/libwinpthread-1.dll")
# The window-system plugin, which Qt loads from platforms\ beside the program, and
# the native look, from styles\ (without it Qt draws its Fusion style).
set(SILOMA_QT_PLATFORM_PLUGIN "${SILOMA_WINDOWS_QT}/plugins/platforms/qwindows.dll")
set(SILOMA_QT_STYLE_PLUGIN "${SILOMA_WINDOWS_QT}/plugins/styles/qwindowsvistastyle.dll")

foreach(dll IN LISTS SILOMA_QT_DLLS SILOMA_MINGW_DLLS ITEMS "${SILOMA_QT_PLATFORM_PLUGIN}")
  if(NOT EXISTS "${dll}")
    message(FATAL_ERROR "${dll} is missing: the Windows build needs it")
  endif()
endforeach()

file(MAKE_DIRECTORY "${SILOMA_WINDOWS_DLL_DIR}")
foreach(dll IN LISTS SILOMA_QT_DLLS SILOMA_MINGW_DLLS)
  get_filename_component(name "${dll}" NAME)
  file(CREATE_LINK "${dll}" "${SILOMA_WINDOWS_DLL_DIR}/${name}" SYMBOLIC)
endforeach()

# What the build ships (packaging/windows/), named here for the tests too.
set(SILOMA_WINDOWS_BUNDLE_NAME "siloma-${PROJECT_VERSION}-windows-x64")
set(SILOMA_WINDOWS_BUNDLE "${CMAKE_BINARY_DIR}/${SILOMA_WINDOWS_BUNDLE_NAME}")
set(SILOMA_WINDOWS_ZIP "${CMAKE_BINARY_DIR}/${SILOMA_WINDOWS_BUNDLE_NAME}.zip")
set(SILOMA_WINDOWS_INSTALLER "${CMAKE_BINARY_DIR}/${SILOMA_WINDOWS_BUNDLE_NAME}-setup.exe")
find_program(SILOMA_MAKENSIS makensis)

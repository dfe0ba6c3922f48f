# SQLite for the Windows build: the ready static kit (SQLite 3.40.1 built with
# Debian's mingw-w64 from Debian's own source, the same library as Linux's
# libsqlite3-dev). FindSQLite3 cannot find it by itself, so its two cache variables
# are set to the kit:
#   -DSILOMA_WINDOWS_SQLITE=<kit>  an unpacked kit (its sqlite/ folder)
#   otherwise the archive SILOMA_WINDOWS_SQLITE_ARCHIVE (by default the one in the
#   shared folder beside the clone, ../shared/windows/) is unpacked into the build
#   folder once.
# The kit's library calls only KERNEL32.dll and msvcrt.dll: no DLL to ship.
set(SILOMA_SQLITE_KIT_NAME sqlite-3.40.1-mingw-w64-x86_64)
set(SILOMA_WINDOWS_SQLITE_ARCHIVE "${PROJECT_SOURCE_DIR}/../shared/windows/${SILOMA_SQLITE_KIT_NAME}.tar.xz"
  CACHE FILEPATH "The archive of SQLite for Windows, unpacked into the build folder")
if(NOT SILOMA_WINDOWS_SQLITE)
  set(unpacked "${CMAKE_BINARY_DIR}/${SILOMA_SQLITE_KIT_NAME}")
  if(NOT EXISTS "${unpacked}/sqlite/lib/libsqlite3.a")
    if(NOT EXISTS "${SILOMA_WINDOWS_SQLITE_ARCHIVE}")
      message(FATAL_ERROR "SQLite for Windows is missing: no ${SILOMA_WINDOWS_SQLITE_ARCHIVE}. "
        "Name the archive with -DSILOMA_WINDOWS_SQLITE_ARCHIVE=<file> or an unpacked kit with "
        "-DSILOMA_WINDOWS_SQLITE=<its sqlite/ folder> (docs/windows.md)")
    endif()
    # Unpacked beside and renamed into place: a cut-short unpacking leaves no half kit.
    file(REMOVE_RECURSE "${unpacked}.partial")
    file(ARCHIVE_EXTRACT INPUT "${SILOMA_WINDOWS_SQLITE_ARCHIVE}" DESTINATION "${unpacked}.partial")
    file(REMOVE_RECURSE "${unpacked}")
    file(RENAME "${unpacked}.partial" "${unpacked}")
  endif()
  set(SILOMA_WINDOWS_SQLITE "${unpacked}/sqlite")
endif()
if(NOT EXISTS "${SILOMA_WINDOWS_SQLITE}/include/sqlite3.h" OR NOT EXISTS "${SILOMA_WINDOWS_SQLITE}/lib/libsqlite3.a")
  message(FATAL_ERROR "${SILOMA_WINDOWS_SQLITE} is not SQLite for Windows: no include/sqlite3.h and lib/libsqlite3.a")
endif()
set(SQLite3_INCLUDE_DIR "${SILOMA_WINDOWS_SQLITE}/include" CACHE PATH "SQLite for Windows: its headers" FORCE)
set(SQLite3_LIBRARY "${SILOMA_WINDOWS_SQLITE}/lib/libsqlite3.a" CACHE FILEPATH "SQLite for Windows: its library" FORCE)

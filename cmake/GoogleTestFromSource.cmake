# GoogleTest for a build without the system's copy (building for Windows on Linux):
# built from its sources, which Debian's googletest package puts in /usr/src/googletest,
# with the compiler of the build. Gives GTest::gtest and GTest::gtest_main.
find_package(GTest QUIET)
if(NOT GTest_FOUND)
  set(SILOMA_GOOGLETEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest's sources")
  if(NOT EXISTS ${SILOMA_GOOGLETEST_SOURCE}/CMakeLists.txt)
    message(FATAL_ERROR "GoogleTest's sources are not in ${SILOMA_GOOGLETEST_SOURCE} (Debian: apt install googletest)")
  endif()
  set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(gtest_disable_pthreads ON CACHE BOOL "" FORCE) # Windows threads instead
  add_subdirectory(${SILOMA_GOOGLETEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
  foreach(gtest_target IN ITEMS gtest gtest_main)
    target_compile_options(${gtest_target} PRIVATE -w) # not our warnings to fix
    if(NOT TARGET GTest::${gtest_target}) # GoogleTest 1.12 makes these itself
      add_library(GTest::${gtest_target} ALIAS ${gtest_target})
    endif()
  endforeach()
endif()

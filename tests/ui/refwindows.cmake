# Reference window tests (table windows and help window): GoogleTest driving Qt
# Test's events on the offscreen platform, with the program's application object.
# Every test runs on screens of several densities, reported as X11 does with Qt 6
# (a logical 96 dpi times a ratio), on one with a window-system ratio of 2, and
# on 144 dpi with QT_SCALE_FACTOR 1.25, which the program folds into its own rule.
add_executable(refwindows_tests
  TableWindowsTest.cpp
  HelpWindowTest.cpp)
target_link_libraries(refwindows_tests PRIVATE siloma_refwindows siloma_qt_test_main Qt6::Test GTest::gtest)

# name, dpi, Qt's base dpi (Qt's ratio is their quotient), window-system ratio,
# screen size, QT_SCALE_FACTOR (1: none) and the whole density that the program
# must take from them (dpi times ratio times factor), which the scaled windows'
# tests pick their expected layout by.
foreach(screen IN ITEMS "96dpi;96;96;1;1600;1200;1;96" "120dpi;120;96;1;1600;1200;1;120"
                        "144dpi;144;96;1;1600;1200;1;144" "192dpi;192;96;1;3200;2400;1;192"
                        "96dpi-dpr2;96;96;2;1600;1200;1;192" "144dpi-scale1.25;144;96;1;1600;1200;1.25;180")
  list(GET screen 0 name)
  list(GET screen 1 dpi)
  list(GET screen 2 base_dpi)
  list(GET screen 3 dpr)
  list(GET screen 4 width)
  list(GET screen 5 height)
  list(GET screen 6 scale_factor)
  list(GET screen 7 density)
  set(environment "SILOMA_TEST_SCREEN_DENSITY=${density}")
  if(NOT scale_factor STREQUAL "1")
    list(APPEND environment "QT_SCALE_FACTOR=${scale_factor}")
  endif()
  set(config "${CMAKE_CURRENT_BINARY_DIR}/refwindows-${name}.json")
  file(WRITE "${config}" "{\"screens\": [{\"name\": \"${name}\", \"x\": 0, \"y\": 0, \"width\": ${width}, \"height\": ${height}, \"logicalDpi\": ${dpi}, \"logicalBaseDpi\": ${base_dpi}, \"dpr\": ${dpr}}]}\n")
  siloma_discover_tests(refwindows_tests LABELS sanitize ui SUFFIX "@${name}" TIMEOUT 60
    QT_SCREEN "${config}" ENVIRONMENT ${environment})
endforeach()

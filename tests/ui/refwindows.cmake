# Reference window tests (table windows and help window): GoogleTest driving Qt
# Test's events on the offscreen platform, with the program's application object.
# Every test runs on screens of several densities: three with a device pixel
# ratio of 1, and one of 192 dpi where Qt scales by 2.
add_executable(refwindows_tests
  ${PROJECT_SOURCE_DIR}/tests/platform/QtTestMain.cpp
  TableWindowsTest.cpp
  HelpWindowTest.cpp)
target_include_directories(refwindows_tests PRIVATE ${PROJECT_SOURCE_DIR}/tests/platform)
target_link_libraries(refwindows_tests PRIVATE siloma_refwindows Qt6::Test GTest::gtest)

# name, logical dpi, Qt's base dpi (the device pixel ratio is their quotient), screen size
foreach(screen IN ITEMS "96dpi;96;96;1600;1200" "120dpi;120;120;1600;1200"
                        "144dpi;144;144;1600;1200" "192dpi-ratio2;192;96;3200;2400")
  list(GET screen 0 name)
  list(GET screen 1 dpi)
  list(GET screen 2 base_dpi)
  list(GET screen 3 width)
  list(GET screen 4 height)
  set(config "${CMAKE_CURRENT_BINARY_DIR}/refwindows-${name}.json")
  file(WRITE "${config}" "{\"screens\": [{\"name\": \"${name}\", \"x\": 0, \"y\": 0, \"width\": ${width}, \"height\": ${height}, \"logicalDpi\": ${dpi}, \"logicalBaseDpi\": ${base_dpi}, \"dpr\": 1}]}\n")
  siloma_discover_tests(refwindows_tests LABELS sanitize ui SUFFIX "@${name}" TIMEOUT 60
    QT_SCREEN "${config}")
endforeach()

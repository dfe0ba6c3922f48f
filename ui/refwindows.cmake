# The reference windows: the two syllable table windows and the help window,
# in a library of their own that the main window links.
add_library(siloma_refwindows STATIC
  TableWindow.h
  TableWindow.cpp
  TableDescription.h
  TableDescription.cpp
  HiraganaUnit.h
  HiraganaUnit.cpp
  HiraganaUnit.ui
  KatakanaUnit.h
  KatakanaUnit.cpp
  KatakanaUnit.ui
  YoonTableUnit.h
  YoonTableUnit.cpp
  HelpWndUnit.h
  HelpWndUnit.cpp
  HelpWndUnit.ui
)
# The window headers include their generated ui_*.h, so users need that folder too.
target_include_directories(siloma_refwindows PUBLIC
  ${CMAKE_CURRENT_SOURCE_DIR}
  ${CMAKE_CURRENT_BINARY_DIR}/siloma_refwindows_autogen/include)
target_link_libraries(siloma_refwindows PUBLIC siloma_platform Qt6::Widgets PRIVATE siloma_table_text)

# The help text is read from the folder the program starts in: the build puts the
# shipped one beside the executable.
configure_file(${PROJECT_SOURCE_DIR}/Help.txt ${CMAKE_BINARY_DIR}/Help.txt COPYONLY)

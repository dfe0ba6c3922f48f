# siloma_strict_warnings(target): the warnings that catch a silent narrowing or a
# name that hides another, on the code below the windows (the drill engine, the
# session, the platform), which is written as if they were always on. Not on the
# windows and tests, where Qt's own int and qsizetype meet at every call.

function(siloma_strict_warnings target)
  if(NOT MSVC)
    target_compile_options(${target} PRIVATE -Wshadow -Wconversion)
  endif()
endfunction()

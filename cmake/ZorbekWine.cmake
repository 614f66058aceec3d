# Tests of the Windows build call this: they run inside the session, and those
# that use the display or the shared log take it one at a time.
function(zorbek_wine_test name)
  cmake_parse_arguments(arg "DISPLAY" "" "" ${ARGN})
  set_tests_properties(${name} PROPERTIES FIXTURES_REQUIRED wine_session)
  if(arg_DISPLAY)
    set_tests_properties(${name} PROPERTIES RESOURCE_LOCK wine_display)
  endif()
endfunction()

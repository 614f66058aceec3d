# Tests of the Windows build call this: they run inside the session, and those
# that use the display or the shared log take it one at a time.
function(zorbek_wine_test name)
  cmake_parse_arguments(arg "DISPLAY" "" "" ${ARGN})
  set_tests_properties(${name} PROPERTIES FIXTURES_REQUIRED wine_session)
  if(arg_DISPLAY)
    set_tests_properties(${name} PROPERTIES RESOURCE_LOCK wine_display)
  endif()
endfunction()

# The display scalings that the dialogs and the saver are tested at (96 DPI is
# 100 %, 192 is 200 %).
set(ZORBEK_TEST_DPIS 96 120 144 192)

# A test run once at each of ZORBEK_TEST_DPIS: TARGET with the DPI as its
# first argument, then ARGN, in a session of that scaling (screens_session.sh,
# whose prefix the runs take one at a time). The tests are NAME_DPI.
function(zorbek_dpi_tests name target)
  foreach(dpi IN LISTS ZORBEK_TEST_DPIS)
    add_test(NAME ${name}_${dpi}
             COMMAND ${PROJECT_SOURCE_DIR}/tests/win32/common/screens_session.sh run
                     ${CMAKE_BINARY_DIR} dpi${dpi} $<TARGET_FILE:${target}> ${dpi} ${ARGN})
    set_tests_properties(${name}_${dpi} PROPERTIES FIXTURES_REQUIRED wine_screens
                         RESOURCE_LOCK wine_screens)
  endforeach()
endfunction()

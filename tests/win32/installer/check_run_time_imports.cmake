# Fails if EXECUTABLE imports any of FUNCTIONS (a list) statically: those are
# looked up at run time, so that the executable starts where they are missing.
cmake_minimum_required(VERSION 3.25)
execute_process(COMMAND ${OBJDUMP} -p ${EXECUTABLE} OUTPUT_VARIABLE dump RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "objdump failed on ${EXECUTABLE}")
endif()
string(REPLACE "," ";" functions "${FUNCTIONS}")
foreach(function IN LISTS functions)
  # The import table lists each imported function by name after its hint.
  if(dump MATCHES "[ \t]${function}[\r\n]")
    message(FATAL_ERROR "${EXECUTABLE} imports ${function}")
  endif()
endforeach()
if(NOT dump MATCHES "[ \t]GetProcAddress[\r\n]")
  message(FATAL_ERROR "no import table read from ${EXECUTABLE}")
endif()

# Run after a test program is built: lists its GoogleTest suites and writes the CTest file `OUT` with one test
# per suite (LABEL/Suite, running --gtest_filter=Suite.*). Arguments: EXE, OUT, LABEL, TIMEOUT.
set(ENV{QT_QPA_PLATFORM} offscreen)
execute_process(COMMAND "${EXE}" --gtest_list_tests OUTPUT_VARIABLE listing ERROR_VARIABLE errors
                RESULT_VARIABLE rc TIMEOUT 60)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${EXE} --gtest_list_tests failed (${rc}): ${errors}")
endif()
# A parameter printed in the listing may hold a semicolon, which would split a line as a list.
string(REPLACE ";" "," listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")
set(content "")
foreach(line IN LISTS lines)
  # Suite lines start in the first column and end their name with a dot; test lines are indented.
  if(line MATCHES "^([A-Za-z_][^ .]*(/[^ .]+)*)\\.( .*)?$")
    set(suite "${CMAKE_MATCH_1}")
    set(name "${LABEL}/${suite}")
    string(APPEND content
      "add_test([=[${name}]=] [=[${EXE}]=] [=[--gtest_filter=${suite}.*]=])\n"
      "set_tests_properties([=[${name}]=] PROPERTIES ENVIRONMENT QT_QPA_PLATFORM=offscreen TIMEOUT ${TIMEOUT}"
      " LABELS ${LABEL})\n")
  endif()
endforeach()
if(content STREQUAL "")
  message(FATAL_ERROR "${EXE} lists no tests")
endif()
file(WRITE "${OUT}" "${content}")

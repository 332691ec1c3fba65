# Run after a test program is built (cmake -P): lists its GoogleTest cases and writes a ctest
# file that registers one test per suite, "<PREFIX>.<Suite>", running that suite's cases in one
# process. Starting a sanitizer-built test program costs about a second, so one process per
# suite instead of one per case saves most of the test time; a failing suite's output names the
# failing cases.
#
# The cases of the suites named in ISOLATED_SUITES are registered one by one instead,
# "<PREFIX>.<Suite>.<Case>", each in a process of its own.
#
# In: TEST_EXECUTABLE, PREFIX, LIST_VAR (the variable that gets the registered names, for later
# include files that set properties), WORKING_DIR, OUTPUT, ISOLATED_SUITES (',' between names).
cmake_minimum_required(VERSION 3.25)
string(REPLACE "," ";" ISOLATED_SUITES "${ISOLATED_SUITES}")
execute_process(COMMAND "${TEST_EXECUTABLE}" --gtest_list_tests
  WORKING_DIRECTORY "${WORKING_DIR}"
  OUTPUT_VARIABLE listing ERROR_VARIABLE errors RESULT_VARIABLE result TIMEOUT 60)
if(NOT result EQUAL 0)
  file(REMOVE "${OUTPUT}")
  message(FATAL_ERROR "${TEST_EXECUTABLE} --gtest_list_tests failed (${result}):\n${listing}${errors}")
endif()

string(REPLACE ";" "\\;" listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")
set(script "")
set(names "")
macro(register test filter)
  string(APPEND script
    "add_test([==[${test}]==] [==[${TEST_EXECUTABLE}]==] [==[--gtest_filter=${filter}]==])\n"
    "set_tests_properties([==[${test}]==] PROPERTIES WORKING_DIRECTORY [==[${WORKING_DIR}]==])\n")
  list(APPEND names "${test}")
endmacro()
set(suite "")
foreach(line IN LISTS lines)
  # Suite lines start in the first column and end with '.', perhaps followed by a comment
  # ("Typed/0.  # TypeParam = int"); case lines are indented ("  Case/0  # GetParam() = 1").
  if(line MATCHES "^([^ #]+)\\.( +#.*)?$")
    set(suite "${CMAKE_MATCH_1}")
    if(suite MATCHES "^DISABLED_")
      set(suite "")
    elseif(NOT suite IN_LIST ISOLATED_SUITES)
      register("${PREFIX}.${suite}" "${suite}.*")
    endif()
  elseif(line MATCHES "^  ([^ #]+)" AND suite IN_LIST ISOLATED_SUITES)
    set(case "${CMAKE_MATCH_1}")
    if(NOT case MATCHES "^DISABLED_")
      register("${PREFIX}.${suite}.${case}" "${suite}.${case}")
    endif()
  endif()
endforeach()
if(names STREQUAL "")
  message(FATAL_ERROR "${TEST_EXECUTABLE} lists no test")
endif()
string(APPEND script "set(${LIST_VAR} [==[${names}]==])\n")
file(WRITE "${OUTPUT}" "${script}")

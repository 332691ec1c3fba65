# Run after a test program is built (cmake -P): lists its GoogleTest cases and writes a ctest
# file that registers the program's suites in batches, each batch one ctest test run in one
# process. Starting a sanitizer-built test program costs the better part of a second (the
# loader relocates our shared libraries and faults in their sanitizer data), so a process per
# batch of suites instead of one per suite or per case saves most of the start-up time; the
# output of a failing batch names its failing cases.
#
# A batch gathers consecutive suites (in the program's own order) until it holds BATCH_CASES
# cases. A batch of one suite is "<PREFIX>.<Suite>", a batch of several
# "<PREFIX>.<Suite>+<Suite>+...", so that `ctest -R <module>` and `ctest -R <Suite>` still
# select them. A suite of more than BATCH_CASES cases is cut into nearly equal parts of at most
# BATCH_CASES cases, "<PREFIX>.<Suite>-part<i>of<n>", each a process of its own: a long suite
# through the display would otherwise run alone for minutes, beyond ctest's time limit on a
# loaded machine, while the other cores idle.
#
# The cases of the suites named in ISOLATED_SUITES are registered one by one instead,
# "<PREFIX>.<Suite>.<Case>", each in a process of its own.
#
# In: TEST_EXECUTABLE, PREFIX, LIST_VAR (the variable that gets the registered names, for later
# include files that set properties), WORKING_DIR, OUTPUT, ISOLATED_SUITES (',' between names),
# BATCH_CASES (optional, 24 by default).
cmake_minimum_required(VERSION 3.25)
string(REPLACE "," ";" ISOLATED_SUITES "${ISOLATED_SUITES}")
if(NOT DEFINED BATCH_CASES OR BATCH_CASES STREQUAL "")
  set(BATCH_CASES 24)
endif()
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

# The suites to batch, in order, with the number of their enabled cases.
set(batched "")
set(suite "")
foreach(line IN LISTS lines)
  # Suite lines start in the first column and end with '.', perhaps followed by a comment
  # ("Typed/0.  # TypeParam = int"); case lines are indented ("  Case/0  # GetParam() = 1").
  if(line MATCHES "^([^ #]+)\\.( +#.*)?$")
    set(suite "${CMAKE_MATCH_1}")
    if(suite MATCHES "^DISABLED_")
      set(suite "")
    elseif(NOT suite IN_LIST ISOLATED_SUITES)
      list(APPEND batched "${suite}")
      set(case_names_${suite} "")
    endif()
  elseif(suite AND line MATCHES "^  ([^ #]+)")
    set(case "${CMAKE_MATCH_1}")
    if(case MATCHES "^DISABLED_")
    elseif(suite IN_LIST ISOLATED_SUITES)
      register("${PREFIX}.${suite}.${case}" "${suite}.${case}")
    else()
      list(APPEND case_names_${suite} "${case}")
    endif()
  endif()
endforeach()

set(batch_name "")
set(batch_filter "")
set(batch_cases 0)
macro(flush_batch)
  if(NOT batch_name STREQUAL "")
    register("${PREFIX}.${batch_name}" "${batch_filter}")
  endif()
  set(batch_name "")
  set(batch_filter "")
  set(batch_cases 0)
endmacro()
foreach(suite IN LISTS batched)
  list(LENGTH case_names_${suite} cases)
  if(cases EQUAL 0)
    continue()
  endif()
  if(cases GREATER BATCH_CASES)
    flush_batch()
    math(EXPR parts "(${cases} + ${BATCH_CASES} - 1) / ${BATCH_CASES}")
    # Parts differ by one case at most: the earlier ones take the remainder.
    math(EXPR remainder "${cases} % ${parts}")
    set(first 0)
    foreach(part RANGE 1 ${parts})
      math(EXPR size "${cases} / ${parts}")
      if(part LESS_EQUAL remainder)
        math(EXPR size "${size} + 1")
      endif()
      list(SUBLIST case_names_${suite} ${first} ${size} part_cases)
      list(TRANSFORM part_cases PREPEND "${suite}.")
      string(REPLACE ";" ":" part_filter "${part_cases}")
      register("${PREFIX}.${suite}-part${part}of${parts}" "${part_filter}")
      math(EXPR first "${first} + ${size}")
    endforeach()
    continue()
  endif()
  math(EXPR total "${batch_cases} + ${cases}")
  if(batch_cases GREATER 0 AND total GREATER BATCH_CASES)
    flush_batch()
  endif()
  if(batch_name STREQUAL "")
    set(batch_name "${suite}")
    set(batch_filter "${suite}.*")
  else()
    string(APPEND batch_name "+${suite}")
    string(APPEND batch_filter ":${suite}.*")
  endif()
  math(EXPR batch_cases "${batch_cases} + ${cases}")
endforeach()
flush_batch()

if(names STREQUAL "")
  message(FATAL_ERROR "${TEST_EXECUTABLE} lists no test")
endif()
string(APPEND script "set(${LIST_VAR} [==[${names}]==])\n")
file(WRITE "${OUTPUT}" "${script}")

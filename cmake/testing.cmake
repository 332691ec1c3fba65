enable_testing()
find_package(GTest 1.12 REQUIRED CONFIG)

# Every test process gets its own scratch root; tests make their own folders inside it. Every
# test program also links test_environment.cpp, which picks the project's fonts.
set(CT_TEST_TMP ${CMAKE_BINARY_DIR}/test-tmp)
file(MAKE_DIRECTORY ${CT_TEST_TMP})
# The same root reached through a symbolic link, as users' homes and data folders often are.
set(CT_TEST_TMP_LINK ${CMAKE_BINARY_DIR}/test-tmp-link)
if(NOT IS_SYMLINK ${CT_TEST_TMP_LINK})
  file(CREATE_LINK ${CT_TEST_TMP} ${CT_TEST_TMP_LINK} SYMBOLIC)
endif()

# test_environment.cpp, compiled once for every test program.
add_library(ct_test_common OBJECT ${PROJECT_SOURCE_DIR}/cmake/test_environment.cpp)
set_source_files_properties(${PROJECT_SOURCE_DIR}/cmake/test_environment.cpp PROPERTIES
  COMPILE_DEFINITIONS "CT_FONTCONFIG_FILE=\"${PROJECT_SOURCE_DIR}/cmake/fonts.conf\"")
target_link_libraries(ct_test_common PRIVATE ct::defaults)

# ct_add_test(<name> SOURCES <files...> LIBS <targets...> [ENV <NAME=value>...]
#             [ISOLATED_SUITES <suite...>] [LINKED_TMP_SUITES <suite...>]
#             [COMPOSITED_SUITES <suite...>])
# Builds test_<name> from the module's tests/ folder and registers its GoogleTest suites
# with ctest under the prefix "<name>.", in batches of a few suites that each run in one
# process (cmake/gtest_suites.cmake says how they are cut). The cases of an
# ISOLATED_SUITES suite each get a process of their own, "<name>.<Suite>.<Case>": for suites
# whose cases need a fresh process (a library loaded once, process-wide windows or peers).
# ENV entries (generator expressions allowed, no ";" inside an entry) are set for every test,
# after TMPDIR. The LINKED_TMP_SUITES run once more, as "<name>.ThroughALinkedFolder", with
# TMPDIR reached through a symbolic link: for code that compares the paths it is given with
# the ones the system answers (the current folder, a resolved path). The COMPOSITED_SUITES
# (tests through the display) run once more, as "<name>.UnderACompositor", with a compositing
# manager on their X server (CT_DISPLAY_COMPOSITOR, platform/x11_testing/x_server.h).
set(CT_DISPLAY_COMPOSITOR xcompmgr CACHE STRING "The compositing manager the COMPOSITED_SUITES run under")
function(ct_add_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;ENV;ISOLATED_SUITES;LINKED_TMP_SUITES;COMPOSITED_SUITES" ${ARGN})
  add_executable(test_${name} ${ARG_SOURCES})
  set_target_properties(test_${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  # gtest_main comes before the libraries the listed ones bring along: one of them (WebRTC's
  # audio processing) exports a main() of its own.
  target_link_libraries(test_${name} PRIVATE ${ARG_LIBS} ct::defaults GTest::gtest_main GTest::gmock
    ct_test_common)
  # One ctest test per batch of GoogleTest suites, "<name>.<Suite>[+<Suite>...]", registered
  # from the built program's own list (cmake/gtest_suites.cmake); ct_<name>_tests names them
  # for later include files.
  set(suites_file ${CMAKE_CURRENT_BINARY_DIR}/test_${name}_suites.cmake)
  # The list is written when the program is linked: a change of the script relinks it.
  set_property(TARGET test_${name} APPEND PROPERTY LINK_DEPENDS
    ${PROJECT_SOURCE_DIR}/cmake/gtest_suites.cmake)
  string(REPLACE ";" "," isolated "${ARG_ISOLATED_SUITES}")
  add_custom_command(TARGET test_${name} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -D TEST_EXECUTABLE=$<TARGET_FILE:test_${name}> -D PREFIX=${name}
      -D LIST_VAR=ct_${name}_tests -D WORKING_DIR=${CMAKE_CURRENT_BINARY_DIR}
      "-DISOLATED_SUITES=${isolated}"
      -D OUTPUT=${suites_file} -P ${PROJECT_SOURCE_DIR}/cmake/gtest_suites.cmake
    BYPRODUCTS ${suites_file}
    VERBATIM)
  file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/test_${name}_include.cmake
    "if(EXISTS [==[${suites_file}]==])\n  include([==[${suites_file}]==])\nelse()\n"
    "  add_test(${name}_NOT_BUILT ${name}_NOT_BUILT)\nendif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES
    ${CMAKE_CURRENT_BINARY_DIR}/test_${name}_include.cmake)
  # The environment is set by an include file that runs after the suites are added.
  set(env "TMPDIR=${CT_TEST_TMP}" ${ARG_ENV})
  set(env_file ${CMAKE_CURRENT_BINARY_DIR}/test_${name}_environment.cmake)
  file(GENERATE OUTPUT ${env_file} CONTENT
    "if(ct_${name}_tests)\n  set_tests_properties(\${ct_${name}_tests} PROPERTIES ENVIRONMENT [==[${env}]==])\nendif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${env_file})
  if(ARG_LINKED_TMP_SUITES)
    ct_add_suites_run(${name} ThroughALinkedFolder "${ARG_LINKED_TMP_SUITES}" "TMPDIR=${CT_TEST_TMP_LINK};${ARG_ENV}")
  endif()
  if(ARG_COMPOSITED_SUITES)
    ct_add_suites_run(${name} UnderACompositor "${ARG_COMPOSITED_SUITES}"
      "TMPDIR=${CT_TEST_TMP};CT_DISPLAY_COMPOSITOR=${CT_DISPLAY_COMPOSITOR};${ARG_ENV}")
  endif()
endfunction()

# One more run of a test program's named suites, as "<name>.<label>", with an environment of its own.
function(ct_add_suites_run name label suites env)
  list(TRANSFORM suites APPEND ".*")
  string(REPLACE ";" ":" filter "${suites}")
  add_test(NAME ${name}.${label} COMMAND test_${name} --gtest_filter=${filter}
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
  set_tests_properties(${name}.${label} PROPERTIES ENVIRONMENT "${env}")
endfunction()

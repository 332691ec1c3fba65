enable_testing()
find_package(GTest 1.12 REQUIRED CONFIG)
include(GoogleTest)

# Every test process gets its own scratch root; tests make their own folders inside it. Every
# test program also links test_environment.cpp, which picks the project's fonts.
set(CT_TEST_TMP ${CMAKE_BINARY_DIR}/test-tmp)
file(MAKE_DIRECTORY ${CT_TEST_TMP})

# ct_add_test(<name> SOURCES <files...> LIBS <targets...> [ENV <NAME=value>...])
# Builds test_<name> from the module's tests/ folder and registers each GoogleTest case
# with ctest under the prefix "<name>.". ENV entries (generator expressions allowed, no ";"
# inside an entry) are set for every case, after TMPDIR.
function(ct_add_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;ENV" ${ARGN})
  add_executable(test_${name} ${ARG_SOURCES} ${PROJECT_SOURCE_DIR}/cmake/test_environment.cpp)
  set_source_files_properties(${PROJECT_SOURCE_DIR}/cmake/test_environment.cpp PROPERTIES
    COMPILE_DEFINITIONS "CT_FONTCONFIG_FILE=\"${PROJECT_SOURCE_DIR}/cmake/fonts.conf\"")
  set_target_properties(test_${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  target_link_libraries(test_${name} PRIVATE ${ARG_LIBS} ct::defaults GTest::gtest_main GTest::gmock)
  gtest_discover_tests(test_${name} TEST_PREFIX "${name}." NO_PRETTY_VALUES DISCOVERY_TIMEOUT 60
    TEST_LIST ct_${name}_tests)
  # The environment is set by a ctest include file that runs after the discovered cases are
  # added: gtest_discover_tests' PROPERTIES splits a list value into separate words, so an
  # ENVIRONMENT passed there keeps only its first entry.
  set(env "TMPDIR=${CT_TEST_TMP}" ${ARG_ENV})
  set(env_file ${CMAKE_CURRENT_BINARY_DIR}/test_${name}_environment.cmake)
  file(GENERATE OUTPUT ${env_file} CONTENT
    "if(ct_${name}_tests)\n  set_tests_properties(\${ct_${name}_tests} PROPERTIES ENVIRONMENT [==[${env}]==])\nendif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${env_file})
endfunction()

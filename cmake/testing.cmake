enable_testing()
find_package(GTest 1.12 REQUIRED CONFIG)
include(GoogleTest)

# Every test process gets its own scratch root; tests make their own folders inside it. Tests
# see only the project's fonts, and one-time caches of outside libraries are not leaks.
set(CT_TEST_TMP ${CMAKE_BINARY_DIR}/test-tmp)
file(MAKE_DIRECTORY ${CT_TEST_TMP})

# ct_add_test(<name> SOURCES <files...> LIBS <targets...>)
# Builds test_<name> from the module's tests/ folder and registers each GoogleTest case
# with ctest under the prefix "<name>.".
function(ct_add_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;ENV" ${ARGN})
  add_executable(test_${name} ${ARG_SOURCES})
  set_target_properties(test_${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  target_link_libraries(test_${name} PRIVATE ${ARG_LIBS} ct::defaults GTest::gtest_main GTest::gmock)
  gtest_discover_tests(test_${name} TEST_PREFIX "${name}." NO_PRETTY_VALUES DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT
      "TMPDIR=${CT_TEST_TMP};FONTCONFIG_FILE=${PROJECT_SOURCE_DIR}/cmake/fonts.conf;LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/cmake/lsan.supp;${ARG_ENV}")
endfunction()

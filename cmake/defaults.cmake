# One INTERFACE target carries the language level, warnings and sanitizer flags;
# every target of the project links ct::defaults (privately).
add_library(ct_defaults INTERFACE)
add_library(ct::defaults ALIAS ct_defaults)
target_compile_features(ct_defaults INTERFACE cxx_std_20)
target_compile_options(ct_defaults INTERFACE -Wall -Wextra -Wno-unused-parameter)

# Debug information is line tables only in every build: sanitizer reports, stack traces and
# profiles keep function, file and line, while compiles take about a fifth less time and the
# trees and links shrink to a fraction of full debug information. Configure with
# -DCT_DEBUG_INFO=-g for variables and types in a debugger.
set(CT_DEBUG_INFO -g1 CACHE STRING "Debug information flag of every compile (after the build type's own)")
add_compile_options(${CT_DEBUG_INFO})

if(CT_SANITIZE)
  set(CT_SANITIZER_FLAGS -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  # Sanitizers must cover every object, including test mains and third-party glue.
  add_compile_options(${CT_SANITIZER_FLAGS})
  add_link_options(${CT_SANITIZER_FLAGS})
  # Test programs link as plain executables: a position-independent one spends most of its
  # start relocating the sanitizers' global descriptors (millions of them), and is a third
  # larger. Debug sections are stored compressed.
  add_link_options($<$<STREQUAL:$<TARGET_PROPERTY:TYPE>,EXECUTABLE>:-no-pie>
    -Wl,--compress-debug-sections=zlib)
  # The sanitizer build is the one every change runs through, so a new warning stops it there.
  target_compile_options(ct_defaults INTERFACE -Werror)
  # The project's libraries are shared here, so each test and demo program holds only its own
  # code rather than a copy of every library (and of the sanitizers' data for each) it links.
  # The deliverable libraries keep a private copy of theirs (cmake/shared_libraries.cmake).
  set(BUILD_SHARED_LIBS ON)
endif()
if(CT_TSAN)
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
endif()

# The builds that ship (no sanitizer, no fuzzing) take Debian's hardening defaults from
# dpkg-buildflags (with hardening=+all): stack protector, _FORTIFY_SOURCE, format-string checks,
# read-only relocations bound at start (BIND_NOW). Unpackdeck reads downloaded archives and two
# libraries listen on the network. Optimisation, debug information and the file-prefix map stay
# the build type's and CT_DEBUG_INFO's, so only the hardening is taken. The sanitizer trees keep
# their flags (the sanitizers check more, and _FORTIFY_SOURCE needs optimisation).
if(NOT CT_SANITIZE AND NOT CT_TSAN AND NOT CT_FUZZ)
  find_program(DPKG_BUILDFLAGS dpkg-buildflags REQUIRED)
  foreach(kind CPPFLAGS CXXFLAGS LDFLAGS)
    execute_process(COMMAND env DEB_BUILD_MAINT_OPTIONS=hardening=+all ${DPKG_BUILDFLAGS} --get ${kind}
      OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
    separate_arguments(flags UNIX_COMMAND "${flags}")
    list(FILTER flags EXCLUDE REGEX "^-(g.*|O.*|ffile-prefix-map=.*|fdebug-prefix-map=.*)$")
    if(kind STREQUAL "LDFLAGS")
      add_link_options(${flags})
    else()
      add_compile_options(${flags})
    endif()
  endforeach()
endif()

# mold links the thousand test programs of the sanitizer build several times faster than ld.bfd.
find_program(MOLD_PROGRAM mold)
if(MOLD_PROGRAM AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  add_link_options(-fuse-ld=mold)
endif()

find_program(CCACHE_PROGRAM ccache)
if(CCACHE_PROGRAM)
  set(CMAKE_C_COMPILER_LAUNCHER ${CCACHE_PROGRAM})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${CCACHE_PROGRAM})
endif()
if(CT_FUZZ)
  # Coverage for libFuzzer in every library the targets link; the targets add the driver.
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()

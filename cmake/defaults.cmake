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

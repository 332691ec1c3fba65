# Sockets, poll and the dynamic loader are used only under platform/ (platform/net,
# platform/core's SharedLibrary): the configure step fails when a source elsewhere includes
# their headers. Exempt: benchmarks (raw baselines), fuzz targets, and for the loader only,
# tests and demo hosts that load the libraries as an integrator's program does.
#
# Every module outside platform/ reaches the system (files' modes, processes and threads, the
# machine, the environment, random bytes, private files, crash reports) only through
# platform/core (platform/processes.h, platform/system_info.h, platform/random_bytes.h,
# platform/private_file.h, platform/crash_report.h) or the standard library: its sources,
# demo hosts included and tests aside, may not include the headers of those calls either.
#
# Also a script, so a test can run the check on a folder of its own:
#   cmake -DCT_HEADER_GUARD_ROOT=<folder> -P cmake/platform_headers.cmake
set(ct_socket_headers "sys/socket\\.h|poll\\.h|sys/poll\\.h|sys/un\\.h|netinet/[a-z_]+\\.h|arpa/inet\\.h|netdb\\.h")
set(ct_loader_headers "dlfcn\\.h")
set(ct_os_call_headers
  "unistd\\.h|fcntl\\.h|signal\\.h|sys/stat\\.h|sys/utsname\\.h|sys/random\\.h|sys/pidfd\\.h|sys/syscall\\.h|syscall\\.h|dirent\\.h|sys/wait\\.h|spawn\\.h|pthread\\.h")

function(ct_check_platform_headers root)
  file(GLOB_RECURSE sources RELATIVE ${root} ${root}/*.cpp ${root}/*.h ${root}/*.hpp ${root}/*.c)
  set(offenders "")
  foreach(src IN LISTS sources)
    if(src MATCHES "^(build|platform|bench|fuzz|cmake)/" OR src MATCHES "^\\.")
      continue()
    endif()
    set(forbidden "${ct_socket_headers}")
    if(NOT src MATCHES "(^|/)tests/")
      if(NOT src MATCHES "_host\\.cpp$")
        string(APPEND forbidden "|${ct_loader_headers}")
      endif()
      string(APPEND forbidden "|${ct_os_call_headers}")
    endif()
    file(STRINGS ${root}/${src} hits REGEX "^[ \t]*#[ \t]*include[ \t]*<(${forbidden})>")
    foreach(hit IN LISTS hits)
      string(STRIP "${hit}" hit)
      list(APPEND offenders "${src}: ${hit}")
    endforeach()
  endforeach()
  if(offenders)
    list(SORT offenders)
    list(JOIN offenders "\n  " text)
    message(FATAL_ERROR "Sockets, poll, the dynamic loader and the system's calls belong to "
      "platform/ (use platform/net, platform::SharedLibrary or platform/core):\n  ${text}")
  endif()
endfunction()

if(CMAKE_SCRIPT_MODE_FILE)
  ct_check_platform_headers(${CT_HEADER_GUARD_ROOT})
else()
  ct_check_platform_headers(${PROJECT_SOURCE_DIR})
endif()

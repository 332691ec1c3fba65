# Sockets, poll and the dynamic loader are used only under platform/ (platform/net,
# platform/core's SharedLibrary): the configure step fails when a source elsewhere includes
# their headers. Exempt: benchmarks (raw baselines), fuzz targets, and for the loader only,
# tests and demo hosts that load the libraries as an integrator's program does.
set(ct_socket_headers "sys/socket\\.h|poll\\.h|sys/poll\\.h|sys/un\\.h|netinet/[a-z_]+\\.h|arpa/inet\\.h|netdb\\.h")
set(ct_loader_headers "dlfcn\\.h")

file(GLOB_RECURSE ct_sources RELATIVE ${PROJECT_SOURCE_DIR}
  ${PROJECT_SOURCE_DIR}/*.cpp ${PROJECT_SOURCE_DIR}/*.h ${PROJECT_SOURCE_DIR}/*.hpp ${PROJECT_SOURCE_DIR}/*.c)
set(ct_offenders "")
foreach(src IN LISTS ct_sources)
  if(src MATCHES "^(build|platform|bench|fuzz)/" OR src MATCHES "^\\.")
    continue()
  endif()
  set(forbidden "${ct_socket_headers}")
  if(NOT (src MATCHES "(^|/)tests/" OR src MATCHES "_host\\.cpp$"))
    string(APPEND forbidden "|${ct_loader_headers}")
  endif()
  file(STRINGS ${PROJECT_SOURCE_DIR}/${src} hits REGEX "^[ \t]*#[ \t]*include[ \t]*<(${forbidden})>")
  foreach(hit IN LISTS hits)
    string(STRIP "${hit}" hit)
    list(APPEND ct_offenders "${src}: ${hit}")
  endforeach()
endforeach()
if(ct_offenders)
  list(JOIN ct_offenders "\n  " text)
  message(FATAL_ERROR "Sockets, poll and the dynamic loader belong to platform/ (use platform/net or "
    "platform::SharedLibrary):\n  ${text}")
endif()

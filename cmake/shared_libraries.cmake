# The project's libraries are shared in the sanitizer build (cmake/defaults.cmake sets
# BUILD_SHARED_LIBS there) and static otherwise.

# ct_self_contained(<target>...)
# The deliverable libraries carry their own copy of the project's libraries they link, whatever
# type the build gives those: a host program, an npm package or a Debian package loads them with
# nothing of the build tree beside them, and their version scripts keep that copy private. Each
# project shared library they reach is replaced by a static twin, "<library>_in_deliverables",
# made of the same object files (no second compile) and with the same usage requirements.
# Call it once every target is defined.
function(ct_self_contained)
  foreach(target IN LISTS ARGN)
    get_target_property(links ${target} LINK_LIBRARIES)
    if(links)
      _ct_static_twins(mapped "${links}" "${ARGN}")
      set_property(TARGET ${target} PROPERTY LINK_LIBRARIES "${mapped}")
    endif()
  endforeach()
endfunction()

# Maps each entry of <links> to itself, or to the static twin of a project shared library
# (made on first use); <keep> names the shared libraries that stay what they are.
function(_ct_static_twins out links keep)
  set(mapped "")
  foreach(link IN LISTS links)
    set(wrapped OFF)
    if(link MATCHES "^\\$<LINK_ONLY:(.*)>$")
      set(link ${CMAKE_MATCH_1})
      set(wrapped ON)
    endif()
    if(TARGET ${link})
      set(name ${link})
      get_target_property(aliased ${name} ALIASED_TARGET)
      if(aliased)
        set(name ${aliased})
      endif()
      get_target_property(type ${name} TYPE)
      get_target_property(imported ${name} IMPORTED)
      if(NOT imported AND NOT name IN_LIST keep)
        if(type STREQUAL "SHARED_LIBRARY")
          _ct_static_twin(${name} "${keep}")
          set(link ${name}_in_deliverables)
        elseif(type STREQUAL "INTERFACE_LIBRARY")
          # An interface library passes its links on unchanged: none may be a shared one.
          get_target_property(usage ${name} INTERFACE_LINK_LIBRARIES)
          if(usage)
            _ct_static_twins(usage_mapped "${usage}" "${keep}")
            if(NOT usage_mapped STREQUAL usage)
              message(FATAL_ERROR "${name}: an interface library linking a shared project library "
                "cannot be made part of a self-contained library; link what it links directly")
            endif()
          endif()
        endif()
      endif()
    endif()
    if(wrapped)
      set(link "$<LINK_ONLY:${link}>")
    endif()
    list(APPEND mapped "${link}")
  endforeach()
  set(${out} "${mapped}" PARENT_SCOPE)
endfunction()

function(_ct_static_twin library keep)
  set(twin ${library}_in_deliverables)
  if(TARGET ${twin})
    return()
  endif()
  add_library(${twin} STATIC $<TARGET_OBJECTS:${library}>)
  set_target_properties(${twin} PROPERTIES LINKER_LANGUAGE CXX
    ARCHIVE_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/in_deliverables)
  foreach(property IN ITEMS INTERFACE_INCLUDE_DIRECTORIES INTERFACE_SYSTEM_INCLUDE_DIRECTORIES
      INTERFACE_COMPILE_DEFINITIONS INTERFACE_COMPILE_OPTIONS INTERFACE_COMPILE_FEATURES
      INTERFACE_LINK_OPTIONS)
    get_target_property(value ${library} ${property})
    if(value)
      set_property(TARGET ${twin} PROPERTY ${property} "${value}")
    endif()
  endforeach()
  # A static library passes all its links on: the public ones whole, the private ones for the
  # link only, as a static build of the library would.
  get_target_property(public ${library} INTERFACE_LINK_LIBRARIES)
  get_target_property(all ${library} LINK_LIBRARIES)
  set(usage "")
  foreach(link IN LISTS all)
    if(link MATCHES "^::@")
      continue()
    endif()
    if(public AND link IN_LIST public)
      list(APPEND usage "${link}")
    else()
      list(APPEND usage "$<LINK_ONLY:${link}>")
    endif()
  endforeach()
  foreach(link IN LISTS public)
    if(NOT link IN_LIST all)
      list(APPEND usage "${link}")
    endif()
  endforeach()
  _ct_static_twins(usage_mapped "${usage}" "${keep}")
  set_property(TARGET ${twin} PROPERTY INTERFACE_LINK_LIBRARIES "${usage_mapped}")
endfunction()

# ct_compile_shared_as_static(<directory>)
# The shared libraries under <directory> compile their sources as a static library does: without
# the "<target>_EXPORTS" define (no source reads it), so both kinds of build share their objects
# in the compiler cache.
function(ct_compile_shared_as_static dir)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "SHARED_LIBRARY")
      set_target_properties(${target} PROPERTIES DEFINE_SYMBOL "")
    endif()
  endforeach()
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(subdir IN LISTS subdirs)
    ct_compile_shared_as_static(${subdir})
  endforeach()
endfunction()

# Installation of the deliverables (GNUInstallDirs layout), their pkg-config files and the
# Debian packages built from them (packaging/cpack.cmake). Included after every module, so a
# deliverable joins here once its target exists.
include(GNUInstallDirs)

# Library versions are the versions the libraries report (the SDK's version export, the pen
# package's version); the SONAME carries the major.
file(STRINGS ${PROJECT_SOURCE_DIR}/keypadsdk/core/include/keypadsdk/sdk_instance.h sdk_version_line
  REGEX "kSdkVersion = \"[0-9.]+\"")
string(REGEX MATCH "[0-9]+(\\.[0-9]+)+" CT_POLVANE_SDK_VERSION "${sdk_version_line}")
file(READ ${PROJECT_SOURCE_DIR}/pen/penlink/package.json penlink_package)
string(JSON CT_QUILLET_PEN_VERSION GET "${penlink_package}" version)
if(NOT CT_POLVANE_SDK_VERSION MATCHES "^[0-9]+\\.")
  message(FATAL_ERROR "install: no kSdkVersion found in keypadsdk/core/include/keypadsdk/sdk_instance.h")
endif()
set(CT_PACKAGING_DIR ${PROJECT_SOURCE_DIR}/packaging)

# ct_install_library(<target> <component> <version> <public headers...> PC <pc name>)
function(ct_install_library target component version)
  cmake_parse_arguments(ARG "" "PC" "HEADERS" ${ARGN})
  string(REGEX MATCH "^[0-9]+" major "${version}")
  set_target_properties(${target} PROPERTIES VERSION ${version} SOVERSION ${major})
  install(TARGETS ${target}
    LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT ${component} NAMELINK_COMPONENT ${component})
  install(FILES ${ARG_HEADERS} DESTINATION ${CMAKE_INSTALL_INCLUDEDIR} COMPONENT ${component})
  # The pkg-config file names the prefix it is installed under (cmake --install --prefix, /usr
  # in the packages), so pkg-config sees the system's own folders as such and leaves them out
  # of command lines: filled in when installing, into a folder of its own per destination.
  set(CT_PC_PREFIX "@CT_PC_PREFIX@")
  configure_file(${CT_PACKAGING_DIR}/${ARG_PC}.pc.in ${CMAKE_BINARY_DIR}/packaging/${ARG_PC}.pc.in @ONLY)
  install(CODE "
    string(MD5 ct_pc_place \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}\")
    set(CT_PC_PREFIX \"\${CMAKE_INSTALL_PREFIX}\")
    configure_file(\"${CMAKE_BINARY_DIR}/packaging/${ARG_PC}.pc.in\"
      \"${CMAKE_BINARY_DIR}/packaging/\${ct_pc_place}/${ARG_PC}.pc\" @ONLY)
    file(INSTALL DESTINATION \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_LIBDIR}/pkgconfig\" TYPE FILE
      PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ
      FILES \"${CMAKE_BINARY_DIR}/packaging/\${ct_pc_place}/${ARG_PC}.pc\")" COMPONENT ${component})
endfunction()

if(TARGET PolvaneSDK)
  ct_install_library(PolvaneSDK keypadsdk ${CT_POLVANE_SDK_VERSION}
    HEADERS ${PROJECT_SOURCE_DIR}/keypadsdk/public/polvane_sdk.h PC polvane-sdk)
  # Under the prefix's lib/ (not the multiarch library folder): udev reads /usr/lib/udev/rules.d.
  install(FILES ${PROJECT_SOURCE_DIR}/keypadsdk/udev/70-polvane-base-stations.rules
    DESTINATION lib/udev/rules.d COMPONENT keypadsdk)
  # The Java binding's classes where Debian keeps jars; the JVM finds the library through the
  # unversioned link in the library folder, which is on its default library path.
  get_target_property(CT_POLVANE_JAR polvane_java JAR_FILE)
  install(FILES ${CT_POLVANE_JAR} DESTINATION ${CMAKE_INSTALL_DATADIR}/java COMPONENT keypadsdk)
endif()

if(TARGET QuilletPenAP AND TARGET QuilletPen)
  ct_install_library(QuilletPenAP pen ${CT_QUILLET_PEN_VERSION}
    HEADERS ${PROJECT_SOURCE_DIR}/pen/public/quillet_pen_ap.h ${PROJECT_SOURCE_DIR}/pen/public/quillet_pen_events.h
    PC quillet-pen-ap)
  ct_install_library(QuilletPen pen ${CT_QUILLET_PEN_VERSION}
    HEADERS ${PROJECT_SOURCE_DIR}/pen/public/quillet_pen.h PC quillet-pen)
endif()

# Programs, by package family; the fonts configuration they share is a family of its own.
set(CT_PROGRAM_FAMILIES "hubdeck:hubdeck" "annotation:annotation" "annotation:annotation_program" "utilities:snapdeck" "utilities:unpackdeck")
set(CT_PROGRAM_COMPONENTS "")
foreach(entry IN LISTS CT_PROGRAM_FAMILIES)
  string(REPLACE ":" ";" entry "${entry}")
  list(GET entry 0 component)
  list(GET entry 1 program)
  if(TARGET ${program})
    install(TARGETS ${program} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT ${component})
    list(APPEND CT_PROGRAM_COMPONENTS ${component})
    # Its manual page (compressed, as Debian keeps them).
    get_target_property(program_file ${program} OUTPUT_NAME)
    if(NOT program_file)
      set(program_file ${program})
    endif()
    set(man_page ${CMAKE_BINARY_DIR}/packaging/man/${program_file}.1.gz)
    file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/packaging/man)
    execute_process(COMMAND gzip -9nc ${CT_PACKAGING_DIR}/man/${program_file}.1 OUTPUT_FILE ${man_page}
      COMMAND_ERROR_IS_FATAL ANY)
    install(FILES ${man_page} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT ${component})
  endif()
endforeach()
# The desktop's view of the programs a person or the teaching client starts: a desktop file each
# (NoDisplay for those the teaching client starts; StartupWMClass the class of the window the
# person sees), and the icon in the hicolor theme (the picture the program puts on its windows).
foreach(entry IN ITEMS "hubdeck:hubdeck" "annotation:annotation" "utilities:snapdeck" "utilities:unpackdeck")
  string(REPLACE ":" ";" entry "${entry}")
  list(GET entry 0 component)
  list(GET entry 1 program)
  if(TARGET ${program})
    install(FILES ${CT_PACKAGING_DIR}/desktop/${program}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications
      COMPONENT ${component})
    install(FILES ${CT_PACKAGING_DIR}/icons/${program}.png DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/48x48/apps
      COMPONENT ${component})
  endif()
endforeach()
list(REMOVE_DUPLICATES CT_PROGRAM_COMPONENTS)
install(FILES ${PROJECT_SOURCE_DIR}/cmake/fonts.conf
  DESTINATION ${CMAKE_INSTALL_DATADIR}/classroom-tools COMPONENT common)
# Annotation's language file, where the installed program looks beside bin/.
if(TARGET annotation)
  install(FILES ${PROJECT_SOURCE_DIR}/annotation/app/language/annotation.lng
    DESTINATION ${CMAKE_INSTALL_DATADIR}/classroom-tools/Language COMPONENT annotation)
endif()
# The same place in the build tree (bin/../share/classroom-tools), so a program started by hand
# from the build's bin finds it as the installed one does.
configure_file(${PROJECT_SOURCE_DIR}/cmake/fonts.conf ${CMAKE_BINARY_DIR}/share/classroom-tools/fonts.conf COPYONLY)

# The SDK's installed C header against the library's own declarations (compiled, never run).
if(TARGET PolvaneSDK)
  add_library(public_headers_agree OBJECT ${CT_PACKAGING_DIR}/tests/public_headers_agree.cpp)
  target_include_directories(public_headers_agree PRIVATE ${PROJECT_SOURCE_DIR}/keypadsdk/public)
  target_link_libraries(public_headers_agree PRIVATE keypad::core ct::defaults)
endif()
# What the packages hold, and nothing else: ./do package builds this target only.
set(ct_installed_targets "")
foreach(target PolvaneSDK polvane_java QuilletPenAP QuilletPen hubdeck annotation annotation_program snapdeck unpackdeck)
  if(TARGET ${target})
    list(APPEND ct_installed_targets ${target})
  endif()
endforeach()
add_custom_target(installed DEPENDS ${ct_installed_targets})
include(${PROJECT_SOURCE_DIR}/packaging/cpack.cmake)

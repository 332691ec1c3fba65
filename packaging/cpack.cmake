# Debian packages, one per deliverable family (./do package puts them in build/packages).
# Included by cmake/install.cmake after every install rule.
set(CT_PACKAGE_CONTACT "Classroom tools maintainers <classroom-tools@example.org>" CACHE STRING
  "Maintainer field of the Debian packages")
set(CT_PACKAGE_COPYRIGHT "the classroom tools authors" CACHE STRING
  "Copyright holders named in the packages' copyright files")
set(CT_PACKAGE_LICENSE "proprietary" CACHE STRING
  "Licence name in the packages' copyright files")
set(CT_PACKAGE_LICENSE_FILE "${CMAKE_CURRENT_LIST_DIR}/license.txt" CACHE FILEPATH
  "Licence text of the packages' copyright files")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME classroom-tools)
# The programs' version; the libraries' packages carry their libraries' versions
# (packaging/make_debs.sh runs cpack once per version).
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "${CT_PACKAGE_CONTACT}")
set(CPACK_PACKAGE_HOMEPAGE_URL "")
# The files are stripped as their debugging information moves, the Debian way, into a
# <package>-dbgsym .ddeb under /usr/lib/debug/.build-id, where addr2line (the SDK's crash
# reports) and gdb find it. (CPACK_STRIP_FILES would strip them first and leave nothing to move.)
set(CPACK_DEBIAN_DEBUGINFO_PACKAGE ON)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
# Library dependencies come from dpkg-shlibdeps; the families' own links are added below.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_ENABLE_COMPONENT_DEPENDS ON)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
set(CPACK_DEBIAN_PACKAGE_SOURCE classroom-tools)
# The libraries' packages carry a shlibs file, so packages built against them depend on them.
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS_POLICY ">=")
# Control files get the modes dpkg and lintian expect.
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# The libraries' packages have dpkg run ldconfig once after unpacking, by a trigger; their
# postinst and postrm do nothing (cpack would otherwise write ones calling ldconfig, which
# lintian reports as maintscript-calls-ldconfig).
set(ct_ldconfig_trigger ${CMAKE_CURRENT_LIST_DIR}/debian/triggers ${CMAKE_CURRENT_LIST_DIR}/debian/postinst
  ${CMAKE_CURRENT_LIST_DIR}/debian/postrm)

set(CPACK_COMPONENTS_ALL keypadsdk pen common ${CT_PROGRAM_COMPONENTS})

set(CPACK_DEBIAN_KEYPADSDK_PACKAGE_NAME polvane-sdk)
set(CPACK_COMPONENT_KEYPADSDK_DESCRIPTION
  "Audience-response keypad SDK (libPolvaneSDK)\nlibPolvaneSDK talks to wireless voting keypads through USB or network base\nstations. With its C header, pkg-config file (polvane-sdk) and the udev rules\nthat give the logged-in user access to USB base stations.")
set(CPACK_DEBIAN_KEYPADSDK_PACKAGE_SECTION libs)
set(CPACK_DEBIAN_KEYPADSDK_PACKAGE_CONTROL_EXTRA ${ct_ldconfig_trigger})

set(CPACK_DEBIAN_PEN_PACKAGE_NAME quillet-pen)
set(CPACK_COMPONENT_PEN_DESCRIPTION
  "Digital pen libraries (libQuilletPenAP, libQuilletPen)\nPens behind network access points and behind a USB receiver, with their C\nheaders and pkg-config files (quillet-pen-ap, quillet-pen). The USB receiver's\nown library, libQuilletPenInter.so, is looked for beside libQuilletPen.")
set(CPACK_DEBIAN_PEN_PACKAGE_SECTION libs)
set(CPACK_DEBIAN_PEN_PACKAGE_CONTROL_EXTRA ${ct_ldconfig_trigger})

set(CPACK_DEBIAN_COMMON_PACKAGE_NAME classroom-tools-common)
set(CPACK_COMPONENT_COMMON_DESCRIPTION
  "Shared files of the classroom tools\nThe fonts configuration the programs draw their texts with.")
set(CPACK_DEBIAN_COMMON_PACKAGE_DEPENDS "fontconfig, fonts-wine, fonts-wqy-microhei, fonts-dejavu-core, shared-mime-info")
# The file icons the programs show come from the desktop's icon themes.
set(CPACK_DEBIAN_COMMON_PACKAGE_RECOMMENDS "adwaita-icon-theme | hicolor-icon-theme")
set(CPACK_DEBIAN_COMMON_PACKAGE_ARCHITECTURE all)

set(CPACK_DEBIAN_HUBDECK_PACKAGE_NAME hubdeck)
set(CPACK_COMPONENT_HUBDECK_DESCRIPTION
  "Hidden command hub of the classroom tools\nMarks up the screen, keeps stroke files and document records and reports\nevents back to the teaching client.")
set(CPACK_COMPONENT_HUBDECK_DEPENDS common)
# Reports reach the teaching client as URLs opened with xdg-open, which dpkg-shlibdeps cannot see.
set(CPACK_DEBIAN_HUBDECK_PACKAGE_DEPENDS "xdg-utils")

set(CPACK_DEBIAN_UTILITIES_PACKAGE_NAME classroom-utilities)
set(CPACK_COMPONENT_UTILITIES_DESCRIPTION
  "Recording front end and archive unpacker of the classroom tools\nsnapdeck (recording front end) and unpackdeck (archive unpacker).")
set(CPACK_COMPONENT_UTILITIES_DEPENDS common)

set(CPACK_DEBIAN_ANNOTATION_PACKAGE_NAME annotation)
set(CPACK_COMPONENT_ANNOTATION_DESCRIPTION
  "Screen annotation program of the classroom tools\nRuns hidden, once per user, and takes the commands of the hardware tool bar,\nof later starts and of the sibling programs: screen marking, spotlight,\nscreen cover, snapshots and the long-press popups.")
set(CPACK_COMPONENT_ANNOTATION_DEPENDS common)
# Its buttons open files, folders and web pages with xdg-open.
set(CPACK_DEBIAN_ANNOTATION_PACKAGE_DEPENDS "xdg-utils")

# Every package carries the copyright file and changelog Debian asks of it, in its doc folder.
# The date honours SOURCE_DATE_EPOCH, so a rebuild of one tree gives the same files.
string(TIMESTAMP CT_PACKAGE_DATE "%a, %d %b %Y %H:%M:%S +0000" UTC)
string(TIMESTAMP CT_PACKAGE_YEAR "%Y" UTC)
file(STRINGS ${CT_PACKAGE_LICENSE_FILE} license_lines)
set(CT_PACKAGE_LICENSE_TEXT "")
foreach(line IN LISTS license_lines)
  if(line STREQUAL "")
    set(line ".")
  endif()
  string(APPEND CT_PACKAGE_LICENSE_TEXT " ${line}\n")
endforeach()
set(doc_dir ${CMAKE_BINARY_DIR}/packaging/doc)
configure_file(${CMAKE_CURRENT_LIST_DIR}/copyright.in ${doc_dir}/copyright @ONLY)
configure_file(${CMAKE_CURRENT_LIST_DIR}/changelog.in ${doc_dir}/changelog @ONLY)
execute_process(COMMAND gzip -9nc ${doc_dir}/changelog OUTPUT_FILE ${doc_dir}/changelog.gz
  COMMAND_ERROR_IS_FATAL ANY)
foreach(component IN LISTS CPACK_COMPONENTS_ALL)
  string(TOUPPER ${component} upper)
  install(FILES ${doc_dir}/copyright ${doc_dir}/changelog.gz
    DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${CPACK_DEBIAN_${upper}_PACKAGE_NAME} COMPONENT ${component})
endforeach()

include(CPack)

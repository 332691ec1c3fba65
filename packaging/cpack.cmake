# Debian packages, one per deliverable family (./do package puts them in build/packages).
# Included by cmake/install.cmake after every install rule.
set(CT_PACKAGE_CONTACT "Classroom tools maintainers <classroom-tools@localhost>" CACHE STRING
  "Maintainer field of the Debian packages")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME classroom-tools)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "${CT_PACKAGE_CONTACT}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Classroom tools for the interactive whiteboard")
set(CPACK_PACKAGE_HOMEPAGE_URL "")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
# Library dependencies come from dpkg-shlibdeps; the families' own links are added below.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_ENABLE_COMPONENT_DEPENDS ON)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)

set(CPACK_COMPONENTS_ALL keypadsdk pen common ${CT_PROGRAM_COMPONENTS})

set(CPACK_DEBIAN_KEYPADSDK_PACKAGE_NAME polvane-sdk)
set(CPACK_COMPONENT_KEYPADSDK_DESCRIPTION
  "Audience-response keypad SDK (libPolvaneSDK)\n libPolvaneSDK talks to wireless voting keypads through USB or network base\n stations. With its C header, pkg-config file (polvane-sdk) and the udev rules\n that give the logged-in user access to USB base stations.")
set(CPACK_DEBIAN_KEYPADSDK_PACKAGE_SECTION libs)

set(CPACK_DEBIAN_PEN_PACKAGE_NAME quillet-pen)
set(CPACK_COMPONENT_PEN_DESCRIPTION
  "Digital pen libraries (libQuilletPenAP, libQuilletPen)\n Pens behind network access points and behind a USB receiver, with their C\n headers and pkg-config files (quillet-pen-ap, quillet-pen). The USB receiver's\n own library, libQuilletPenInter.so, is looked for beside libQuilletPen.")
set(CPACK_DEBIAN_PEN_PACKAGE_SECTION libs)

set(CPACK_DEBIAN_COMMON_PACKAGE_NAME classroom-tools-common)
set(CPACK_COMPONENT_COMMON_DESCRIPTION
  "Shared files of the classroom tools\n The fonts configuration the programs draw their texts with.")
set(CPACK_DEBIAN_COMMON_PACKAGE_DEPENDS "fontconfig, fonts-wine, fonts-wqy-microhei, fonts-dejavu-core")
set(CPACK_DEBIAN_COMMON_PACKAGE_ARCHITECTURE all)

set(CPACK_DEBIAN_HUBDECK_PACKAGE_NAME hubdeck)
set(CPACK_COMPONENT_HUBDECK_DESCRIPTION
  "Hidden command hub of the classroom tools\n Marks up the screen, keeps stroke files and document records and reports\n events back to the teaching client.")
set(CPACK_COMPONENT_HUBDECK_DEPENDS common)

set(CPACK_DEBIAN_UTILITIES_PACKAGE_NAME classroom-utilities)
set(CPACK_COMPONENT_UTILITIES_DESCRIPTION
  "Recording front end and archive unpacker of the classroom tools\n snapdeck (recording front end) and unpackdeck (archive unpacker).")
set(CPACK_DEBIAN_UTILITIES_PACKAGE_DEPENDS "libarchive-tools")
set(CPACK_COMPONENT_UTILITIES_DEPENDS common)

set(CPACK_DEBIAN_ANNOTATION_PACKAGE_NAME annotation)
set(CPACK_COMPONENT_ANNOTATION_DESCRIPTION "Screen annotation program of the classroom tools")
set(CPACK_COMPONENT_ANNOTATION_DEPENDS common)

include(CPack)

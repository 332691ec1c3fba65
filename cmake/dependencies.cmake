# Every outside package is found here once, so modules only name the targets.
find_package(Threads REQUIRED)
find_package(PkgConfig REQUIRED)
find_package(ZLIB REQUIRED)

# Keypad SDK: logging, the remote service's JSON, USB HID base stations, device arrival.
pkg_check_modules(LOG4CPP REQUIRED IMPORTED_TARGET log4cpp)
pkg_check_modules(HIDAPI REQUIRED IMPORTED_TARGET hidapi-hidraw)
pkg_check_modules(LIBUDEV REQUIRED IMPORTED_TARGET libudev)
# Voice keypads: speex frames, WebRTC noise suppression and gain control (its legacy C routines
# are declared by keypadsdk/voice, the package ships no header for them), MP3 through LAME.
pkg_check_modules(SPEEX REQUIRED IMPORTED_TARGET speex)
pkg_check_modules(WEBRTC_AP REQUIRED IMPORTED_TARGET webrtc-audio-processing)
pkg_check_modules(LAME REQUIRED IMPORTED_TARGET lame)
# Wave output (platform/sound).
pkg_check_modules(ALSA REQUIRED IMPORTED_TARGET alsa)
find_package(RapidJSON 1.1 REQUIRED CONFIG)
if(NOT TARGET rapidjson_headers)
  add_library(rapidjson_headers INTERFACE)
  target_include_directories(rapidjson_headers SYSTEM INTERFACE ${RAPIDJSON_INCLUDE_DIRS})
endif()

# Texts sorted by the user's language (the locale seam of platform/core).
pkg_check_modules(ICU REQUIRED IMPORTED_TARGET icu-uc icu-i18n)
# Unpackdeck reads ZIP and RAR archives with libarchive.
pkg_check_modules(LIBARCHIVE REQUIRED IMPORTED_TARGET libarchive)

# XML documents.
find_package(pugixml 1.13 REQUIRED CONFIG)
find_package(CURL REQUIRED)

# QuilletPenAP: its daily log file.
find_package(fmt 9 REQUIRED CONFIG)
find_package(spdlog 1.10 REQUIRED CONFIG)
# spdlog and fmt compiled into the library that logs (their header-only form over Debian's
# headers), so QuilletPenAP and penlink's npm package need neither shared library at run time.
add_library(spdlog_compiled_in INTERFACE)
target_compile_definitions(spdlog_compiled_in INTERFACE SPDLOG_FMT_EXTERNAL FMT_HEADER_ONLY=1)
target_link_libraries(spdlog_compiled_in INTERFACE Threads::Threads)

# libgdiplus ships no headers and its .pc file has no Libs: platform/gdiplus declares the flat
# API itself and links the library through this imported target.
find_library(GDIPLUS_LIBRARY NAMES gdiplus PATHS /usr/lib REQUIRED)
add_library(gdiplus::gdiplus SHARED IMPORTED)
set_target_properties(gdiplus::gdiplus PROPERTIES IMPORTED_LOCATION ${GDIPLUS_LIBRARY})
# Its version: platform/gdiplus reads one private layout of it (src/cairo_context.h).
pkg_check_modules(GDIPLUS_PC QUIET libgdiplus)
# Clipper (polygon union) for the outlines libgdiplus does not compute.
pkg_check_modules(POLYCLIPPING REQUIRED IMPORTED_TARGET polyclipping)
# Plain cairo, the yardstick of the GDI+ layer's benchmark.
pkg_check_modules(CAIRO REQUIRED IMPORTED_TARGET cairo)
# Pango over cairo: layout and drawing of the board's rich text.
pkg_check_modules(PANGOCAIRO REQUIRED IMPORTED_TARGET pangocairo)
# Glyph outlines, font families and per-process font files (platform/fonts); the Unihan
# readings file is bzip2-compressed (platform/ime).
pkg_check_modules(FONTCONFIG REQUIRED IMPORTED_TARGET fontconfig)
# Files' content types and their icon names (shared-mime-info through GIO): the shell's icons.
pkg_check_modules(GIO REQUIRED IMPORTED_TARGET gio-2.0)
pkg_check_modules(FREETYPE REQUIRED IMPORTED_TARGET freetype2)
find_package(BZip2 REQUIRED)
# FFmpeg: the first frame of a video file (video thumbnails of the base library).
pkg_check_modules(FFMPEG REQUIRED IMPORTED_TARGET libavformat libavcodec libswscale libavutil)

# Image codecs under the VCL graphic classes: PNG compression levels and transparency, JPEG
# quality, GIF frames and their transparency (libgdiplus decodes but offers none of these).
find_package(PNG REQUIRED)
find_package(JPEG REQUIRED)
find_package(GIF 5 REQUIRED)
# X11 through xcb (platform/x11): the display of the programs' windows; XTest for its tests.
pkg_check_modules(XCB REQUIRED IMPORTED_TARGET xcb xcb-shape xcb-randr xcb-shm xcb-xkb xcb-render xcb-xinput xkbcommon-x11 xkbcommon)
pkg_check_modules(XCB_XTEST REQUIRED IMPORTED_TARGET xcb-xtest)
# The input method protocol (XIM) over xcb: the client in platform/x11, a server in its tests.
pkg_check_modules(XCB_IMDKIT REQUIRED IMPORTED_TARGET xcb-imdkit)
# The X tests read the pointer's cursor image (XFixes).
pkg_check_modules(XCB_XFIXES REQUIRED IMPORTED_TARGET xcb-xfixes)
# The X tests count a client's cursors on the server (X-Resource).
pkg_check_modules(XCB_RES REQUIRED IMPORTED_TARGET xcb-res)
# Standard cursors from the cursor theme a person chose (Xcursor).
pkg_check_modules(XCB_CURSOR REQUIRED IMPORTED_TARGET xcb-cursor)

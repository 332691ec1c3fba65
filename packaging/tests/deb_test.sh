#!/bin/sh
# Builds the Debian packages of this build tree into a temporary folder and checks them with
# check_debs.sh. Cheap: uncompressed, and the programs' packages without dpkg-shlibdeps (it
# takes minutes over the sanitizer build's programs; ./do package checks those).
# usage: deb_test.sh <cpack> <build dir> <check_debs.sh> <libdir> <sdk version> <pen version>
set -eu
cpack=$1 build=$2 check=$3 libdir=$4 sdk_version=$5 pen_version=$6
work=$(mktemp -d "${TMPDIR:-/tmp}/deb_test.XXXXXX")
trap 'rm -rf "$work"' EXIT
cd "$build"
"$cpack" -G DEB --config "$build/CPackConfig.cmake" -B "$work/out" -D CPACK_DEBIAN_COMPRESSION_TYPE=none \
  -D CPACK_DEBIAN_HUBDECK_PACKAGE_SHLIBDEPS=OFF -D CPACK_DEBIAN_UTILITIES_PACKAGE_SHLIBDEPS=OFF \
  -D CPACK_DEBIAN_ANNOTATION_PACKAGE_SHLIBDEPS=OFF \
  >"$work/cpack.log" 2>&1 || { cat "$work/cpack.log"; echo "deb_test: cpack failed" >&2; exit 1; }
CHECK_DEBS_NO_SHLIBDEPS="hubdeck classroom-utilities annotation" sh "$check" "$work/out" "$libdir" "$sdk_version" "$pen_version"

#!/bin/sh
# Installs the build into a temporary prefix, checks what was installed, then builds and runs
# a C host against the installed headers and pkg-config files only: nothing of the build tree
# is on its include, library or run-time paths.
# usage: install_test.sh <cmake> <build dir> <libdir> <cc> <host flags> <c_host.c> <sdk version> <pen version>
set -eu
cmake=$1 build=$2 libdir=$3 cc=$4 host_flags=$5 host_src=$6 sdk_version=$7 pen_version=$8

work=$(mktemp -d "${TMPDIR:-/tmp}/install_test.XXXXXX")
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix
fail() { echo "install_test: $*" >&2; exit 1; }

"$cmake" --install "$build" --prefix "$prefix" >"$work/install.log" || { cat "$work/install.log"; fail "cmake --install failed"; }

sdk_major=${sdk_version%%.*}
pen_major=${pen_version%%.*}
for f in \
    include/polvane_sdk.h include/quillet_pen_ap.h include/quillet_pen.h include/quillet_pen_events.h \
    "$libdir/libPolvaneSDK.so.$sdk_version" "$libdir/libPolvaneSDK.so.$sdk_major" "$libdir/libPolvaneSDK.so" \
    "$libdir/libQuilletPenAP.so.$pen_version" "$libdir/libQuilletPenAP.so.$pen_major" "$libdir/libQuilletPenAP.so" \
    "$libdir/libQuilletPen.so.$pen_version" "$libdir/libQuilletPen.so.$pen_major" "$libdir/libQuilletPen.so" \
    "$libdir/pkgconfig/polvane-sdk.pc" "$libdir/pkgconfig/quillet-pen-ap.pc" "$libdir/pkgconfig/quillet-pen.pc" \
    lib/udev/rules.d/70-polvane-base-stations.rules share/java/PolvaneARS.jar share/classroom-tools/fonts.conf bin/hubdeck; do
  [ -e "$prefix/$f" ] || fail "not installed: $f"
done
# Only the public C headers: nothing internal, no C++ header.
headers=$(cd "$prefix/include" && find . -type f | sort | tr '\n' ' ')
[ "$headers" = "./polvane_sdk.h ./quillet_pen.h ./quillet_pen_ap.h ./quillet_pen_events.h " ] ||
  fail "unexpected headers installed: $headers"
# Nothing installed points into the build tree: neither the pkg-config files (beyond the prefix
# they were installed under, here a temporary folder) nor a run path.
for f in "$prefix/$libdir"/pkgconfig/*.pc; do
  if sed "s|$prefix||g" "$f" | grep -qF "$build"; then fail "$f names the build tree"; fi
done
for f in "$prefix/$libdir"/lib*.so "$prefix"/bin/*; do
  if readelf -d "$f" | grep -E "R(UN)?PATH" | grep -qF "$build"; then fail "$f has a run path into the build tree"; fi
done

# Every C function a library exports is declared in its installed headers, or a C host could
# not call it (the Java binding's JNI entry points are the JVM's, not a host's).
for entry in "libPolvaneSDK.so:polvane_sdk.h" "libQuilletPenAP.so:quillet_pen_ap.h" "libQuilletPen.so:quillet_pen.h"; do
  lib=${entry%%:*} header=${entry#*:}
  # Preprocessed, so a name in a comment does not count as declared.
  declared=$("$cc" -E -P -x c "$prefix/include/$header" | grep -oE '[A-Za-z_][A-Za-z0-9_]*\(' | tr -d '(' | sort -u)
  for symbol in $(nm -D --defined-only "$prefix/$libdir/$lib" | awk '$2 == "T" { print $3 }' | grep -v -e '^_Z' -e '^Java_'); do
    echo "$declared" | grep -qx "$symbol" || fail "$lib exports $symbol, which $header does not declare"
  done
done

# Each pkg-config file names the prefix it was installed under. Under /usr (as the packages
# install) its folders are the system's own, which pkg-config leaves out of the flags: no -I or
# -L of a system folder in another spelling, which would go ahead of other packages' folders.
DESTDIR="$work/root" "$cmake" --install "$build" --prefix /usr --component keypadsdk >"$work/install-usr.log" &&
  DESTDIR="$work/root" "$cmake" --install "$build" --prefix /usr --component pen >>"$work/install-usr.log" ||
  { cat "$work/install-usr.log"; fail "cmake --install --prefix /usr failed"; }
for entry in "polvane-sdk:-lPolvaneSDK" "quillet-pen-ap:-lQuilletPenAP" "quillet-pen:-lQuilletPen"; do
  pc=${entry%%:*} want=${entry#*:}
  grep -qx "prefix=/usr" "$work/root/usr/$libdir/pkgconfig/$pc.pc" || fail "$pc.pc (for /usr) does not say prefix=/usr"
  got=$(PKG_CONFIG_LIBDIR="$work/root/usr/$libdir/pkgconfig" PKG_CONFIG_PATH="" \
    PKG_CONFIG_SYSTEM_INCLUDE_PATH=/usr/include PKG_CONFIG_SYSTEM_LIBRARY_PATH="/usr/$libdir" \
    pkg-config --cflags --libs "$pc")
  # shellcheck disable=SC2086 # compared word by word
  [ "$(echo $got)" = "$want" ] || fail "pkg-config --cflags --libs $pc for /usr gives '$got', not '$want'"
done
grep -qx "prefix=$prefix" "$prefix/$libdir/pkgconfig/polvane-sdk.pc" || fail "polvane-sdk.pc does not name its prefix $prefix"

export PKG_CONFIG_LIBDIR="$prefix/$libdir/pkgconfig" PKG_CONFIG_PATH=""
[ "$(pkg-config --modversion polvane-sdk)" = "$sdk_version" ] || fail "polvane-sdk.pc: wrong version"
[ "$(pkg-config --modversion quillet-pen-ap)" = "$pen_version" ] || fail "quillet-pen-ap.pc: wrong version"
[ "$(pkg-config --modversion quillet-pen)" = "$pen_version" ] || fail "quillet-pen.pc: wrong version"
flags=$(pkg-config --cflags --libs polvane-sdk quillet-pen-ap quillet-pen)

# The headers must stand as strict C.
# shellcheck disable=SC2086 # the flags are words
"$cc" -std=c99 -pedantic -Wall -Wextra -Werror $host_flags -o "$work/c_host" "$host_src" $flags ||
  fail "the C host does not build against the installed headers"
needed=$(readelf -d "$work/c_host")
for lib in "libPolvaneSDK.so.$sdk_major" "libQuilletPenAP.so.$pen_major" "libQuilletPen.so.$pen_major"; do
  echo "$needed" | grep -qF "[$lib]" || fail "the C host does not need $lib by its SONAME"
done

LD_LIBRARY_PATH="$prefix/$libdir" "$work/c_host" "$sdk_version" || fail "the C host failed"
echo "install_test: installed tree and C host are fine"

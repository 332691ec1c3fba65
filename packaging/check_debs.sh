#!/bin/sh
# Checks the Debian packages in a folder: each family's package is there once, unpacks with
# dpkg-deb -x, holds its files, and its control file lists the dependencies it needs.
# usage: check_debs.sh <folder of .deb files> <library folder below usr/, e.g. lib/x86_64-linux-gnu>
#                      <SDK version> <pen libraries' version>
# Packages named in $CHECK_DEBS_NO_SHLIBDEPS were built without dpkg-shlibdeps: their library
# dependencies are not checked.
set -eu
debs=$1 libdir=$2 sdk_version=$3 pen_version=$4
work=$(mktemp -d "${TMPDIR:-/tmp}/check_debs.XXXXXX")
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "check_debs: $*" >&2; failures=$((failures + 1)); }

# package | files it must hold (below /) | packages its Depends must name | the same, from dpkg-shlibdeps
while IFS='|' read -r package files depends shlibdepends; do
  [ -n "$package" ] || continue
  set -- "$debs/${package}"_*.deb
  if [ ! -e "$1" ] || [ "$#" -ne 1 ]; then
    fail "$package: expected one ${package}_*.deb in $debs"
    continue
  fi
  deb=$1
  dpkg-deb -x "$deb" "$work/$package" || { fail "$package: dpkg-deb -x failed"; continue; }
  # Debian asks every package for its copyright file and changelog.
  for f in $files "usr/share/doc/$package/copyright" "usr/share/doc/$package/changelog.gz"; do
    [ -e "$work/$package/$f" ] || fail "$package: missing $f"
  done
  control_depends=$(dpkg-deb -f "$deb" Depends)
  case " ${CHECK_DEBS_NO_SHLIBDEPS:-} " in *" $package "*) ;; *) depends="$depends $shlibdepends" ;; esac
  for d in $depends; do
    printf '%s' "$control_depends" | tr ',|' '\n\n' | sed 's/^ *//; s/ .*//' | grep -qx "$d" ||
      fail "$package: Depends ($control_depends) lacks $d"
  done
  dpkg-deb -I "$deb" >/dev/null || fail "$package: dpkg-deb -I failed"
  echo "check_debs: $package: Depends: $control_depends"
done <<TABLE
polvane-sdk|usr/$libdir/libPolvaneSDK.so.$sdk_version usr/$libdir/libPolvaneSDK.so.${sdk_version%%.*} usr/$libdir/libPolvaneSDK.so usr/include/polvane_sdk.h usr/$libdir/pkgconfig/polvane-sdk.pc usr/lib/udev/rules.d/70-polvane-base-stations.rules usr/share/java/PolvaneARS.jar||libc6 libstdc++6 libhidapi-hidraw0 libudev1
quillet-pen|usr/$libdir/libQuilletPenAP.so.$pen_version usr/$libdir/libQuilletPenAP.so.${pen_version%%.*} usr/$libdir/libQuilletPen.so.$pen_version usr/include/quillet_pen_ap.h usr/include/quillet_pen.h usr/include/quillet_pen_events.h usr/$libdir/pkgconfig/quillet-pen-ap.pc usr/$libdir/pkgconfig/quillet-pen.pc||libc6 libstdc++6
classroom-tools-common|usr/share/classroom-tools/fonts.conf|fontconfig fonts-wine fonts-wqy-microhei fonts-dejavu-core shared-mime-info|
hubdeck|usr/bin/hubdeck usr/share/man/man1/hubdeck.1.gz usr/share/applications/hubdeck.desktop usr/share/icons/hicolor/48x48/apps/hubdeck.png|classroom-tools-common xdg-utils|libc6 libgdiplus
annotation|usr/bin/annotation usr/bin/annotation-program usr/share/classroom-tools/Language/annotation.lng usr/share/man/man1/annotation.1.gz usr/share/man/man1/annotation-program.1.gz usr/share/applications/annotation.desktop usr/share/icons/hicolor/48x48/apps/annotation.png|classroom-tools-common xdg-utils|libc6 libgdiplus
classroom-utilities|usr/bin/snapdeck usr/bin/unpackdeck usr/share/man/man1/snapdeck.1.gz usr/share/man/man1/unpackdeck.1.gz usr/share/applications/snapdeck.desktop usr/share/applications/unpackdeck.desktop usr/share/icons/hicolor/48x48/apps/snapdeck.png usr/share/icons/hicolor/48x48/apps/unpackdeck.png|classroom-tools-common|libc6 libarchive13
TABLE

# Every package with ELF files has a <package>-dbgsym .ddeb (packages named in
# $CHECK_DEBS_NO_DBGSYM were built without): the stripped files' debugging information under
# usr/lib/debug/.build-id/<first two digits>/<other digits>.debug, named after each file's
# build id, where addr2line and gdb look for it.
for package in polvane-sdk quillet-pen hubdeck annotation classroom-utilities; do
  case " ${CHECK_DEBS_NO_DBGSYM:-} " in *" $package "*) continue ;; esac
  [ -d "$work/$package" ] || continue
  set -- "$debs/${package}-dbgsym"_*.ddeb
  if [ ! -e "$1" ] || [ "$#" -ne 1 ]; then
    fail "$package: expected one ${package}-dbgsym_*.ddeb in $debs"
    continue
  fi
  dpkg-deb -x "$1" "$work/$package-dbgsym" || { fail "$package-dbgsym: dpkg-deb -x failed"; continue; }
  for f in $(find "$work/$package" -type f \( -name '*.so.*' -o -path '*/bin/*' \)); do
    id=$(readelf -n "$f" | sed -n 's/.*Build ID: *\([0-9a-f]*\).*/\1/p')
    [ -n "$id" ] || { fail "$package: ${f#"$work/$package/"} has no build id"; continue; }
    debug="usr/lib/debug/.build-id/$(echo "$id" | cut -c1-2)/$(echo "$id" | cut -c3-).debug"
    [ -e "$work/$package-dbgsym/$debug" ] || fail "$package-dbgsym: lacks $debug for ${f#"$work/$package/"}"
    if readelf -S "$f" | grep -qF .debug_info; then fail "$package: ${f#"$work/$package/"} is not stripped"; fi
  done
done

# Each desktop file starts its program and names its icon, which is a 48 x 48 PNG in the hicolor
# theme; the programs the teaching client starts stay out of the menus (NoDisplay).
for desktop in "$work"/*/usr/share/applications/*.desktop; do
  [ -e "$desktop" ] || continue
  program=$(basename "$desktop" .desktop)
  tree=${desktop%/usr/share/applications/*}
  grep -qx "Exec=$program\( .*\)\{0,1\}" "$desktop" || fail "$program.desktop does not start $program"
  grep -qx "Icon=$program" "$desktop" || fail "$program.desktop names no icon $program"
  [ -x "$tree/usr/bin/$program" ] || fail "$program.desktop: no usr/bin/$program in its package"
  icon="$tree/usr/share/icons/hicolor/48x48/apps/$program.png"
  file "$icon" | grep -q 'PNG image data, 48 x 48' || fail "$program: its icon is no 48 x 48 PNG"
  case $program in
    annotation) grep -qx 'NoDisplay=true' "$desktop" && fail "annotation.desktop is hidden from the menus" ;;
    *) grep -qx 'NoDisplay=true' "$desktop" || fail "$program.desktop shows in the menus" ;;
  esac
done

# The libraries' packages carry their libraries' versions; no maintainer script calls ldconfig
# (dpkg's trigger does, once).
for entry in "polvane-sdk:$sdk_version" "quillet-pen:$pen_version"; do
  package=${entry%%:*} version=${entry#*:}
  set -- "$debs/${package}"_*.deb
  [ -e "$1" ] || continue
  got=$(dpkg-deb -f "$1" Version)
  [ "$got" = "$version" ] || fail "$package: version $got, not its libraries' $version"
  mkdir -p "$work/$package.control"
  dpkg-deb -e "$1" "$work/$package.control"
  for script in postinst postrm; do
    if [ -f "$work/$package.control/$script" ] && grep -v '^ *#' "$work/$package.control/$script" | grep -qw ldconfig; then
      fail "$package: $script calls ldconfig"
    fi
  done
done

# With CHECK_DEBS_HARDENED=1 (packages of a build that ships, not of a sanitizer tree) every ELF
# file has Debian's hardening: bound at start (BIND_NOW), read-only relocations, the stack
# protector and _FORTIFY_SOURCE's checked functions.
if [ "${CHECK_DEBS_HARDENED:-0}" = 1 ]; then
  for f in $(find "$work" -type f \( -name '*.so.*' -o -path '*/bin/*' \) ! -path '*-dbgsym/*'); do
    name=${f#"$work/"}
    dynamic=$(readelf -d "$f")
    printf '%s' "$dynamic" | grep -Eq 'BIND_NOW|FLAGS_1.*NOW' || fail "$name is not bound at start (BIND_NOW)"
    readelf -lW "$f" | grep -q GNU_RELRO || fail "$name has no read-only relocations (RELRO)"
    symbols=$(readelf --dyn-syms -W "$f")
    printf '%s' "$symbols" | grep -q '__stack_chk_fail' || fail "$name has no stack protector"
    printf '%s' "$symbols" | grep -Eq '__[a-z0-9_]+_chk(@|$| )' || fail "$name calls no checked function (_FORTIFY_SOURCE)"
  done
fi

# The packaged libraries carry their SONAMEs.
for lib in "polvane-sdk/usr/$libdir/libPolvaneSDK.so.$sdk_version:libPolvaneSDK.so.${sdk_version%%.*}" \
    "quillet-pen/usr/$libdir/libQuilletPen.so.$pen_version:libQuilletPen.so.${pen_version%%.*}"; do
  file=${lib%%:*} soname=${lib#*:}
  [ -e "$work/$file" ] || continue
  readelf -d "$work/$file" | grep -qF "Library soname: [$soname]" || fail "$file: SONAME is not $soname"
done

[ "$failures" -eq 0 ] || exit 1
echo "check_debs: packages are fine"

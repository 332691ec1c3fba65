#!/bin/sh
# Builds the Debian packages of this build tree into a temporary folder and checks them with
# check_debs.sh. Cheap: uncompressed, and the programs' packages without dpkg-shlibdeps or
# debugging-symbol packages (those take minutes over the sanitizer build's programs; ./do
# package makes and checks them). Then a C host of the packaged (stripped) SDK crashes inside
# an SDK thread: its report names no SDK frame after an export it is not in, and with the
# polvane-sdk-dbgsym package's files where the system keeps debugging information (a private
# mount namespace) it names the SDK's own functions. An empty <crash_host.c> leaves the crash
# out (a sanitizer that takes the fault first).
# usage: deb_test.sh <cpack> <build dir> <check_debs.sh> <libdir> <sdk version> <pen version>
#                    <cc> <host flags> <crash_host.c or ""> <make_debs.sh> <programs' version>
#                    <programs' components, ,-separated>
set -eu
cpack=$1 build=$2 check=$3 libdir=$4 sdk_version=$5 pen_version=$6 cc=$7 host_flags=$8 crash_src=$9
make_debs=${10} programs_version=${11} programs=${12}
work=$(mktemp -d "${TMPDIR:-/tmp}/deb_test.XXXXXX")
trap 'rm -rf "$work"' EXIT
fail() { echo "deb_test: $*" >&2; exit 1; }
cd "$build"
sh "$make_debs" "$cpack" "$build" "$work/out" "$sdk_version" "$pen_version" "$programs_version" "$programs" \
  -D CPACK_DEBIAN_COMPRESSION_TYPE=none \
  -D CPACK_DEBIAN_HUBDECK_PACKAGE_SHLIBDEPS=OFF -D CPACK_DEBIAN_UTILITIES_PACKAGE_SHLIBDEPS=OFF \
  -D CPACK_DEBIAN_ANNOTATION_PACKAGE_SHLIBDEPS=OFF -D CPACK_DEBIAN_HUBDECK_DEBUGINFO_PACKAGE=OFF \
  -D CPACK_DEBIAN_UTILITIES_DEBUGINFO_PACKAGE=OFF -D CPACK_DEBIAN_ANNOTATION_DEBUGINFO_PACKAGE=OFF \
  >"$work/cpack.log" 2>&1 || { cat "$work/cpack.log"; fail "cpack failed"; }
CHECK_DEBS_NO_SHLIBDEPS="hubdeck classroom-utilities annotation" CHECK_DEBS_NO_DBGSYM="$CHECK_DEBS_NO_SHLIBDEPS" \
  sh "$check" "$work/out" "$libdir" "$sdk_version" "$pen_version"

if [ -z "$crash_src" ]; then
  echo "deb_test: packages are fine; the crash report is left out in this build"
  exit 0
fi

root=$work/root
for deb in "$work/out"/polvane-sdk_*.deb "$work/out"/polvane-sdk-dbgsym_*.ddeb; do
  dpkg-deb -x "$deb" "$root" || fail "dpkg-deb -x $deb failed"
done
# shellcheck disable=SC2086 # the flags are words
"$cc" -std=gnu99 -g $host_flags -o "$work/crash_host" "$crash_src" -I"$root/usr/include" -L"$root/usr/$libdir" -lPolvaneSDK ||
  fail "the crash host does not build against the packaged SDK"

# Runs the crash host (the sanitizer leaves the fault to the SDK's handler) and prints the
# SDK's frames of its report.
sdk_frames() { # <log folder> [command prefix...]
  logs=$1; shift
  mkdir -p "$logs"
  set +e
  ASAN_OPTIONS=handle_segv=0:detect_leaks=0:use_sigaltstack=0 LD_LIBRARY_PATH="$root/usr/$libdir" \
    "$@" "$work/crash_host" "$logs" >"$logs/out.txt" 2>&1
  set -e
  grep -q "Application crashed" "$logs/out.txt" || { cat "$logs/out.txt" >&2; fail "the crash host left no report"; }
  grep "^libPolvaneSDK\.so\.${sdk_version%%.*}:" "$logs/out.txt" || true
}

frames=$(sdk_frames "$work/stripped")
[ -n "$frames" ] || fail "the report lists no frame of the SDK: $(cat "$work/stripped/out.txt")"
# Without debugging information no SDK frame carries a name: the thread runs internal
# functions only, and the export before one of them is not it.
if printf '%s\n' "$frames" | grep -v -F ':[N/A](N/A:N/A)'; then
  fail "SDK frames named without debugging information (above)"
fi

# The debugging symbols where addr2line looks for them, by build id.
frames=$(sdk_frames "$work/dbgsym" unshare -rm sh -c 'mount --bind "$0/usr/lib/debug" /usr/lib/debug && exec "$@"' "$root")
printf '%s\n' "$frames" | grep -q -E ':\[keypad::[^]]+\]\([^)]+\.cpp:[0-9]+\)$' ||
  fail "with polvane-sdk-dbgsym the report names no SDK function: $frames"
echo "deb_test: packages are fine; crash reports name the SDK's frames only from its debugging symbols"

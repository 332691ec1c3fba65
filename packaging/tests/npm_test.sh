#!/bin/sh
# Stages penlink as its npm package, packs it with npm pack, installs the tarball into a
# temporary project (offline) and requires it from there.
# usage: npm_test.sh <stage_penlink.sh> <build dir> <node> [<sanitizer runtime to preload into node>]
set -eu
stage=$1 build=$2 node=$3 preload=${4:-}
work=$(mktemp -d "${TMPDIR:-/tmp}/npm_test.XXXXXX")
trap 'rm -rf "$work"' EXIT
fail() { echo "npm_test: $*" >&2; exit 1; }
export npm_config_cache="$work/npm-cache" npm_config_update_notifier=false npm_config_fund=false \
  npm_config_audit=false npm_config_offline=true

sh "$stage" "$build" "$work/stage" >/dev/null
tarball=$(cd "$work/stage" && npm pack --silent --pack-destination "$work") || fail "npm pack failed"
contents=$(tar -tzf "$work/$tarball" | sort | tr '\n' ' ')
for f in package/package.json package/penlink.node package/index.d.ts package/libQuilletPenAP.so package/libQuilletPen.so \
    package/README.md package/LICENSES/spdlog.copyright package/LICENSES/fmt.copyright; do
  case " $contents" in *" $f"*) ;; *) fail "$tarball lacks $f (holds: $contents)" ;; esac
done

# The staged binaries carry no debugging information.
for f in "$work/stage"/penlink.node "$work/stage"/libQuilletPen*.so*; do
  if readelf -S "$f" | grep -qF .debug_info; then fail "$(basename "$f") keeps its debugging information"; fi
done

# Every ELF file of the tarball finds what it needs in its own folder ($ORIGIN, no other run
# path: none into the build tree) or among the C and C++ runtimes every machine has (and the
# sanitizer runtimes of a test build).
mkdir "$work/unpacked"
tar -xzf "$work/$tarball" -C "$work/unpacked"
for f in $(find "$work/unpacked" -type f); do
  head -c 4 "$f" | grep -q "ELF" || continue
  name=${f#"$work/unpacked/"}
  runpath=$(readelf -d "$f" | sed -n 's/.*R\(UN\)\{0,1\}PATH).*\[\(.*\)\]/\2/p')
  case "$runpath" in "" | '$ORIGIN') ;; *) fail "$name has the run path '$runpath' (only \$ORIGIN may be)" ;; esac
  for needed in $(readelf -d "$f" | sed -n 's/.*Shared library: \[\(.*\)\]/\1/p'); do
    case "$needed" in
      libc.so.6 | libm.so.6 | libgcc_s.so.1 | libstdc++.so.6 | ld-linux-x86-64.so.2) ;;
      libasan.so.* | libubsan.so.* | libtsan.so.*) ;;
      *) [ -e "$(dirname "$f")/$needed" ] || fail "$name needs $needed, which the package does not hold" ;;
    esac
  done
done

mkdir "$work/project"
(cd "$work/project" && echo '{"name":"penlink-host","version":"1.0.0","private":true}' >package.json &&
  npm install --silent --no-save "$work/$tarball") || fail "npm install of $tarball failed"
# Loading the add-on loads both pen libraries from its own folder: nothing of the build tree.
(cd "$work/project" && LD_PRELOAD="$preload" "$node" -e "
  const penlink = require('penlink');
  for (const name of ['startThread', 'stopThread'])
    if (typeof penlink[name] !== 'function') throw new Error('penlink lacks ' + name);
  console.log('npm_test: penlink loaded from', require.resolve('penlink'));
") || fail "require('penlink') failed"

# Nor does it load spdlog's or fmt's shared libraries: with the system's copies made unreadable
# (empty files bound over them in a private mount namespace) it still loads.
hide=""
for lib in libspdlog.so.1.10 libfmt.so.9; do
  for dir in /usr/lib/x86_64-linux-gnu /usr/lib /lib/x86_64-linux-gnu; do
    if [ -e "$dir/$lib" ]; then hide="$hide $dir/$lib"; fi
  done
done
(cd "$work/project" && unshare -rm sh -c '
  for f in $1; do mount --bind /dev/null "$f" || exit 3; done
  shift; exec env LD_PRELOAD="$1" "$2" -e "require(\"penlink\")"' sh "$hide" "$preload" "$node") ||
  fail "require('penlink') failed without the system's spdlog and fmt libraries"

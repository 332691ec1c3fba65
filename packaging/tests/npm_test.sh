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
for f in package/package.json package/penlink.node package/index.d.ts package/libQuilletPenAP.so package/libQuilletPen.so; do
  case " $contents" in *" $f"*) ;; *) fail "$tarball lacks $f (holds: $contents)" ;; esac
done

# The staged binaries carry no debugging information.
for f in "$work/stage"/penlink.node "$work/stage"/libQuilletPen*.so*; do
  if readelf -S "$f" | grep -qF .debug_info; then fail "$(basename "$f") keeps its debugging information"; fi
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

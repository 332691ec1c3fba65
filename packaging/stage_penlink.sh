#!/bin/sh
# Stages penlink's npm package from a build tree: the add-on with both pen libraries beside it
# under their SONAMEs (the add-on finds them there), package.json and index.d.ts.
# Then `npm pack` in the staged folder makes the tarball.
# usage: stage_penlink.sh <build dir> <stage folder>
set -eu
build=$1 stage=$2
mkdir -p "$stage"
for lib in $(readelf -d "$build/bin/penlink.node" | sed -n 's/.*Shared library: \[\(libQuilletPen[A-Z]*\.so[.0-9]*\)\].*/\1/p'); do
  cp -L "$build/bin/$lib" "$stage/$lib"
done
cp "$build/bin/penlink.node" "$build/bin/package.json" "$build/bin/index.d.ts" "$stage/"
# Without their debugging information, as the Debian packages ship the libraries: it is most
# of the files' size (about 13 MB of the 14 of a release build).
for f in "$stage"/penlink.node "$stage"/libQuilletPen*.so*; do
  strip --strip-debug "$f"
done
echo "$stage"

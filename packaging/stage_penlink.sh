#!/bin/sh
# Stages penlink's npm package from a build tree: the add-on with both pen libraries beside it
# under their SONAMEs (the add-on finds them there through its $ORIGIN run path), package.json,
# index.d.ts, the package's README and the licence texts of what is compiled into the pen
# libraries (spdlog and fmt, from the Debian packages the build used).
# Then `npm pack` in the staged folder makes the tarball.
# usage: stage_penlink.sh <build dir> <stage folder>
set -eu
build=$1 stage=$2
src=$(cd "$(dirname "$0")/.." && pwd)
mkdir -p "$stage/LICENSES"
for lib in $(readelf -d "$build/bin/penlink.node" | sed -n 's/.*Shared library: \[\(libQuilletPen[A-Z]*\.so[.0-9]*\)\].*/\1/p'); do
  cp -L "$build/bin/$lib" "$stage/$lib"
done
cp "$build/bin/penlink.node" "$build/bin/package.json" "$build/bin/index.d.ts" "$stage/"
cp "$src/pen/penlink/npm_readme.md" "$stage/README.md"
for entry in spdlog:libspdlog-dev fmt:libfmt-dev; do
  copyright=/usr/share/doc/${entry#*:}/copyright
  [ -r "$copyright" ] || { echo "stage_penlink: $copyright is missing (is ${entry#*:} installed?)" >&2; exit 1; }
  cp "$copyright" "$stage/LICENSES/${entry%%:*}.copyright"
done
# Without their debugging information, as the Debian packages ship the libraries: it is most
# of the files' size (about 13 MB of the 14 of a release build).
for f in "$stage"/penlink.node "$stage"/libQuilletPen*.so*; do
  strip --strip-debug "$f"
done
echo "$stage"

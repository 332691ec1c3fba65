#!/bin/sh
# Builds the Debian packages of a build tree with cpack, each family under its own version: the
# SDK's package under the SDK's version, the pen libraries' under theirs, the programs' under
# the project's. One cpack run per version (cpack versions a run's packages alike).
# usage: make_debs.sh <cpack> <build dir> <out dir> <sdk version> <pen version> <programs' version>
#                     <programs' components, ,-separated> [more cpack options...]
set -eu
cpack=$1 build=$2 out=$3 sdk_version=$4 pen_version=$5 programs_version=$6 programs=$7
shift 7
cd "$build"
programs=$(printf '%s' "$programs" | tr ',' ';')
for run in "keypadsdk|$sdk_version" "pen|$pen_version" "common;$programs|$programs_version"; do
  components=${run%%|*} version=${run#*|}
  "$cpack" -G DEB --config "$build/CPackConfig.cmake" -B "$out" -D "CPACK_COMPONENTS_ALL=$components" \
    -D "CPACK_PACKAGE_VERSION=$version" "$@"
done
rm -rf "$out/_CPack_Packages"

#!/usr/bin/env bash
# The one entry point: ./do deps | build | test | run | fuzz [target] | bench | tsan | package
# Every verb installs what it needs first (idempotent, quiet when all is present).
set -euo pipefail
ROOT="$(cd "$(dirname "$0")" && pwd)"
cd "$ROOT"
JOBS="${JOBS:-$(nproc)}"

BUILD_PACKAGES=(
  build-essential dpkg-dev cmake ninja-build pkg-config ccache git mold
  libgtest-dev libgmock-dev libbenchmark-dev
  zlib1g-dev libjpeg-dev libpng-dev libgif-dev libgdiplus libpolyclipping-dev libcairo2-dev libpango1.0-dev
  liblog4cpp5-dev libspeex-dev libspeexdsp-dev libwebrtc-audio-processing-dev libmp3lame-dev
  rapidjson-dev libhidapi-dev libspdlog-dev libfmt-dev libpugixml-dev libcurl4-openssl-dev
  libavformat-dev libavcodec-dev libswscale-dev libavutil-dev libudev-dev libicu-dev
  fontconfig fonts-wine fonts-wqy-microhei fonts-dejavu-core fonts-arphic-gkai00mp
  libfreetype-dev libfontconfig-dev libbz2-dev unicode-data
  libglib2.0-dev shared-mime-info hicolor-icon-theme adwaita-icon-theme
  openjdk-17-jdk-headless
  libarchive-dev
  libxcb1-dev libxcb-shape0-dev libxcb-randr0-dev libxcb-xinput-dev libxcb-xtest0-dev libxcb-shm0-dev libxcb-render0-dev libxcb-xfixes0-dev libxcb-res0-dev libxcb-cursor-dev libxcb-imdkit-dev xclip
  libxkbcommon-x11-dev xvfb openbox xcompmgr zenity yad fcitx5
  libasound2-dev
  file
)
FUZZ_PACKAGES=(clang libclang-rt-14-dev)
PACKAGE_PACKAGES=(lintian)

# Package installs need root: run as root, or as a user who may use sudo.
as_root() {
  if [ "$(id -u)" -eq 0 ]; then
    "$@"
  elif command -v sudo >/dev/null 2>&1; then
    sudo "$@"
  else
    echo "do: installing Debian packages needs root, and sudo is not installed." >&2
    echo "do: run ./do as root, or install sudo and allow this user to use it." >&2
    exit 1
  fi
}

# Installs the named Debian packages that are not installed yet.
need_packages() {
  local missing=()
  local p
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  # Node.js and its headers come from Debian only when the machine has none of its own.
  if ! command -v node >/dev/null 2>&1 || [ ! -f /usr/include/node/node_api.h ]; then
    for p in nodejs libnode-dev; do
      dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
    done
  fi
  if [ "${#missing[@]}" -gt 0 ]; then
    if [ "$(id -u)" -ne 0 ]; then
      echo "do: missing Debian packages: ${missing[*]}"
      echo "do: installing them with apt-get needs root: asking sudo (run ./do as root to skip this)"
    fi
    echo "do: installing ${missing[*]}"
    # Another apt-get (the desktop's updates) may hold dpkg's lock: wait for it up to 10 minutes.
    as_root apt-get -o DPkg::Lock::Timeout=600 update -qq
    as_root env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 install -y -qq \
      --no-install-recommends "${missing[@]}" >/dev/null
  fi
}

export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/ccache}"
export CCACHE_MAXSIZE="${CCACHE_MAXSIZE:-5G}"
# Paths inside the checkout are hashed relative to it, so clones and worktrees share the cache.
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$ROOT}"
export CCACHE_NOHASHDIR="${CCACHE_NOHASHDIR:-1}"
# Tests and the demo see only the project's fonts.
export FONTCONFIG_FILE="$ROOT/cmake/fonts.conf"

configure() { # <build dir> <cmake args...>
  local dir="$1"; shift
  if [ ! -f "$dir/build.ninja" ]; then
    cmake -S "$ROOT" -B "$dir" -G Ninja "$@" >/dev/null
  else
    cmake "$dir" "$@" >/dev/null
  fi
}

# The release build of the deliverables and what the demo runs (target demo: no tests).
build_release() {
  need_packages "${BUILD_PACKAGES[@]}"
  configure build/release -DCMAKE_BUILD_TYPE=RelWithDebInfo
  cmake --build build/release -j "$JOBS" --target demo
}

build_asan() {
  need_packages "${BUILD_PACKAGES[@]}"
  configure build/asan -DCMAKE_BUILD_TYPE=Debug -DCT_SANITIZE=ON
  cmake --build build/asan -j "$JOBS"
}

verb="${1:-}"
shift || true
case "$verb" in
  deps)
    need_packages "${BUILD_PACKAGES[@]}" "${FUZZ_PACKAGES[@]}"
    ;;
  build)
    build_release
    echo "do: deliverables in build/release/bin"
    ;;
  test)
    build_asan
    export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0}"
    export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
    cd build/asan
    # A display suite that fails under load once is run again once (its failure still shows in
    # the log); a fault that holds fails both runs.
    ctest --output-on-failure -j "$JOBS" --timeout 300 --repeat until-pass:2 "$@"
    ;;
  tsan)
    need_packages "${BUILD_PACKAGES[@]}"
    configure build/tsan -DCMAKE_BUILD_TYPE=Debug -DCT_TSAN=ON
    cmake --build build/tsan -j "$JOBS"
    # cmake/tsan.supp silences races inside fontconfig and Pango only (see the file).
    export TSAN_OPTIONS="${TSAN_OPTIONS:-halt_on_error=0:second_deadlock_stack=1:suppressions=$ROOT/cmake/tsan.supp}"
    cd build/tsan
    ctest --output-on-failure -j "$JOBS" --timeout 300 "$@"
    ;;
  package)
    # The Debian packages of the release build, installing under /usr, into build/packages.
    need_packages "${BUILD_PACKAGES[@]}" "${PACKAGE_PACKAGES[@]}"
    # Full debug information for the -dbgsym packages. The other verbs leave the setting as
    # they find it, so a tree once packaged keeps it instead of rebuilding with line tables.
    # Only what the packages hold is built (the target installed; no test, demo or fuzz replay),
    # and installing builds nothing more (CMAKE_SKIP_INSTALL_ALL_DEPENDENCY).
    configure build/release -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_INSTALL_PREFIX=/usr -DCT_DEBUG_INFO=-g \
      -DCMAKE_SKIP_INSTALL_ALL_DEPENDENCY=ON
    cmake --build build/release -j "$JOBS" --target installed
    rm -rf build/packages
    sh build/release/packaging/make_packages.sh "$ROOT/build/packages"
    CHECK_DEBS_HARDENED=1 sh build/release/packaging/check_packages.sh "$ROOT/build/packages"
    # Debian's own checks: warnings are shown (e.g. no manual pages), errors fail the build.
    lintian --fail-on error build/packages/*.deb
    echo "do: Debian packages in build/packages"
    ;;
  run)
    build_release
    exec "$ROOT/tools/demo.sh" "$ROOT/build/release"
    ;;
  fuzz)
    # ./do fuzz [target]: runs every fuzz target, or the one named (e.g. image_load), for
    # FUZZ_SECONDS each (default 60).
    need_packages "${BUILD_PACKAGES[@]}" "${FUZZ_PACKAGES[@]}"
    only="${1:-}"
    only="${only#fuzz_}"
    if [ -n "$only" ] && [ ! -d "fuzz/corpus/$only" ]; then
      echo "do: no fuzz target named '$only'; the targets are: $(ls fuzz/corpus | tr '\n' ' ')" >&2
      exit 2
    fi
    CC=clang CXX=clang++ configure build/fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCT_FUZZ=ON
    # Only the fuzz targets and the static libraries they link: the deliverables' shared
    # libraries cannot link here (clang leaves the sanitizer runtimes out of shared objects).
    cmake --build build/fuzz -j "$JOBS" --target "${only:+fuzz_}${only:-fuzz_targets}"
    # Undefined behaviour stops a target as a crash does; fuzz/ubsan.supp silences only a
    # known defect inside a system header.
    export UBSAN_OPTIONS="${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1:suppressions=$ROOT/fuzz/ubsan.supp}"
    for f in build/fuzz/fuzz/fuzz_*; do
      [ -x "$f" ] || continue
      name="$(basename "$f")"
      [ -z "$only" ] || [ "$name" = "fuzz_$only" ] || continue
      corpus="fuzz/corpus/${name#fuzz_}"
      work="build/fuzz/corpus-${name#fuzz_}"
      mkdir -p "$work"
      echo "do: fuzzing $name for ${FUZZ_SECONDS:-60}s"
      "$f" -max_total_time="${FUZZ_SECONDS:-60}" "$work" "$corpus"
    done
    ;;
  bench)
    need_packages "${BUILD_PACKAGES[@]}"
    configure build/release -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCT_BENCH=ON
    cmake --build build/release -j "$JOBS"
    for b in build/release/bench/bench_*; do
      [ -x "$b" ] && "$b" "$@"
    done
    ;;
  *)
    echo "usage: ./do deps|build|test|run|fuzz [target]|bench|tsan|package" >&2
    exit 2
    ;;
esac

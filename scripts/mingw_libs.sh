#!/usr/bin/env bash
# Builds the Windows (MinGW-w64) copies of the libraries the game links: SDL2, and zlib and
# libpng for the simulator's PNG shots, each from Debian's source
# package of the version the Linux build uses, plus GoogleTest from Debian's source for the
# Windows test executables and Google Benchmark for the Windows benchmarks. Static
# libraries only, so quendrix.exe needs no DLL.
#
# They are built once into the cache outside the checkout (scripts/cached_prefix.sh) and
# reused:
#   <cache>/mingw-<versions>-<hash>/   the finished prefix
#   <cache>/src/                       the downloaded source packages
# where <cache> is $QX_CACHE, else ~/.cache/quendrix. A new version of any library, of the
# compiler or of this recipe gives a new folder name.
#
# Prints the prefix's path as the last line of standard output.
set -euo pipefail
shopt -s inherit_errexit
here=$(cd "$(dirname "$0")" && pwd)
toolchain="$here/../cmake/mingw-w64-x86_64.cmake"
jobs=${JOBS:-$(nproc)}

say() { echo "mingw_libs: $*" >&2; }
# Debian's source packages, downloaded once into <cache>/src (shared with the browser build).
. "$here/debian_sources.sh"
. "$here/cached_prefix.sh"

# Binary packages the Linux build uses; their source packages are the ones built here.
# googletest is Debian's source package itself, installed under /usr/src.
linux_packages="libsdl2-dev zlib1g-dev libpng-dev libbenchmark-dev"

declare -A src_version
for p in $linux_packages googletest; do
  line=$(dpkg-query -W -f='${source:Package} ${source:Version} ${Status}\n' "$p" 2>/dev/null) ||
    { say "package $p is not installed (scripts/deps.sh windows installs it)"; exit 1; }
  case "$line" in *" install ok installed") ;; *) say "package $p is not installed"; exit 1 ;; esac
  read -r name version _ <<<"$line"
  src_version[$name]=$version
done

compiler=$(dpkg-query -W -f='${Package} ${Version}\n' g++-mingw-w64-x86-64-posix mingw-w64-x86-64-dev)

# The folder name: the upstream versions to read, a hash over everything that shapes the
# result (Debian revisions, compiler, this script, the toolchain file).
recipe_hash=$(cached_prefix_hash "$(
  for n in $(printf '%s\n' "${!src_version[@]}" | sort); do echo "$n ${src_version[$n]}"; done
  echo "$compiler"
)" "$here/mingw_libs.sh" "$here/debian_sources.sh" "$toolchain")
key="sdl2-$(debian_upstream "${src_version[libsdl2]}")"
key+="-png-$(debian_upstream "${src_version[libpng1.6]}")"
key+="-z-$(debian_upstream "${src_version[zlib]}")-gtest-$(debian_upstream "${src_version[googletest]}")"
key+="-bench-$(debian_upstream "${src_version[benchmark]}")"

# The helpers below build in $work into $stage, set by build_libraries.

# unpack NAME: Debian's source package unpacked with its patches applied; prints the folder.
unpack() {
  local name=$1 dsc
  dsc=$(debian_source "$name" "${src_version[$name]}" "$(cached_prefix_root)/src")
  sed -n "s/^Version: /$name /p" "$dsc" >>"$work/built-versions"
  dpkg-source -x "$dsc" "$work/src-$name" >"$work/unpack-$name.log" 2>&1 ||
    { cat "$work/unpack-$name.log" >&2; exit 1; }
  echo "$work/src-$name"
}

# cmake_build NAME SOURCE_DIR CMAKE_ARGS...: configure, build and install into the stage.
cmake_build() {
  local name=$1 src=$2
  shift 2
  local log="$work/build-$name.log" start=$SECONDS
  say "building $name"
  if ! {
    cmake -S "$src" -B "$work/build-$name" -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
      -DQX_MINGW_PREFIX="$stage" -DCMAKE_INSTALL_PREFIX="$stage" -DCMAKE_BUILD_TYPE=Release \
      -DBUILD_SHARED_LIBS=OFF "$@" &&
      cmake --build "$work/build-$name" -j"$jobs" &&
      cmake --install "$work/build-$name"
  } >"$log" 2>&1; then
    tail -n 60 "$log" >&2
    say "building $name failed (log above)"
    exit 1
  fi
  say "built $name in $((SECONDS - start)) s"
}

# zlib: only the static library (Debian's copy lacks the Windows resource file of the DLL),
# under the name every finder looks for first.
zlib_build() {
  local b="$work/build-zlib"
  cmake -S "$zlib" -B "$b" -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DQX_MINGW_PREFIX="$stage" \
    -DCMAKE_BUILD_TYPE=Release &&
    cmake --build "$b" --target zlibstatic -j"$jobs" &&
    mkdir -p "$stage/include" "$stage/lib" &&
    cp "$zlib/zlib.h" "$b/zconf.h" "$stage/include/" &&
    cp "$b/libzlibstatic.a" "$stage/lib/libz.a"
}

# build_libraries STAGE PREFIX WORK: the libraries installed into STAGE, naming PREFIX.
build_libraries() {
  stage=$1 prefix=$2 work=$3
  mkdir -p "$stage"
  sdl=$(unpack libsdl2)
  zlib=$(unpack zlib)
  png=$(unpack libpng1.6)
  bench=$(unpack benchmark)

  say "building zlib"
  zlib_build >"$work/build-zlib.log" 2>&1 || { tail -n 60 "$work/build-zlib.log" >&2; exit 1; }

  cmake_build libpng "$png" -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF \
    -DPNG_EXECUTABLES=OFF -Dld-version-script=OFF \
    -DZLIB_INCLUDE_DIR="$stage/include" -DZLIB_LIBRARY="$stage/lib/libz.a"

  cmake_build SDL2 "$sdl" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF

  # Windows threads inside GoogleTest, as its headers assume on Windows anyway.
  cmake_build googletest /usr/src/googletest -DBUILD_GMOCK=ON -DINSTALL_GTEST=ON \
    -Dgtest_disable_pthreads=ON
  echo "googletest ${src_version[googletest]}" >>"$work/built-versions"

  # Only the library: its own tests would want GoogleTest built inside it, and a warning
  # from a newer compiler than its authors used must not stop the build. Debian's copy
  # reads no version from git: it is given, as Debian's own build gives it.
  cmake_build benchmark "$bench" -DGIT_VERSION="$(debian_upstream "${src_version[benchmark]}")" \
    -DBENCHMARK_ENABLE_TESTING=OFF -DBENCHMARK_ENABLE_GTEST_TESTS=OFF \
    -DBENCHMARK_ENABLE_WERROR=OFF -DBENCHMARK_INSTALL_DOCS=OFF

  # The licences a Windows zip may carry (cmake/WindowsPackaging.cmake takes those of the
  # libraries linked into quendrix.exe). GoogleTest and Google Benchmark go only into the
  # test and benchmark programs, which no zip carries.
  mkdir -p "$stage/licences"
  cp "$sdl/LICENSE.txt" "$stage/licences/SDL2.txt"
  cp "$png/LICENSE" "$stage/licences/libpng.txt"
  cp "$zlib/LICENSE" "$stage/licences/zlib.txt"

  # Installed paths name the stage; the prefix is where they end up.
  { grep -rlF "$stage" "$stage" || true; } | while read -r f; do
    grep -Iq . "$f" && sed -i "s|$stage|$prefix|g" "$f"
  done
  { cat "$work/built-versions"; echo "$compiler"; } >"$stage/VERSIONS"
  say "libraries ready in $prefix"
}

cached_prefix mingw "$key-$recipe_hash" build_libraries

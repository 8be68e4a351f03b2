#!/usr/bin/env bash
# Builds the Windows (MinGW-w64) copies of the libraries the game links: SDL2, SDL2_ttf,
# FreeType, and zlib and libpng for the simulator's PNG shots, each from Debian's source
# package of the version the Linux build uses, plus GoogleTest from Debian's source for the
# Windows test executables. Static libraries only, so quendrix.exe needs no DLL.
#
# They are built once into a cache outside the checkout and reused:
#   ${QX_CACHE:-~/.cache/quendrix}/mingw-<versions>-<hash>/   the finished prefix
#   ${QX_CACHE:-~/.cache/quendrix}/src/                      the downloaded source packages
# A new version of any library, of the compiler or of this recipe gives a new folder name.
# The prefix is made in a temporary folder beside it and renamed into place only when
# complete, so an interrupted build is never taken for a finished one.
#
# Prints the prefix's path as the last line of standard output.
set -euo pipefail
shopt -s inherit_errexit
here=$(cd "$(dirname "$0")" && pwd)
toolchain="$here/../cmake/mingw-w64-x86_64.cmake"
cache=${QX_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/quendrix}
jobs=${JOBS:-$(nproc)}
triple=x86_64-w64-mingw32

say() { echo "mingw_libs: $*" >&2; }

# Binary packages the Linux build uses; their source packages are the ones built here.
# googletest is Debian's source package itself, installed under /usr/src.
linux_packages="libsdl2-dev libsdl2-ttf-dev libfreetype-dev zlib1g-dev libpng-dev"

declare -A src_version
for p in $linux_packages googletest; do
  line=$(dpkg-query -W -f='${source:Package} ${source:Version} ${Status}\n' "$p" 2>/dev/null) ||
    { say "package $p is not installed (scripts/deps.sh windows installs it)"; exit 1; }
  case "$line" in *" install ok installed") ;; *) say "package $p is not installed"; exit 1 ;; esac
  read -r name version _ <<<"$line"
  src_version[$name]=$version
done

upstream() { local v=${1#*:}; v=${v%-*}; v=${v%+dfsg}; echo "${v%.dfsg}"; }
compiler=$(dpkg-query -W -f='${Package} ${Version}\n' g++-mingw-w64-x86-64-posix mingw-w64-x86-64-dev)

# The folder name: the upstream versions to read, a hash over everything that shapes the
# result (Debian revisions, compiler, this script, the toolchain file).
recipe_hash=$( {
  for n in $(printf '%s\n' "${!src_version[@]}" | sort); do echo "$n ${src_version[$n]}"; done
  echo "$compiler"
  cat "$0" "$toolchain"
} | sha256sum | cut -c1-10)
key="sdl2-$(upstream "${src_version[libsdl2]}")-ttf-$(upstream "${src_version[libsdl2-ttf]}")"
key+="-ft-$(upstream "${src_version[freetype]}")-png-$(upstream "${src_version[libpng1.6]}")"
key+="-z-$(upstream "${src_version[zlib]}")-gtest-$(upstream "${src_version[googletest]}")"
prefix="$cache/mingw-$key-$recipe_hash"

if [ -f "$prefix/.complete" ]; then
  echo "$prefix"
  exit 0
fi

mkdir -p "$cache/src"
# Two builds at once (two checkouts, say) would only do the same work twice: take turns.
exec 9>"$cache/.mingw-lock"
flock 9
if [ -f "$prefix/.complete" ]; then
  echo "$prefix"
  exit 0
fi

# --- the source packages -------------------------------------------------------------
debsrc_file=/etc/apt/sources.list.d/quendrix-src.sources

# The deb-src entry: the mirror, release and keyring of Debian's own first entry. Only the
# release itself: this mirror's security suite lists source files that it does not serve.
wanted_debsrc() {
  local codename
  codename=$(. /etc/os-release && echo "$VERSION_CODENAME")
  echo "Types: deb-src"
  grep -m1 '^URIs:' /etc/apt/sources.list.d/debian.sources
  echo "Suites: $codename"
  echo "Components: main"
  grep -m1 '^Signed-By:' /etc/apt/sources.list.d/debian.sources
}

ensure_debsrc() {
  local want
  want=$(wanted_debsrc)
  [ -f "$debsrc_file" ] && [ "$(cat "$debsrc_file")" = "$want" ] && return 0
  if [ "$(id -u)" -ne 0 ]; then
    say "Debian's source packages are needed. As root, run:"
    echo "  sudo tee $debsrc_file <<'EOF'" >&2
    echo "$want" >&2
    echo "EOF" >&2
    echo "  sudo apt-get update" >&2
    exit 1
  fi
  say "adding the deb-src entries in $debsrc_file"
  printf '%s\n' "$want" >"$debsrc_file"
  apt_update
}

apt_updated=
apt_update() {
  [ -n "$apt_updated" ] && return 0
  local i
  # Another apt run may hold the lists' lock for a moment.
  for i in 1 2 3 4 5 6 7 8 9 10; do
    apt-get update -qq -o DPkg::Lock::Timeout=60 && { apt_updated=1; return 0; }
    sleep 6
  done
  say "apt-get update failed"
  exit 1
}

# dsc_of NAME VERSION: the .dsc of the version to build, downloaded into the cache if need
# be. The exact Debian revision the Linux build uses when the mirror still serves it; when
# it has moved on (a security update not yet installed here), the newest revision of the
# same upstream version that it does serve, with a note.
dsc_of() {
  local name=$1 version=$2 v
  cached_dsc "$name" "$version" && return 0
  ensure_debsrc
  showsrc_has "$name" "$version" || apt_update
  if showsrc_has "$name" "$version" && download "$name" "$version"; then
    cached_dsc "$name" "$version"
    return 0
  fi
  for v in $(ls "$cache/src" | sed -n "s/^${name}_\(.*\)\.dsc\$/\1/p" | sort -rV); do
    if [ "$(upstream "$v")" = "$(upstream "$version")" ]; then
      say "note: building $name $v (same upstream version as $version, which the mirror lacks)"
      echo "$cache/src/${name}_$v.dsc"
      return 0
    fi
  done
  for v in $(apt-cache showsrc "$name" 2>/dev/null | sed -n 's/^Version: //p' | sort -rV); do
    [ "$(upstream "$v")" = "$(upstream "$version")" ] || continue
    if download "$name" "$v"; then
      say "note: building $name $v (same upstream version as $version, which the mirror lacks)"
      cached_dsc "$name" "$v"
      return 0
    fi
  done
  say "no source package $name of version $version (or of its upstream version) on the mirror"
  exit 1
}

cached_dsc() {
  local file="$cache/src/${1}_${2#*:}.dsc"
  [ -f "$file" ] && echo "$file"
}

showsrc_has() { apt-cache showsrc "$1" 2>/dev/null | grep -x "Version: $2" >/dev/null; }

# download NAME VERSION: the source package into the cache, whole or not at all.
download() {
  local dl
  dl=$(mktemp -d "$cache/src/.mingw-download.XXXXXX")
  # As root, apt hands downloads to its own user, who cannot enter a private home.
  if (cd "$dl" && apt-get source --download-only -qq -o APT::Sandbox::User=root "$1=$2") >&2; then
    mv "$dl"/* "$cache/src/"
    rmdir "$dl"
    return 0
  fi
  rm -rf "$dl"
  return 1
}

# --- building ---------------------------------------------------------------------------
# Any build folder still here is from a run that was killed: this one holds the lock.
rm -rf "$cache"/.mingw-build.* "$cache"/src/.mingw-download.*
work=$(mktemp -d "$cache/.mingw-build.XXXXXX")
trap 'rm -rf "$work"' EXIT
stage="$work/prefix"
mkdir -p "$stage"

# unpack NAME: Debian's source package unpacked with its patches applied; prints the folder.
unpack() {
  local name=$1 dsc
  dsc=$(dsc_of "$name" "${src_version[$name]}")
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

sdl=$(unpack libsdl2)
ttf=$(unpack libsdl2-ttf)
ft=$(unpack freetype)
zlib=$(unpack zlib)
png=$(unpack libpng1.6)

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
say "building zlib"
zlib_build >"$work/build-zlib.log" 2>&1 || { tail -n 60 "$work/build-zlib.log" >&2; exit 1; }

cmake_build libpng "$png" -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF \
  -DPNG_EXECUTABLES=OFF -Dld-version-script=OFF \
  -DZLIB_INCLUDE_DIR="$stage/include" -DZLIB_LIBRARY="$stage/lib/libz.a"

# FreeType renders the game's TrueType fonts: zlib as in Debian's build (it also keeps
# FreeType from compiling in a copy of its own, whose symbols would clash with zlib's), and
# none of the libraries for colour, web or bzip2-compressed fonts.
cmake_build freetype "$ft" -DFT_REQUIRE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
  -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON \
  -DZLIB_INCLUDE_DIR="$stage/include" -DZLIB_LIBRARY="$stage/lib/libz.a"

cmake_build SDL2 "$sdl" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF

cmake_build SDL2_ttf "$ttf" -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=OFF \
  -DSDL2TTF_SAMPLES=OFF -DSDL2_DIR="$stage/lib/cmake/SDL2"

# Windows threads inside GoogleTest, as its headers assume on Windows anyway.
cmake_build googletest /usr/src/googletest -DBUILD_GMOCK=ON -DINSTALL_GTEST=ON \
  -Dgtest_disable_pthreads=ON
echo "googletest ${src_version[googletest]}" >>"$work/built-versions"

# The licences that travel with a Windows zip.
mkdir -p "$stage/licences"
cp "$sdl/LICENSE.txt" "$stage/licences/SDL2.txt"
cp "$ttf/LICENSE.txt" "$stage/licences/SDL2_ttf.txt"
cp "$ft/docs/FTL.TXT" "$stage/licences/FreeType.txt"
cp "$png/LICENSE" "$stage/licences/libpng.txt"
cp "$zlib/LICENSE" "$stage/licences/zlib.txt"

# Installed paths name the stage; the prefix is where they end up.
{ grep -rlF "$stage" "$stage" || true; } | while read -r f; do
  grep -Iq . "$f" && sed -i "s|$stage|$prefix|g" "$f"
done
{ cat "$work/built-versions"; echo "$compiler"; } >"$stage/VERSIONS"
touch "$stage/.complete"
mv -T "$stage" "$prefix"
say "libraries ready in $prefix"
echo "$prefix"

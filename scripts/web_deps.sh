#!/usr/bin/env bash
# Makes the browser build's toolchain ready: Debian packages (Emscripten, Chromium, Node),
# a deb-src entry for the configured Debian mirror, and SDL2, SDL2_ttf, FreeType, HarfBuzz,
# libpng and zlib compiled
# to WebAssembly from Debian's source packages of the very versions the Linux build links.
# The libraries are built once into a cache outside the checkout, named by those versions,
# and rebuilt when one of them (or the recipe below) changes.
# Prints the libraries' prefix as its last line.
#
# As root it installs what is missing with apt-get; as another user it prints the exact
# lines to run and stops.
set -eu
cd "$(dirname "$0")/.."

pkgs="emscripten chromium nodejs python3 cmake make dpkg-dev xz-utils
  libsdl2-dev libsdl2-ttf-dev libfreetype-dev libharfbuzz-dev libpng-dev zlib1g-dev fonts-dejavu-core"
src_list=/etc/apt/sources.list.d/quendrix-src.sources
updates_list=/etc/apt/sources.list.d/quendrix-src-updates.sources
# Bump when the way the libraries are built changes, so old caches are not reused.
recipe=5

missing=""
for p in $pkgs; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing="$missing $p"
  fi
done
# npm comes with some Node builds (NodeSource's); Debian's nodejs needs its own npm package.
command -v npm >/dev/null 2>&1 || missing="$missing npm"

# The deb-src entries copy the mirror and key of the system's own Debian entries. The main
# suite's entry is in a file shared with the other cross builds' scripts, word for word;
# updated packages (libpng's security updates, say) come from a second file.
debian_sources=/etc/apt/sources.list.d/debian.sources
field() { sed -n "s/^$1: *//p" | head -n1; }
stanza() { awk -v n="$1" 'BEGIN{RS=""} NR==n' "$debian_sources" 2>/dev/null; }
uris=$(stanza 1 | field URIs | awk '{print $1}')
signed_by=$(stanza 1 | field Signed-By)
: "${uris:=http://deb.debian.org/debian}" "${signed_by:=/usr/share/keyrings/debian-archive-keyring.gpg}"
src_text="Types: deb-src
URIs: $uris
Suites: bookworm
Components: main
Signed-By: $signed_by"
updates_text=""
if [ -r "$debian_sources" ]; then
  n=1
  while [ -n "$(stanza $n)" ]; do
    st=$(stanza $n)
    suites=$(printf '%s\n' "$st" | field Suites | tr ' ' '\n' | grep -vx 'bookworm' | tr '\n' ' ')
    suites=${suites% }
    if [ -n "$suites" ] && printf '%s\n' "$st" | field Types | grep -qw deb; then
      [ -n "$updates_text" ] && updates_text="$updates_text
"
      updates_text="${updates_text}Types: deb-src
URIs: $(printf '%s\n' "$st" | field URIs)
Suites: $suites
Components: main
Signed-By: $(printf '%s\n' "$st" | field Signed-By)
"
    fi
    n=$((n + 1))
  done
fi
[ -n "$updates_text" ] || updates_text="Types: deb-src
URIs: $uris
Suites: bookworm-updates
Components: main
Signed-By: $signed_by

Types: deb-src
URIs: ${uris%/debian}/debian-security
Suites: bookworm-security
Components: main
Signed-By: $signed_by
"
updates_text=${updates_text%$'\n'}
lists_to_write=""
same() { [ -f "$1" ] && [ "$(cat "$1")" = "$2" ]; }
same "$src_list" "$src_text" || lists_to_write="$src_list"
same "$updates_list" "$updates_text" || lists_to_write="$lists_to_write $updates_list"

if [ -n "$missing" ] || [ -n "$lists_to_write" ]; then
  if [ "$(id -u)" -ne 0 ]; then
    echo "The browser build needs root for these steps. Run them, then this script again:"
    for f in $lists_to_write; do
      echo "  sudo tee $f >/dev/null <<'EOF'"
      if [ "$f" = "$src_list" ]; then echo "$src_text"; else echo "$updates_text"; fi
      echo "EOF"
    done
    [ -n "$lists_to_write" ] && echo "  sudo apt-get update"
    [ -n "$missing" ] && echo "  sudo apt-get install -y --no-install-recommends$missing"
    exit 1
  fi
  export DEBIAN_FRONTEND=noninteractive
  for f in $lists_to_write; do
    if [ "$f" = "$src_list" ]; then echo "$src_text" >"$f"; else echo "$updates_text" >"$f"; fi
  done
  # dpkg's lock may be held by another install for a while: wait for it.
  apt-get -o DPkg::Lock::Timeout=600 update -qq
  if [ -n "$missing" ]; then
    echo "Installing:$missing" >&2
    # shellcheck disable=SC2086
    apt-get -o DPkg::Lock::Timeout=600 install -y -qq --no-install-recommends $missing
  fi
fi

# Emscripten's traps on Debian: its JavaScript modules are found only through NODE_PATH, and
# it must run on Debian's python3, not on another one earlier on the PATH. EM_CACHE stays
# unset: Debian ships a frozen cache.
export NODE_PATH=/usr/share/nodejs
export PATH=/usr/bin:$PATH
unset EM_CACHE

# What the Linux build links: source package and version behind each binary package.
src_of() { dpkg-query -W -f='${source:Package}=${source:Version}' "$1"; }
sdl_src=$(src_of libsdl2-dev)
ttf_src=$(src_of libsdl2-ttf-dev)
ft_src=$(src_of libfreetype-dev)
hb_src=$(src_of libharfbuzz-dev)
png_src=$(src_of libpng-dev)
z_src=$(src_of zlib1g-dev)
emcc_version=$(emcc -dumpversion)
# Versions without their epoch ("1:"), which only orders versions of one package.
v() { local x=${1#*=}; echo "${x#*:}"; }
key="sdl2-$(v "$sdl_src")_ttf-$(v "$ttf_src")_ft-$(v "$ft_src")_hb-$(v "$hb_src")_png-$(v "$png_src")_z-$(v "$z_src")"
key="${key}_emcc-${emcc_version}_r${recipe}"

# Fetches the source of one library into the current folder: the installed version when
# the mirror still serves it, else the newest other Debian revision of the same upstream
# version that it serves (a mirror keeps only current revisions, and a security fix
# changes no interface). Prints what it fetched.
fetch_src() {
  local pkg=${1%%=*} ver=${1#*=} up avail cand
  up=${ver%-*}
  avail=$(apt-cache showsrc "$pkg" 2>/dev/null | sed -n 's/^Version: //p' |
    awk -v u="$up-" -v v="$ver" 'index($0, u) == 1 && $0 != v' | sort -rV)
  for cand in "$ver" $avail; do
    if apt-get source -qq --download-only "$pkg=$cand" >/dev/null 2>&1; then
      [ "$cand" = "$ver" ] || echo "Note: $pkg $ver is not on the mirror; built $cand instead." >&2
      echo "$pkg=$cand"
      return 0
    fi
    rm -f "${pkg}_"*
  done
  echo "No source package for $pkg $ver (or another revision of $up) on the mirror." >&2
  return 1
}

cache_root=${XDG_CACHE_HOME:-$HOME/.cache}/quendrix
prefix=$cache_root/wasm-$key
mkdir -p "$cache_root"

if [ ! -f "$prefix/.complete" ]; then
  exec 9>"$cache_root/wasm.lock"
  flock 9
  # Another run may have finished the build while this one waited for the lock.
  if [ ! -f "$prefix/.complete" ]; then
    work=$(mktemp -d "$cache_root/wasm-build.XXXXXX")
    trap 'rm -rf "$work"' EXIT
    jobs=$(nproc); [ "$jobs" -gt 8 ] && jobs=8
    log=$work/build.log
    echo "Building SDL2, SDL2_ttf, FreeType, HarfBuzz, libpng and zlib for WebAssembly into $prefix (a few minutes; log: $log)" >&2
    set +e
    (
      set -e
      cd "$work"
      mkdir src
      cd src
      # apt may never have fetched the source lists (a list written by hand, say).
      if ! apt-cache showsrc "${sdl_src%%=*}" 2>/dev/null | grep -q '^Version:'; then
        apt-get -o DPkg::Lock::Timeout=600 update -qq
      fi
      fetched=""
      for src in "$sdl_src" "$ttf_src" "$ft_src" "$hb_src" "$png_src" "$z_src"; do
        fetched="$fetched $(fetch_src "$src")"
      done
      # Each tree under the name of its source package, with Debian's patches applied
      # (apt has checked the files against the signed archive index).
      for dsc in *.dsc; do
        dpkg-source --no-check -x "$dsc" "../$(basename "$dsc" | cut -d_ -f1)"
      done
      cd "$work"
      stage=$work/stage
      common=(-DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix"
        -DCMAKE_FIND_ROOT_PATH="$stage$prefix" -DCMAKE_PREFIX_PATH="$stage$prefix"
        -DBUILD_SHARED_LIBS=OFF)
      build() {  # name source-dir cmake-options...
        local name=$1 dir=$2; shift 2
        emcmake cmake -S "$dir" -B "b-$name" "${common[@]}" "$@"
        cmake --build "b-$name" -j"$jobs"
        DESTDIR=$stage cmake --install "b-$name"
      }
      # Each library finds the ones it builds on in the staging prefix: zlib before
      # libpng (the simulator's screenshots), FreeType and SDL2 before SDL2_ttf.
      # Debian's zlib tarball lacks files its CMake project needs; its own configure
      # script builds the static library.
      (cd zlib && emconfigure ./configure --static --prefix="$prefix" &&
        emmake make -j"$jobs" libz.a && emmake make install DESTDIR="$stage")
      build libpng libpng1.6 -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF \
        -DPNG_EXECUTABLES=OFF -DPNG_HARDWARE_OPTIMIZATIONS=OFF \
        -DZLIB_INCLUDE_DIR="$stage$prefix/include" -DZLIB_LIBRARY="$stage$prefix/lib/libz.a"
      # FreeType's own copy of zlib would clash with the real one at the link: it takes
      # that one instead, as Debian's does.
      build freetype freetype -DFT_REQUIRE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
        -DZLIB_INCLUDE_DIR="$stage$prefix/include" -DZLIB_LIBRARY="$stage$prefix/lib/libz.a" \
        -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON
      # SDL2_ttf shapes its text with HarfBuzz on Linux (Debian builds it so): the same
      # here, or the glyphs of a line stand a pixel apart from the desktop's.
      build harfbuzz harfbuzz -DHB_HAVE_FREETYPE=ON -DHB_HAVE_GLIB=OFF -DHB_HAVE_ICU=OFF \
        -DHB_HAVE_GOBJECT=OFF -DHB_HAVE_GRAPHITE2=OFF -DHB_BUILD_SUBSET=OFF -DHB_BUILD_UTILS=OFF \
        -DFREETYPE_INCLUDE_DIR_ft2build="$stage$prefix/include/freetype2" \
        -DFREETYPE_INCLUDE_DIR_freetype2="$stage$prefix/include/freetype2" \
        -DFREETYPE_LIBRARY="$stage$prefix/lib/libfreetype.a"
      build sdl2 libsdl2 -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF
      build sdl2_ttf libsdl2-ttf -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=ON \
        -Dharfbuzz_LIBRARY="$stage$prefix/lib/libharfbuzz.a" \
        -Dharfbuzz_INCLUDE_PATH="$stage$prefix/include/harfbuzz" \
        -DSDL2TTF_SAMPLES=OFF -DSDL2_DIR="$stage$prefix/lib/cmake/SDL2" \
        -DFREETYPE_INCLUDE_DIRS="$stage$prefix/include/freetype2" \
        -DFREETYPE_LIBRARY="$stage$prefix/lib/libfreetype.a"
      # SDL2_ttf's CMake project writes no pkg-config file; the game's build finds its
      # libraries through pkg-config, so one is written here.
      cat >"$stage$prefix/lib/pkgconfig/SDL2_ttf.pc" <<EOF
prefix=$prefix
libdir=\${prefix}/lib
includedir=\${prefix}/include

Name: SDL2_ttf
Description: TrueType fonts for SDL2
Version: ${ttf_src#*=}
Requires: sdl2 freetype2
Libs: -L\${libdir} -lSDL2_ttf -lharfbuzz
Cflags: -I\${includedir}/SDL2
EOF
      echo "built from:$fetched; emcc $emcc_version; recipe $recipe" >"$stage$prefix/.complete"
    ) >"$log" 2>&1
    status=$?
    set -e
    if [ "$status" -ne 0 ]; then
      tail -n 40 "$log" >&2
      echo "Building the WebAssembly libraries failed (log above)." >&2
      exit 1
    fi
    # Only a complete build is moved into place; a stale half folder is replaced.
    rm -rf "$prefix"
    mv "$work/stage$prefix" "$prefix"
    # Builds for older versions or recipes are not used again.
    for old in "$cache_root"/wasm-sdl2-*; do
      [ "$old" = "$prefix" ] || rm -rf "$old"
    done
  fi
fi
echo "$prefix"

#!/usr/bin/env bash
# Makes the browser build's toolchain ready: its Debian packages (Emscripten, Chromium,
# Node; scripts/deps.sh web), the deb-src entries for the configured Debian mirror, and
# SDL2, libpng and zlib compiled to WebAssembly from Debian's source packages of the very
# versions the Linux build links (scripts/debian_sources.sh).
# The libraries are built once into the cache outside the checkout (scripts/cached_prefix.sh:
# $QX_CACHE, else ~/.cache/quendrix), in a folder named by those versions and a hash of the
# recipe, and rebuilt when one of them (or this script) changes.
# Prints the libraries' prefix as its last line.
#
# As root it installs what is missing with apt-get; as another user it prints the exact
# lines to run and stops.
set -eu
cd "$(dirname "$0")/.."

# The packages (scripts/deps.sh); the deb-src entries are made ready when a library's
# source is first fetched, so a finished cache needs no apt at all.
scripts/deps.sh web >&2
. scripts/debian_sources.sh
. scripts/cached_prefix.sh

# Emscripten's traps on Debian: its JavaScript modules are found only through NODE_PATH, and
# it must run on Debian's python3, not on another one earlier on the PATH. EM_CACHE stays
# unset: Debian ships a frozen cache.
export NODE_PATH=/usr/share/nodejs
export PATH=/usr/bin:$PATH
unset EM_CACHE

# What the Linux build links: source package and version behind each binary package.
src_of() { dpkg-query -W -f='${source:Package}=${source:Version}' "$1"; }
sdl_src=$(src_of libsdl2-dev)
png_src=$(src_of libpng-dev)
z_src=$(src_of zlib1g-dev)
emcc_version=$(emcc -dumpversion)
key="sdl2-$(debian_upstream "${sdl_src#*=}")-png-$(debian_upstream "${png_src#*=}")"
key+="-z-$(debian_upstream "${z_src#*=}")-emcc-$emcc_version"
# The hash: the Debian revisions, the compiler and the recipe (this script, the sources').
recipe_hash=$(cached_prefix_hash "$sdl_src $png_src $z_src emcc $emcc_version" \
  scripts/web_deps.sh scripts/debian_sources.sh)

# build_libraries STAGE PREFIX WORK: the libraries installed into STAGE, naming PREFIX.
build_libraries() {
  local stage=$1 prefix=$2 work=$3 jobs log status
  jobs=$(nproc); [ "$jobs" -gt 8 ] && jobs=8
  log=$work/build.log
  echo "Building SDL2, libpng and zlib for WebAssembly into $prefix (a few minutes; log: $log)" >&2
  set +e
  (
    set -e
    cd "$work"
    fetched=""
    for src in "$sdl_src" "$png_src" "$z_src"; do
      dsc=$(debian_source "${src%%=*}" "${src#*=}" "$(cached_prefix_root)/src")
      fetched="$fetched $(basename "$dsc" .dsc)"
      # Each tree under the name of its source package, with Debian's patches applied
      # (apt has checked the files against the signed archive index).
      dpkg-source --no-check -x "$dsc" "$work/${src%%=*}"
    done
    # Installed with DESTDIR, so that the files name the prefix they end up in.
    dest=$work/dest
    common=(-DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix"
      -DCMAKE_FIND_ROOT_PATH="$dest$prefix" -DCMAKE_PREFIX_PATH="$dest$prefix"
      -DBUILD_SHARED_LIBS=OFF)
    build() {  # name source-dir cmake-options...
      local name=$1 dir=$2; shift 2
      emcmake cmake -S "$dir" -B "b-$name" "${common[@]}" "$@"
      cmake --build "b-$name" -j"$jobs"
      DESTDIR=$dest cmake --install "b-$name"
    }
    # Each library finds the ones it builds on in the staging prefix: zlib before
    # libpng (the simulator's screenshots).
    # Debian's zlib tarball lacks files its CMake project needs; its own configure
    # script builds the static library.
    (cd zlib && emconfigure ./configure --static --prefix="$prefix" &&
      emmake make -j"$jobs" libz.a && emmake make install DESTDIR="$dest")
    build libpng libpng1.6 -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF \
      -DPNG_EXECUTABLES=OFF -DPNG_HARDWARE_OPTIMIZATIONS=OFF \
      -DZLIB_INCLUDE_DIR="$dest$prefix/include" -DZLIB_LIBRARY="$dest$prefix/lib/libz.a"
    # SDL for the page holds only what the page calls: the page draws play and the
    # dialogs on canvases of its own and reads pads through the browser's Gamepad API,
    # so SDL's renderers (and with them GLES2, EGL and WebGL's bindings), joystick,
    # haptics, sensors and power go, the off-screen and dummy video drivers and the
    # disk writer too, and SDL_LEAN_AND_MEAN drops the converting blitters, RLE and YUV
    # that nothing there blits with. Built for size: of SDL only the sound's format
    # conversion runs every frame on the page, and every byte waits on a slow line.
    build sdl2 libsdl2 -DCMAKE_BUILD_TYPE=MinSizeRel -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF \
      -DSDL_RENDER=OFF -DSDL_OPENGL=OFF -DSDL_OPENGLES=OFF -DSDL_JOYSTICK=OFF \
      -DSDL_HAPTIC=OFF -DSDL_HIDAPI=OFF -DSDL_SENSOR=OFF -DSDL_POWER=OFF \
      -DSDL_DUMMYVIDEO=OFF -DSDL_OFFSCREEN=OFF -DSDL_DISKAUDIO=OFF \
      -DCMAKE_C_FLAGS=-DSDL_LEAN_AND_MEAN=1
    mv -T "$dest$prefix" "$stage"
    echo "built from:$fetched; emcc $emcc_version" >"$stage/VERSIONS"
  ) >"$log" 2>&1
  status=$?
  set -e
  if [ "$status" -ne 0 ]; then
    tail -n 40 "$log" >&2
    echo "Building the WebAssembly libraries failed (log above)." >&2
    exit 1
  fi
}

# Builds for other versions or recipes stay: other checkouts of the project may be at
# another recipe and use them.
cached_prefix wasm "$key-$recipe_hash" build_libraries

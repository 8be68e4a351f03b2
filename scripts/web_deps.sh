#!/usr/bin/env bash
# Makes the browser build's toolchain ready: its Debian packages (Emscripten, Chromium,
# Node; scripts/deps.sh web), the deb-src entries for the configured Debian mirror, and
# SDL2, libpng and zlib compiled to WebAssembly from Debian's source packages of the very
# versions the Linux build links (scripts/debian_sources.sh).
# The libraries are built once into a cache outside the checkout, named by those versions,
# and rebuilt when one of them (or the recipe below) changes.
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
# Bump when the way the libraries are built changes, so old caches are not reused.
recipe=9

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
# Versions without their epoch ("1:"), which only orders versions of one package.
v() { local x=${1#*=}; echo "${x#*:}"; }
key="sdl2-$(v "$sdl_src")_png-$(v "$png_src")_z-$(v "$z_src")"
key="${key}_emcc-${emcc_version}_r${recipe}"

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
    echo "Building SDL2, libpng and zlib for WebAssembly into $prefix (a few minutes; log: $log)" >&2
    set +e
    (
      set -e
      cd "$work"
      fetched=""
      for src in "$sdl_src" "$png_src" "$z_src"; do
        dsc=$(debian_source "${src%%=*}" "${src#*=}" "$cache_root/src")
        fetched="$fetched $(basename "$dsc" .dsc)"
        # Each tree under the name of its source package, with Debian's patches applied
        # (apt has checked the files against the signed archive index).
        dpkg-source --no-check -x "$dsc" "$work/${src%%=*}"
      done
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
      # libpng (the simulator's screenshots).
      # Debian's zlib tarball lacks files its CMake project needs; its own configure
      # script builds the static library.
      (cd zlib && emconfigure ./configure --static --prefix="$prefix" &&
        emmake make -j"$jobs" libz.a && emmake make install DESTDIR="$stage")
      build libpng libpng1.6 -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF \
        -DPNG_EXECUTABLES=OFF -DPNG_HARDWARE_OPTIMIZATIONS=OFF \
        -DZLIB_INCLUDE_DIR="$stage$prefix/include" -DZLIB_LIBRARY="$stage$prefix/lib/libz.a"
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
    # Builds for other versions or recipes stay: other checkouts of the project may be
    # at another recipe and use them.
  fi
fi
echo "$prefix"

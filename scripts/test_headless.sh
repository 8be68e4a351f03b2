#!/usr/bin/env bash
# Shows that the core needs no SDL: configures the QX_HEADLESS_ONLY build (game, start-up,
# platform services, headless driver, the simulator and their tests) with the SDL and X11
# libraries hidden from pkg-config and their headers replaced by ones that stop the
# compiler, builds it, checks that nothing linked SDL or X11, and runs its tests (the soak
# runs in the full builds).
set -eu
cd "$(dirname "$0")/.."
jobs=${JOBS:-$(nproc)}
build=build-headless
hidden=$PWD/$build/hidden
mkdir -p "$hidden/pkgconfig" "$hidden/include/SDL2" "$hidden/include/X11"
for h in SDL.h SDL2/SDL.h SDL2/SDL_ttf.h SDL2/SDL_scancode.h X11/Xlib.h; do
  echo '#error "SDL and X11 are hidden from the headless build"' >"$hidden/include/$h"
done

# The hiding itself must hold, or the build below would prove nothing.
for module in sdl2 SDL2_ttf x11; do
  if PKG_CONFIG_LIBDIR=$hidden/pkgconfig PKG_CONFIG_PATH= pkg-config --exists $module; then
    echo "pkg-config still finds $module"
    exit 1
  fi
done
for h in SDL2/SDL.h SDL2/SDL_ttf.h X11/Xlib.h; do
  if echo "#include <$h>" | ${CXX:-c++} -I"$hidden/include" -fsyntax-only -x c++ - 2>/dev/null; then
    echo "<$h> still compiles"
    exit 1
  fi
done
echo "hidden: pkg-config finds no sdl2, SDL2_ttf or x11, and their headers stop the compiler"

PKG_CONFIG_LIBDIR=$hidden/pkgconfig PKG_CONFIG_PATH= \
  cmake -S . -B $build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQX_HEADLESS_ONLY=ON -DQX_BUILD_TESTS=ON \
  -DCMAKE_CXX_FLAGS="-I$hidden/include"
cmake --build $build -j"$jobs"

programs=$(find $build -type f -perm -u+x -exec sh -c 'readelf -h "$1" >/dev/null 2>&1 && echo "$1"' _ {} \;)
linked=""
for p in $programs; do
  if readelf -d "$p" | grep -qE "NEEDED.*lib(SDL|X11)"; then linked="$linked $p"; fi
done
if [ -n "$linked" ]; then
  echo "linked against SDL or X11 in the headless build:$linked"
  exit 1
fi
echo "no program of the headless build links SDL or X11 ($(echo $programs | wc -w) checked)"
ctest --test-dir $build --no-tests=error --output-on-failure -j"$jobs" --timeout 900 -LE soak

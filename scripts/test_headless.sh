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

PKG_CONFIG_LIBDIR=$hidden/pkgconfig PKG_CONFIG_PATH= \
  cmake -S . -B $build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQX_HEADLESS_ONLY=ON \
  -DCMAKE_CXX_FLAGS="-I$hidden/include"
cmake --build $build -j"$jobs"

linked=$(find $build -type f -perm -u+x -exec sh -c \
  'readelf -d "$1" 2>/dev/null | grep -E "NEEDED.*lib(SDL|X11)" >/dev/null && echo "$1"' _ {} \;)
if [ -n "$linked" ]; then
  echo "linked against SDL or X11 in the headless build:"
  echo "$linked"
  exit 1
fi
ctest --test-dir $build --output-on-failure -j"$jobs" --timeout 900 -LE soak

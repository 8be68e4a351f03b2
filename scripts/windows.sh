#!/usr/bin/env bash
# The Windows build, cross-compiled with MinGW-w64 and tested under Wine:
#   build-windows/host/    a build for this machine: the build-time tools and the Linux
#                          simulator that the Windows one is compared with
#   build-windows/         quendrix.exe, quendrix-sim.exe and the tests, all for Windows
#   build-windows/Quendrix-<version>-windows-x64.zip
# then every Windows test under Wine, in a fresh Wine prefix of its own.
# The libraries for Windows are built once into ~/.cache/quendrix (scripts/mingw_libs.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
scripts/deps.sh windows
jobs=${JOBS:-$(nproc)}
start=$SECONDS
step() { echo "windows.sh: $* ($((SECONDS - start)) s)"; }

step "libraries"
prefix=$(scripts/mingw_libs.sh | tail -n 1)

step "tools for this machine"
cmake -S . -B build-windows/host -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQX_BUILD_TESTS=OFF >/dev/null
cmake --build build-windows/host -j"$jobs" --target quendrix-assetgen qx_iconpng quendrix-sim

# A fresh prefix for this run, settled before anything uses it (its first start sets up
# the registry and the system folders in the background). Every Wine program runs as a
# player runs it (tests/windows/as_player.sh): run as root, as the ordinary user nobody,
# whose prefix it is.
player=tests/windows/as_player.sh
. scripts/player_lib.sh
player_reaches "$root"
wine_dir=$(mktemp -d)
if [ "$(id -u)" = 0 ]; then
  chmod 755 "$wine_dir"
  chown 65534:65534 "$wine_dir"
fi
export WINEPREFIX=$wine_dir/prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
# The server below stays until told: it and the prefix go at the end, however it ends.
trap '"$root/$player" wineserver -k 2>/dev/null || true; "$root/$player" wineserver -w 2>/dev/null || true; rm -rf "$wine_dir"' EXIT
step "Wine prefix"
"$player" wineboot -i >/dev/null 2>&1
"$player" wineserver -w
# One server for the whole run, with Wine's own services started once, their output to
# nowhere: each test program then starts in a fraction of a second, and no service that
# a test program started holds ctest's output pipe open after the program ended.
"$player" wineserver -p
"$player" wine wineboot </dev/null >/dev/null 2>&1
# The tests under Wine copy this prefix rather than make their own.
export QX_WINE_TEMPLATE=$WINEPREFIX

step "Windows build"
# Libraries of other versions leave their paths in CMake's cache (SDL2_DIR, libpng's
# headers): a build for another prefix configures afresh.
stamp=build-windows/.quendrix-prefix
if [ -f build-windows/CMakeCache.txt ] && [ "$(cat "$stamp" 2>/dev/null)" != "$prefix" ]; then
  rm -rf build-windows/CMakeCache.txt build-windows/CMakeFiles
fi
cmake -S . -B build-windows --toolchain cmake/mingw-w64-x86_64.cmake \
  -DCMAKE_BUILD_TYPE=Release -DQX_BUILD_TESTS=ON -DQX_MINGW_PREFIX="$prefix" \
  -DQX_HOST_TOOLS="$root/build-windows/host" \
  -DCMAKE_CROSSCOMPILING_EMULATOR="$root/tests/windows/wine_run.sh" >/dev/null
echo "$prefix" >"$stamp"
cmake --build build-windows -j"$jobs"
(cd build-windows && cpack -G ZIP >/dev/null)
step "built $(ls build-windows/Quendrix-*-windows-x64.zip)"

step "Windows tests under Wine"
# The tests run as the player, and some leave their pictures at the top of the build
# folder: the player may write there (only there), and over the pictures an earlier run
# as root may have left.
if [ "$(id -u)" = 0 ]; then
  chown 65534:65534 build-windows
  find build-windows -maxdepth 1 -name '*.png' -exec chown 65534:65534 {} +
fi
# Now and then Wine fails to start a program at all (exit in a hundredth of a second, no
# output); a test that fails is run once more so that such a start does not fail the run,
# while a test that fails twice still does.
ctest --test-dir build-windows --output-on-failure --no-tests=error -j"$jobs" --timeout 900 \
  --repeat until-pass:2
step "Windows build and tests passed"

#!/usr/bin/env bash
# The browser build: installs what it needs, builds the page into build-web/ (index.html,
# quendrix.js, quendrix.wasm, the web app's manifest, icons and service worker) and runs
# the browser tests.
#   scripts/web.sh            build and test
#   scripts/web.sh build      build only
#   scripts/web.sh serve [PORT]   build, then serve build-web/ on 127.0.0.1 for a player
#   scripts/web.sh measure [SECONDS]   build, then print figures of play in headless
#                             Chromium (download, load time, frames a second, rows sent,
#                             CPU) and save pictures of the page as docs/browser.png and
#                             of a phone's as docs/phone.png
set -eu
cd "$(dirname "$0")/.."
what=${1:-test}
case $what in
  test | build | serve | measure) ;;
  *)
    echo "usage: scripts/web.sh [test | build | serve [PORT] | measure [SECONDS]]" >&2
    exit 2
    ;;
esac
root=$PWD
# JOBS as scripts/test.sh passes it on; by itself at most eight.
jobs=${JOBS:-$(nproc)}
[ -z "${JOBS:-}" ] && [ "$jobs" -gt 8 ] && jobs=8

# The desktop build's packages: the tests compare with its simulator and its options window.
scripts/deps.sh test
prefix=$(scripts/web_deps.sh | tail -n1)

# The asset generator renders the glyphs through this machine's FreeType: it comes from a
# build for this machine, as for Windows.
cmake -S . -B build-web-cmake/host -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQX_BUILD_TESTS=OFF >/dev/null
cmake --build build-web-cmake/host -j"$jobs" --target quendrix-assetgen qx_iconpng

# Emscripten on Debian: its JavaScript modules only through NODE_PATH, Debian's python3
# rather than another one earlier on the PATH, and no EM_CACHE (the cache is frozen).
export NODE_PATH=/usr/share/nodejs
export PATH=/usr/bin:$PATH
unset EM_CACHE

# Libraries of other versions leave their paths in CMake's cache (libpng's headers, SDL's):
# a build for another prefix configures afresh.
stamp=build-web-cmake/.quendrix-prefix
if [ -f build-web-cmake/CMakeCache.txt ] && [ "$(cat "$stamp" 2>/dev/null)" != "$prefix" ]; then
  rm -rf build-web-cmake/CMakeCache.txt build-web-cmake/CMakeFiles
fi

fonts=/usr/share/fonts/truetype/dejavu
# Programs the build runs (the icon writer) run on Node; emcmake's own choice passes a flag
# that current Node versions refuse.
# pkg-config looks in the WebAssembly libraries' folder alone, never in the system's.
PKG_CONFIG_LIBDIR=$prefix/lib/pkgconfig PKG_CONFIG_PATH= \
  emcmake cmake -S . -B build-web-cmake -DCMAKE_BUILD_TYPE=Release -DQX_BUILD_TESTS=OFF \
  -DCMAKE_CROSSCOMPILING_EMULATOR="$(command -v node)" \
  -DCMAKE_FIND_ROOT_PATH="$prefix" -DQX_WEB_SITE="$root/build-web" \
  -DQX_HOST_TOOLS="$root/build-web-cmake/host" \
  -DQX_FONT_REGULAR=$fonts/DejaVuSans.ttf -DQX_FONT_BOLD=$fonts/DejaVuSans-Bold.ttf >/dev/null
echo "$prefix" >"$stamp"
cmake --build build-web-cmake -j"$jobs" --target quendrix quendrix_page quendrix_offline \
  quendrix_precompressed quendrix-sim

if [ "$what" = serve ]; then
  port=${2:-8000}
  echo "Quendrix: http://127.0.0.1:$port/ (Ctrl+C stops the server)"
  exec /usr/bin/python3 -m http.server "$port" --bind 127.0.0.1 --directory build-web
fi
[ "$what" = build ] && exit 0

# puppeteer-core from the lock file; it never downloads a browser of its own.
export PUPPETEER_SKIP_DOWNLOAD=1
lock_stamp=tests/web/node_modules/.quendrix-lock
if [ ! -f "$lock_stamp" ] || ! cmp -s tests/web/package-lock.json "$lock_stamp"; then
  (cd tests/web && npm ci --no-audit --no-fund --loglevel=error)
  cp tests/web/package-lock.json "$lock_stamp"
fi

if [ "$what" = measure ]; then
  exec node tests/web/measure.js build-web "${2:-30}" docs/browser.png docs/phone.png
fi

# The desktop pieces the tests compare with, in the desktop build's own folder.
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQX_BUILD_TESTS=ON >/dev/null
cmake --build build -j"$jobs" --target quendrix-sim qx_kit_dialog_picture_test
# Its options window painter test leaves the window's picture as a PNG.
build/tests/qx_kit_dialog_picture_test \
  --gtest_filter=DialogPicture.OptionsWindowLooksLikeAClassicDialog >/dev/null

# The page is tested as a player opens it: run as root, as the ordinary user nobody, with
# Chromium's sandbox on, as a player's browser has it.
. scripts/player_lib.sh
player_reaches "$root"
# Where the tests leave the pictures of a failure.
player_writes build-web-test
home=$(player_home)
trap 'rm -rf "$home"' EXIT
as_player "$home" env QX_SITE="$root/build-web" \
  QX_NODE_SIM="$root/build-web-cmake/tools/sim/quendrix-sim.js" \
  QX_DESKTOP_SIM="$root/build/tools/sim/quendrix-sim" \
  QX_OPTIONS_PNG="$root/build/options_window.png" \
  node tests/web/run.js

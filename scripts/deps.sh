#!/usr/bin/env bash
# Makes sure the Debian packages for building ("run"), for building and testing ("test"),
# for the Windows build and its tests under Wine ("windows") or for the browser build and
# its tests in headless Chromium ("web") are installed: installs them with apt-get when run
# as root, otherwise prints the exact install line and fails.
set -eu
what=${1:-run}
# FreeType and HarfBuzz render and kern the glyphs of the game's text at build time.
pkgs="cmake make g++ pkg-config libsdl2-dev libx11-dev fonts-dejavu-core libfreetype-dev
  libharfbuzz-dev libpng-dev"
if [ "$what" = test ]; then
  pkgs="$pkgs googletest libgtest-dev libgmock-dev libbenchmark-dev clang libclang-rt-14-dev
    xvfb xauth xdotool openbox wmctrl imagemagick x11-utils
    xserver-xorg-core xserver-xorg-video-dummy x11-xserver-utils
    desktop-file-utils appstream dpkg-dev file lintian man-db sox
    weston xwayland libdecor-0-plugin-1-cairo"
fi
if [ "$what" = windows ]; then
  # dpkg-dev unpacks Debian's source packages of the libraries; googletest is a source package;
  # libbenchmark-dev gives the version of Google Benchmark to build.
  pkgs="$pkgs g++-mingw-w64-x86-64-posix mingw-w64-tools wine wine64 icoutils dpkg-dev
    googletest libbenchmark-dev zlib1g-dev xvfb xauth xdotool openbox wmctrl x11-utils file zip
    unzip"
fi
if [ "$what" = web ]; then
  # Emscripten builds the libraries from Debian's source packages (dpkg-dev unpacks them);
  # brotli and gzip write the page's precompressed copies.
  pkgs="$pkgs emscripten chromium nodejs python3 dpkg-dev xz-utils zlib1g-dev brotli gzip"
fi
missing=""
for p in $pkgs; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing="$missing $p"
  fi
done
# npm comes with some Node builds (NodeSource's); Debian's nodejs needs its own npm package.
[ "$what" = web ] && ! command -v npm >/dev/null 2>&1 && missing="$missing npm"
[ -z "$missing" ] && exit 0
if [ "$(id -u)" -eq 0 ]; then
  echo "Installing:$missing"
  export DEBIAN_FRONTEND=noninteractive
  # dpkg's lock may be held by another install for a while: wait for it.
  apt-get -o DPkg::Lock::Timeout=600 update -qq
  # shellcheck disable=SC2086
  apt-get -o DPkg::Lock::Timeout=600 install -y -qq --no-install-recommends $missing
else
  echo "Missing Debian packages. Install them with:"
  echo "  sudo apt-get install -y$missing"
  exit 1
fi

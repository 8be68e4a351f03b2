#!/usr/bin/env bash
# Makes sure the Debian packages for building ("run"), for building and testing ("test") or
# for the Windows build and its tests under Wine ("windows") are installed: installs them
# with apt-get when run as root, otherwise prints the exact install line and fails.
set -eu
what=${1:-run}
pkgs="cmake make g++ pkg-config libsdl2-dev libsdl2-ttf-dev libx11-dev fonts-dejavu-core libpng-dev"
if [ "$what" = test ]; then
  pkgs="$pkgs googletest libgtest-dev libgmock-dev libbenchmark-dev clang libclang-rt-14-dev
    xvfb xauth xdotool openbox wmctrl imagemagick x11-utils
    xserver-xorg-core xserver-xorg-video-dummy x11-xserver-utils
    desktop-file-utils appstream dpkg-dev file"
fi
if [ "$what" = windows ]; then
  # dpkg-dev unpacks Debian's source packages of the libraries; googletest is a source package.
  pkgs="$pkgs g++-mingw-w64-x86-64-posix mingw-w64-tools wine wine64 icoutils dpkg-dev
    googletest libfreetype-dev zlib1g-dev xvfb xauth xdotool openbox wmctrl x11-utils file zip"
fi
missing=""
for p in $pkgs; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing="$missing $p"
  fi
done
[ -z "$missing" ] && exit 0
if [ "$(id -u)" -eq 0 ]; then
  echo "Installing:$missing"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  # shellcheck disable=SC2086
  apt-get install -y -qq --no-install-recommends $missing
else
  echo "Missing Debian packages. Install them with:"
  echo "  sudo apt-get install -y$missing"
  exit 1
fi

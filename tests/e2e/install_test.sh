#!/usr/bin/env bash
# install_test.sh SOURCE_DIR BUILD_DIR
# Installs the built tree into a staging folder and builds the Debian package, then checks
# that both hold exactly the desktop game's files and that those files are well formed.
set -euo pipefail
src=$1
build=$2
app_id=io.github.quendrix.Quendrix
icon_sizes=(32 48 64 128 256)

. "$(cd "$(dirname "$0")" && pwd)/../support/displays.sh"
displays_need_tools cmake cpack dpkg-deb desktop-file-validate appstreamcli convert compare

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail=0
bad() { echo "FAIL: $*"; fail=1; }

expected="$work/expected"
{
  echo usr/games/quendrix
  echo "usr/share/applications/$app_id.desktop"
  echo usr/share/doc/quendrix/changelog.gz
  echo usr/share/doc/quendrix/copyright
  echo usr/share/man/man6/quendrix.6.gz
  for s in "${icon_sizes[@]}"; do echo "usr/share/icons/hicolor/${s}x${s}/apps/$app_id.png"; done
  echo "usr/share/metainfo/$app_id.metainfo.xml"
} | LC_ALL=C sort >"$expected"

# 1. cmake --install into a staging folder: exactly the expected files, nothing else.
stage="$work/stage"
DESTDIR="$stage" cmake --install "$build" --prefix /usr >"$work/install.log"
(cd "$stage" && find . ! -type d | sed 's|^\./||' | LC_ALL=C sort) >"$work/staged"
diff -u "$expected" "$work/staged" || bad "staged files differ from the expected list"

desktop="$stage/usr/share/applications/$app_id.desktop"
metainfo="$stage/usr/share/metainfo/$app_id.metainfo.xml"

# 2. The desktop entry validates and names what was installed: the program, its icon, and
# the window class, which is the executable's name.
desktop-file-validate "$desktop" || bad "desktop-file-validate"
key() { sed -n "s/^$1=//p" "$desktop"; }
[ "$(key Exec)" = quendrix ] || bad "Exec is '$(key Exec)'"
[ "$(key Icon)" = "$app_id" ] || bad "Icon is '$(key Icon)'"
[ "$(key StartupWMClass)" = quendrix ] || bad "StartupWMClass is '$(key StartupWMClass)'"
[ "$(key Categories)" = "Game;ArcadeGame;" ] || bad "Categories is '$(key Categories)'"
[ -x "$stage/usr/games/$(key Exec)" ] || bad "no executable for Exec"

# 3. The AppStream file validates offline and points at the same desktop entry.
appstreamcli validate --no-net "$metainfo" || bad "appstreamcli validate"
grep -q "<id>$app_id</id>" "$metainfo" || bad "metainfo id"
grep -q "<launchable type=\"desktop-id\">$app_id.desktop</launchable>" "$metainfo" \
  || bad "metainfo launchable"
grep -q '@' "$metainfo" && bad "metainfo has an unexpanded @VARIABLE@"

# 4. Icons: the right size each, and every larger one is the 32x32 picture in whole-pixel
# blocks: sampling each block's centre gives back the 32x32 exactly. A symmetric picture
# stays symmetric at 48, where the blocks are one and two pixels wide.
icons="$stage/usr/share/icons/hicolor"
base="$icons/32x32/apps/$app_id.png"
for s in "${icon_sizes[@]}"; do
  png="$icons/${s}x${s}/apps/$app_id.png"
  [ -f "$png" ] || { bad "no $png"; continue; }
  [ "$(identify -format '%wx%h' "$png")" = "${s}x${s}" ] || bad "$png is not ${s}x${s}"
  [ "$s" = 32 ] && continue
  convert "$png" -sample 32x32 "$work/back.png"
  diff_px=$(compare -metric AE "$base" "$work/back.png" null: 2>&1 || true)
  [ "$diff_px" = 0 ] || bad "${s}x${s} is not the 32x32 in blocks ($diff_px pixels differ)"
done
mirror_px() { convert "$1" -flop "$work/flop.png"; compare -metric AE "$1" "$work/flop.png" null: 2>&1 || true; }
if [ "$(mirror_px "$base")" = 0 ]; then
  [ "$(mirror_px "$icons/48x48/apps/$app_id.png")" = 0 ] || bad "48x48 lost the icon's symmetry"
fi
opaque=$(identify -format '%[opaque]' "$base")
[ "${opaque,,}" = false ] || bad "icon has no transparent background"

# 5. The copyright file covers our code and the embedded fonts.
copyright="$stage/usr/share/doc/quendrix/copyright"
grep -q '^License: MIT' "$copyright" || bad "copyright: no MIT licence"
grep -q '^License: bitstream-vera' "$copyright" || bad "copyright: no font licence"

# 6. The changelog is Debian's, for this version; the manual page reads without a warning
# and names the keys, where the settings are kept, and the environment it reads.
doc="$stage/usr/share/doc/quendrix"
version=$(sed -n 's/^set(CPACK_PACKAGE_VERSION //p' "$build/CPackConfig.cmake" | tr -d '")')
[ "$(gzip -dc "$doc/changelog.gz" | dpkg-parsechangelog -l- -SVersion)" = "$version" ] \
  || bad "changelog.gz does not start with version $version"
man6="$stage/usr/share/man/man6/quendrix.6.gz"
warnings=$(gzip -dc "$man6" | LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l - 2>&1 >/dev/null || true)
[ -z "$warnings" ] || bad "quendrix.6: $warnings"
page=$(gzip -dc "$man6" | LC_ALL=C.UTF-8 MANWIDTH=80 man -l - 2>/dev/null)
for words in Escape Space Quendrix.ini XDG_DATA_HOME QUENDRIX_FRAME_LOG SDL_VIDEODRIVER \
             "Window Mode" "Use Audio" "D-pad"; do
  grep -q "$words" <<<"$page" || bad "quendrix.6 does not mention $words"
done

# 7. The Debian package carries the same files, with dependencies found by dpkg-shlibdeps.
cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work/deb" >"$work/cpack.log" 2>&1 \
  || { cat "$work/cpack.log"; bad "cpack -G DEB"; }
deb=$(ls "$work"/deb/quendrix_*.deb 2>/dev/null | head -n1 || true)
if [ -z "$deb" ]; then
  bad "no .deb was made"
else
  dpkg-deb --contents "$deb" | awk '$1 !~ /^d/ { print $6 }' | sed 's|^\./||' \
    | LC_ALL=C sort >"$work/packaged"
  diff -u "$expected" "$work/packaged" || bad "package files differ from the expected list"
  [ "$(dpkg-deb -f "$deb" Package)" = quendrix ] || bad "package name"
  [ "$(dpkg-deb -f "$deb" Section)" = games ] || bad "section"
  [ -n "$(dpkg-deb -f "$deb" Maintainer)" ] || bad "no maintainer"
  depends=$(dpkg-deb -f "$deb" Depends)
  for lib in libc6 libsdl2-2.0-0; do
    [[ "$depends" == *"$lib "* || "$depends" == *"$lib," || "$depends" == *"$lib" ]] \
      || bad "Depends lacks $lib: $depends"
  done
  # The text is drawn from glyphs baked at build time: no font or text library at run time.
  for lib in libsdl2-ttf libfreetype libharfbuzz; do
    [[ "$depends" == *"$lib"* ]] && bad "Depends names $lib: $depends"
  done
  dpkg-deb --fsys-tarfile "$deb" | tar -xO ./usr/games/quendrix >"$work/packaged-bin"
  cmp -s "$work/packaged-bin" "$stage/usr/games/quendrix" && bad "packaged executable was not stripped"
fi

[ "$fail" = 0 ] && echo "install and package: OK"
exit "$fail"

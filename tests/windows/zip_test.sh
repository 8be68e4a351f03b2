#!/usr/bin/env bash
# zip_test.sh BUILD_DIR: makes the Windows zip from the build tree and checks it as a
# player would read it: quendrix.exe, a README.txt that tells the keys, the options and
# where Quendrix.ini is kept, and the licence of everything inside the executable, each
# named in the README; every text in CR LF, none with a path or an address of the system
# that built it.
set -euo pipefail
build=$1
. "$(cd "$(dirname "$0")" && pwd)/../support/displays.sh"
displays_need_tools cpack unzip
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail=0
bad() { echo "FAIL: $*"; fail=1; }

cpack --config "$build/CPackConfig.cmake" -G ZIP -B "$work" >"$work/cpack.log" 2>&1 \
  || { cat "$work/cpack.log"; echo "FAIL: cpack -G ZIP"; exit 1; }
zip=$(ls "$work"/Quendrix-*-windows-x64.zip)
licences=(Quendrix DejaVu-fonts SDL2 zlib mingw-w64)
{
  echo README.txt
  echo quendrix.exe
  for l in "${licences[@]}"; do echo "licences/$l.txt"; done
} | LC_ALL=C sort >"$work/expected"
unzip -Z1 "$zip" | grep -v '/$' | LC_ALL=C sort >"$work/zipped"
diff -u "$work/expected" "$work/zipped" || bad "the zip's files differ from the expected list"
unzip -q "$zip" -d "$work/unpacked"
cd "$work/unpacked"

for text in README.txt licences/*.txt; do
  [ -s "$text" ] || { bad "$text is empty"; continue; }
  # Every line ends in CR LF, the last one too.
  LC_ALL=C grep -q -v $'\r$' "$text" && bad "$text has lines that do not end in CR LF"
  [ "$(tail -c 2 "$text" | od -An -tx1 | tr -d ' ')" = 0d0a ] || bad "$text does not end in CR LF"
  LC_ALL=C grep -n -i -E '/usr/|/etc/|example\.invalid|debian' "$text" \
    && bad "$text names a path or an address of the build's system"
done

readme=$(tr -d '\r' <README.txt)
for words in "Left, Right" Space Escape "  S " "Use Audio" "Window Mode" Joystick \
             "beside quendrix.exe" 'Quendrix.ini' '%APPDATA%\Quendrix\Quendrix.ini'; do
  grep -qF -- "$words" <<<"$readme" || bad "README.txt does not say '$words'"
done
for l in "${licences[@]}"; do
  grep -qF "$l.txt" <<<"$readme" || bad "README.txt does not name licences\\$l.txt"
done
grep -q '^Quendrix [0-9][0-9.]*$' <<<"$readme" || bad "README.txt does not start with the version"

[ "$fail" = 0 ] && echo "Windows zip: OK"
exit "$fail"

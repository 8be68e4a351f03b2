#!/usr/bin/env bash
# lintian_test.sh BUILD_DIR: builds the Debian package from the build tree and has lintian
# check it as Debian's own archive would; any error or warning fails (notes and
# informational tags are printed but pass).
set -euo pipefail
build=$1
. "$(cd "$(dirname "$0")" && pwd)/../support/displays.sh"
displays_need_tools cpack lintian
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work" >"$work/cpack.log" 2>&1 \
  || { cat "$work/cpack.log"; echo "FAIL: cpack -G DEB"; exit 1; }
deb=$(ls "$work"/quendrix_*.deb)
# As an ordinary user, as lintian wants to be run: `nobody` when the tests run as root.
as_user=()
if [ "$(id -u)" = 0 ] && command -v setpriv >/dev/null; then
  mkdir "$work/home"
  chown 65534:65534 "$work/home"
  chmod 755 "$work"
  chmod 644 "$deb"
  as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups env HOME="$work/home")
fi
# --fail-on: the exit status says whether a tag of those kinds was found.
status=0
# From the package's own folder: the user may not be able to enter the test's (a checkout
# under a folder that only root may open).
(cd "$work" && "${as_user[@]}" lintian --fail-on error,warning --display-info "$deb") \
  >"$work/lintian.log" 2>&1 || status=$?
cat "$work/lintian.log"
[ "$status" = 0 ] || { echo "FAIL: lintian found errors or warnings in $(basename "$deb")"; exit 1; }
echo "lintian: $(basename "$deb") has no errors or warnings"

#!/usr/bin/env bash
# lintian_test.sh BUILD_DIR: builds the Debian package from the build tree and has lintian
# check it as Debian's own archive would; any error or warning fails (notes and
# informational tags are printed but pass).
set -euo pipefail
build=$1
for tool in cpack lintian; do
  command -v "$tool" >/dev/null || { echo "missing tool: $tool"; exit 1; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work" >"$work/cpack.log" 2>&1 \
  || { cat "$work/cpack.log"; echo "FAIL: cpack -G DEB"; exit 1; }
deb=$(ls "$work"/quendrix_*.deb)
# --fail-on: the exit status says whether a tag of those kinds was found. Lintian's
# remark on running as root is no finding.
status=0
lintian --fail-on error,warning --display-info "$deb" >"$work/lintian.log" 2>&1 || status=$?
grep -v 'running with root privileges' "$work/lintian.log" || true
[ "$status" = 0 ] || { echo "FAIL: lintian found errors or warnings in $(basename "$deb")"; exit 1; }
echo "lintian: $(basename "$deb") has no errors or warnings"

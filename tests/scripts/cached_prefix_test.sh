#!/usr/bin/env bash
# The cache of libraries built for another platform (scripts/cached_prefix.sh): a prefix is
# built once, under QX_CACHE when it is set, whole or not at all, and named by its recipe.
set -euo pipefail
# shellcheck source=scripts/cached_prefix.sh
. "$(dirname "$0")/../../scripts/cached_prefix.sh"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
export QX_CACHE=$scratch/cache
builds=$scratch/builds
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

# A recipe that counts its runs, takes a moment (so that two runs overlap) and leaves a file.
# shellcheck disable=SC2317 # called by name
counting_build() {
  echo run >>"$builds"
  sleep 1
  mkdir -p "$1/lib"
  echo "for $2" >"$1/lib/libx.a"
}
# shellcheck disable=SC2317 # called by name
failing_build() {
  mkdir -p "$1"
  echo half >"$1/half"
  exit 1
}
# Each run in a shell of its own, as each script is.
run() { (cached_prefix "$@"); }

# Two runs at once: one builds, the other waits and takes its prefix; both print the same path
# as their whole output.
run t name counting_build >"$scratch/out1" &
run t name counting_build >"$scratch/out2"
wait
want="$QX_CACHE/t-name"
[ "$(cat "$scratch/out1")" = "$want" ] || fail "first run printed '$(cat "$scratch/out1")', not $want"
[ "$(cat "$scratch/out2")" = "$want" ] || fail "second run printed '$(cat "$scratch/out2")', not $want"
[ "$(wc -l <"$builds")" -eq 1 ] || fail "two runs at once built $(wc -l <"$builds") times"
[ "$(cat "$want/lib/libx.a" 2>/dev/null)" = "for $want" ] || fail "the build did not see its prefix's path"
[ -f "$want/.complete" ] || fail "a finished prefix has no mark"

# A later run takes the cache without building.
[ "$(run t name counting_build)" = "$want" ] || fail "a cached run printed another path"
[ "$(wc -l <"$builds")" -eq 1 ] || fail "a cached prefix was built again"

# A build that fails leaves no prefix and no scratch folder behind; the next run builds.
if run t broken failing_build >/dev/null 2>&1; then fail "a failing build succeeded"; fi
[ ! -e "$QX_CACHE/t-broken" ] || fail "a failing build left its prefix"
leftover=$(find "$QX_CACHE" -maxdepth 1 -name '.t-build.*')
[ -z "$leftover" ] || fail "a failing build left $leftover"
[ "$(run t broken counting_build)" = "$QX_CACHE/t-broken" ] || fail "no build after a failed one"
[ "$(wc -l <"$builds")" -eq 2 ] || fail "the build after a failed one did not run"

# The hash follows the recipe's text and files.
echo one >"$scratch/recipe"
h1=$(cached_prefix_hash "v1" "$scratch/recipe")
h2=$(cached_prefix_hash "v2" "$scratch/recipe")
echo two >"$scratch/recipe"
h3=$(cached_prefix_hash "v1" "$scratch/recipe")
[ "$h1" != "$h2" ] || fail "the hash ignores the versions"
[ "$h1" != "$h3" ] || fail "the hash ignores the recipe's file"

# Without QX_CACHE: the XDG cache folder.
[ "$(unset QX_CACHE; export XDG_CACHE_HOME=/x; cached_prefix_root)" = /x/quendrix ] ||
  fail "the cache's folder without QX_CACHE is not XDG_CACHE_HOME/quendrix"

[ "$failures" -eq 0 ] || exit 1
echo "cached_prefix: all cases pass"

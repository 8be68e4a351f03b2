# shellcheck shell=bash
# The cache of libraries built for another platform (scripts/mingw_libs.sh for Windows,
# scripts/web_deps.sh for the browser): each set of libraries is built once into a prefix
# outside the checkout and reused. Sourced, not run.
#
#   cached_prefix_root           prints the cache's folder: $QX_CACHE, else
#                                ${XDG_CACHE_HOME:-~/.cache}/quendrix
#   cached_prefix_hash TEXT FILE...
#                                prints a short hash over TEXT (the full versions of the
#                                libraries and compilers), the FILEs (the recipe's own
#                                script and whatever else shapes the build) and this file
#   cached_prefix KIND NAME BUILD
#                                prints the path of the finished prefix KIND-NAME under the
#                                cache's folder, first calling BUILD STAGE PREFIX WORK to
#                                make it if it is not there yet
#
# NAME holds the upstream versions to read and the hash, so a new version of any library,
# of the compiler or of the recipe gives a new folder. BUILD runs in this shell, holding
# the lock, and fills STAGE (a folder it makes itself, inside the scratch folder WORK) with
# what is to end up in PREFIX; the stage is renamed into place only when BUILD has
# returned, so an interrupted build is never taken for a finished one.

cached_prefix_lib=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/$(basename "${BASH_SOURCE[0]}")
# The hash's length in hexadecimal digits: enough to tell recipes apart.
cached_prefix_hash_digits=10

cached_prefix_root() { echo "${QX_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/quendrix}"; }

cached_prefix_hash() {
  local text=$1
  shift
  { printf '%s\n' "$text"; cat "$@" "$cached_prefix_lib"; } |
    sha256sum | cut -c1-"$cached_prefix_hash_digits"
}

cached_prefix() {
  local kind=$1 name=$2 build=$3 root prefix stage
  root=$(cached_prefix_root)
  prefix="$root/$kind-$name"
  if [ -f "$prefix/.complete" ]; then
    echo "$prefix"
    return 0
  fi
  mkdir -p "$root/src"
  # Two builds at once (two checkouts, say) would only do the same work twice: take turns.
  exec 9>"$root/.$kind-lock"
  flock 9
  # Another run may have finished the build while this one waited for the lock.
  if [ -f "$prefix/.complete" ]; then
    exec 9>&-
    echo "$prefix"
    return 0
  fi
  # Any build folder still here is from a run that was killed: this one holds the lock.
  rm -rf "$root/.$kind-build."*
  cached_prefix_work=$(mktemp -d "$root/.$kind-build.XXXXXX")
  trap 'rm -rf "$cached_prefix_work"' EXIT
  stage="$cached_prefix_work/prefix"
  "$build" "$stage" "$prefix" "$cached_prefix_work"
  touch "$stage/.complete"
  # A folder without the mark is no finished build: it is replaced.
  rm -rf "$prefix"
  mv -T "$stage" "$prefix"
  exec 9>&-
  echo "$prefix"
}

# shellcheck shell=bash
# Debian's source packages for the builds that compile the game's libraries for another
# platform (scripts/mingw_libs.sh, scripts/web_deps.sh): the deb-src entries, and the
# source of each library at the version the Linux build links. Sourced, not run.
#
#   debian_source_lists          the deb-src entries are in place (as root: written, and
#                                apt's lists updated); otherwise prints the lines to run
#                                and returns 1
#   debian_source NAME VERSION DIR
#                                prints the path of NAME's .dsc in DIR, fetched if need be
#   debian_upstream VERSION      VERSION without epoch, Debian revision and +dfsg

debian_src_list=/etc/apt/sources.list.d/quendrix-src.sources
debian_src_updates_list=/etc/apt/sources.list.d/quendrix-src-updates.sources

debian_upstream() { local v=${1#*:}; v=${v%-*}; v=${v%+dfsg}; echo "${v%.dfsg}"; }

debian_apt_updated=
debian_apt_update() {
  [ -n "$debian_apt_updated" ] && return 0
  local attempt
  # Another apt run may hold the lists' lock for a while.
  for attempt in 1 2 3 4 5 6 7 8 9 10; do
    if apt-get update -qq -o DPkg::Lock::Timeout=600 >&2; then
      debian_apt_updated=1
      return 0
    fi
    [ "$attempt" -lt 10 ] && sleep 6
  done
  echo "apt-get update failed" >&2
  return 1
}

debian_sources_file=/etc/apt/sources.list.d/debian.sources
# A field's value in a deb822 stanza (read to its end, so that a writer before it never
# meets a closed pipe); the Nth stanza of the system's Debian entries.
debian_field() { awk -v k="$1:" 'index($0, k) == 1 && !done { sub(/^[^:]*: */, ""); print; done = 1 }'; }
debian_stanza() { awk -v n="$1" 'BEGIN{RS=""} NR==n' "$debian_sources_file" 2>/dev/null || true; }

# The entries copy the mirror and key of the system's own Debian entries: the release in
# one file; its updates and security suites (where libraries' fixes arrive) in a second.
debian_source_texts() {
  local codename uris signed_by st suites n=1
  codename=$(. /etc/os-release && echo "${VERSION_CODENAME:-bookworm}")
  uris=$(debian_stanza 1 | debian_field URIs | awk '{print $1}')
  signed_by=$(debian_stanza 1 | debian_field Signed-By)
  : "${uris:=http://deb.debian.org/debian}" "${signed_by:=/usr/share/keyrings/debian-archive-keyring.gpg}"
  debian_src_text="Types: deb-src
URIs: $uris
Suites: $codename
Components: main
Signed-By: $signed_by"
  debian_src_updates_text=""
  while [ -n "$(debian_stanza $n)" ]; do
    st=$(debian_stanza $n)
    suites=$(printf '%s\n' "$st" | debian_field Suites | tr ' ' '\n' | { grep -vx "$codename" || true; } | tr '\n' ' ')
    suites=${suites% }
    if [ -n "$suites" ] && printf '%s\n' "$st" | debian_field Types | grep -w deb >/dev/null; then
      [ -n "$debian_src_updates_text" ] && debian_src_updates_text="$debian_src_updates_text
"
      debian_src_updates_text="${debian_src_updates_text}Types: deb-src
URIs: $(printf '%s\n' "$st" | debian_field URIs)
Suites: $suites
Components: main
Signed-By: $(printf '%s\n' "$st" | debian_field Signed-By)
"
    fi
    n=$((n + 1))
  done
  [ -n "$debian_src_updates_text" ] || debian_src_updates_text="Types: deb-src
URIs: $uris
Suites: $codename-updates
Components: main
Signed-By: $signed_by

Types: deb-src
URIs: ${uris%/debian}/debian-security
Suites: $codename-security
Components: main
Signed-By: $signed_by
"
  debian_src_updates_text=${debian_src_updates_text%$'\n'}
}

debian_same() { [ -f "$1" ] && [ "$(cat "$1")" = "$2" ]; }

debian_source_lists() {
  debian_source_texts
  local to_write="" f
  debian_same "$debian_src_list" "$debian_src_text" || to_write="$debian_src_list"
  debian_same "$debian_src_updates_list" "$debian_src_updates_text" ||
    to_write="$to_write $debian_src_updates_list"
  [ -z "$to_write" ] && return 0
  if [ "$(id -u)" -ne 0 ]; then
    echo "Debian's source packages are needed. As root, run these, then this script again:" >&2
    for f in $to_write; do
      echo "  sudo tee $f >/dev/null <<'EOF'" >&2
      if [ "$f" = "$debian_src_list" ]; then echo "$debian_src_text" >&2; else echo "$debian_src_updates_text" >&2; fi
      echo "EOF" >&2
    done
    echo "  sudo apt-get update" >&2
    return 1
  fi
  echo "Adding the deb-src entries:$to_write" >&2
  for f in $to_write; do
    if [ "$f" = "$debian_src_list" ]; then
      printf '%s\n' "$debian_src_text" >"$f"
    else
      printf '%s\n' "$debian_src_updates_text" >"$f"
    fi
  done
  debian_apt_updated=
  debian_apt_update
}

# debian_source_download NAME VERSION DIR: the source package into DIR, whole or not at
# all; its .dsc comes last, so a .dsc in DIR always has its files beside it.
# apt's words on a failed download are kept for the message when no revision is found, so
# a revision the mirror lists but does not hold costs no error lines when another serves.
debian_source_download() {
  local name=$1 version=$2 dir=$3 dl
  dl=$(mktemp -d "$dir/.download.XXXXXX")
  # As root, apt hands downloads to its own user, who cannot enter a private home.
  if (cd "$dl" && apt-get source --download-only -qq -o APT::Sandbox::User=root \
    "$name=$version") >"$dl.log" 2>&1; then
    find "$dl" -maxdepth 1 -type f ! -name '*.dsc' -exec mv -f {} "$dir/" \;
    mv -f "$dl"/*.dsc "$dir/"
    rmdir "$dl"
    rm -f "$dl.log"
    return 0
  fi
  debian_source_failures="$debian_source_failures$name $version: $(cat "$dl.log")
"
  rm -rf "$dl" "$dl.log"
  return 1
}

debian_served() { apt-cache showsrc "$1" 2>/dev/null | grep -x "Version: $2" >/dev/null; }

# The exact Debian revision the Linux build uses when the mirror still serves it. A mirror
# keeps only current revisions: when it has moved on (a security update not yet installed
# here, or one it lists but does not hold), the newest revision of the same upstream
# version that it serves, with a note; a fix within one upstream version changes no
# interface.
debian_source() {
  local name=$1 version=$2 dir=$3 up v cached
  debian_source_failures=""
  up=$(debian_upstream "$version")
  mkdir -p "$dir"
  # Downloads that a killed run left behind.
  find "$dir" -maxdepth 1 -name '.download.*' -mmin +60 -exec rm -rf {} + 2>/dev/null || true
  cached="$dir/${name}_${version#*:}.dsc"
  [ -f "$cached" ] && { echo "$cached"; return 0; }
  debian_source_lists || return 1
  debian_served "$name" "$version" || debian_apt_update || return 1
  if debian_served "$name" "$version" && debian_source_download "$name" "$version" "$dir"; then
    echo "$cached"
    return 0
  fi
  # shellcheck disable=SC2012 # Debian's file names hold no spaces or newlines
  for v in $(ls "$dir" | sed -n "s/^${name}_\(.*\)\.dsc\$/\1/p" | sort -rV) \
    $(apt-cache showsrc "$name" 2>/dev/null | sed -n 's/^Version: //p' | sort -rV); do
    if [ "$v" = "$version" ] || [ "$(debian_upstream "$v")" != "$up" ]; then continue; fi
    if [ -f "$dir/${name}_${v#*:}.dsc" ] || debian_source_download "$name" "$v" "$dir"; then
      echo "note: building $name $v (same upstream version as $version, which the mirror lacks)" >&2
      echo "$dir/${name}_${v#*:}.dsc"
      return 0
    fi
  done
  printf '%s' "$debian_source_failures" >&2
  echo "no source package $name of version $version (or of its upstream version $up) on the mirror" >&2
  return 1
}

#!/usr/bin/env bash
# Sourced by the scripts whose tests run as a player runs the game. Run by root (as the
# tests are here and in CI), those tests become the ordinary user nobody: root passes
# every access check, so a test that passes only as root proves little.

# player_reaches DIR: DIR and every folder above it searchable by others, so that the
# player can run what was built there: a checkout under a folder made by `mktemp -d` is
# closed to everyone but its owner. Only the search bit is added; nothing is made readable.
player_reaches() {
  [ "$(id -u)" = 0 ] || return 0
  local d
  d=$(readlink -f "$1")
  while :; do
    chmod o+x "$d"
    [ "$d" = / ] && break
    d=$(dirname "$d")
  done
}

# player_writes DIR: DIR made if missing and, with what is in it, given to the player, for
# the pictures a test leaves there (an earlier run as root may have left some).
player_writes() {
  mkdir -p "$1"
  [ "$(id -u)" = 0 ] || return 0
  chown -R 65534:65534 "$1"
}

# player_home: a new folder the player owns, for a program that wants a home of its own
# (Chromium's profile and crash reports); printed, and removed by the caller.
player_home() {
  local home
  home=$(mktemp -d)
  if [ "$(id -u)" = 0 ]; then
    chmod 755 "$home"
    chown 65534:65534 "$home"
  fi
  echo "$home"
}

# as_player HOME CMD...: CMD as the player, with HOME as its home; as CMD itself when the
# tests do not run as root.
as_player() {
  local home=$1
  shift
  if [ "$(id -u)" != 0 ]; then
    "$@"
    return
  fi
  setpriv --reuid=65534 --regid=65534 --clear-groups env HOME="$home" "$@"
}

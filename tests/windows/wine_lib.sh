# Shared pieces of the tests under Wine, on top of the end-to-end tests' own (a private
# Xvfb with a window manager, deadlines, clean-up by process id). Sourced, not run.
#
# Every test gets a Wine prefix of its own in a temporary folder: a copy of the settled
# prefix that scripts/windows.sh makes fresh for each run (QX_WINE_TEMPLATE), or, run by
# hand without one, a new prefix made here.
#
# Wine runs as a player runs it: when the tests run as root, every Wine program runs as
# the ordinary user nobody (as_player.sh), in a prefix that user owns, and the folders it
# is given to write are handed to that user (wine_player_owns).
wine_here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
. "$wine_here/../e2e/e2e_lib.sh"

wine_player="$wine_here/as_player.sh"
wine() { "$wine_player" wine "$@"; }
wineserver() { "$wine_player" wineserver "$@"; }
wineboot() { "$wine_player" wineboot "$@"; }
winepath() { "$wine_player" winepath "$@"; }

# wine_player_owns DIR...: DIR (and what is in it) the player's, and reachable: every
# folder above it searchable by others.
wine_player_owns() {
  [ "$(id -u)" = 0 ] || return 0
  local d
  for d in "$@"; do
    chown -R 65534:65534 "$d"
    while [ "$d" != / ] && [ -n "$d" ]; do
      chmod o+x "$d"
      d=$(dirname "$d")
    done
  done
}

export WINEDEBUG=-all
# No Mono or Gecko: with them missing, a new prefix would offer to download them.
export WINEDLLOVERRIDES="mscoree,mshtml="

# wine_new_prefix DIR: a new prefix in DIR, waited for until Wine has settled (the first
# start sets up the registry and the system folders in the background).
wine_new_prefix() {
  WINEPREFIX=$1 wineboot -i >/dev/null 2>&1 || return 1
  # The server stays until every process of the prefix has ended: then it is settled.
  WINEPREFIX=$1 wineserver -w
}

# wine_prefix: WINEPREFIX set to a private prefix, removed on exit with the rest.
wine_prefix() {
  WINE_PREFIX_DIR=$(mktemp -d)
  wine_player_owns "$WINE_PREFIX_DIR"
  if [ -n "${QX_WINE_TEMPLATE:-}" ] && [ -f "$QX_WINE_TEMPLATE/system.reg" ]; then
    cp -a "$QX_WINE_TEMPLATE/." "$WINE_PREFIX_DIR/"
    wine_player_owns "$WINE_PREFIX_DIR"
  else
    wine_new_prefix "$WINE_PREFIX_DIR" || e2e_fail "no Wine prefix"
  fi
  export WINEPREFIX=$WINE_PREFIX_DIR
}

# Stops the prefix's programs, then the rest as the end-to-end tests do.
wine_cleanup() {
  if [ -n "${WINE_PREFIX_DIR:-}" ]; then
    wineserver -k 2>/dev/null || true
    wineserver -w 2>/dev/null || true
  fi
  e2e_cleanup
  [ -n "${WINE_PREFIX_DIR:-}" ] && rm -rf "$WINE_PREFIX_DIR"
}
trap wine_cleanup EXIT

# Wine's sound drivers off, as on a PC without a sound device.
wine_no_sound_device() {
  wine reg add 'HKCU\Software\Wine\Drivers' /v Audio /d '' /f >/dev/null 2>&1 ||
    e2e_fail "could not turn Wine's sound drivers off"
  wineserver -w
}

# The Windows path of a file or folder of this machine (Wine's drive Z: is the root).
wine_path() { WINEPREFIX=$WINEPREFIX winepath -w "$1" 2>/dev/null; }

#!/bin/sh
# as_player.sh CMD...: runs CMD as a player runs the game. Run by root (as the tests are
# here and in CI), it becomes the ordinary user nobody first: root passes every access
# check, and under Wine some calls that fail for a player work for root. HOME is the Wine
# prefix, which is the player's own; the environment is kept otherwise.
if [ "$(id -u)" != 0 ]; then
  exec "$@"
fi
exec setpriv --reuid=65534 --regid=65534 --clear-groups env HOME="${WINEPREFIX:-/nonexistent}" "$@"

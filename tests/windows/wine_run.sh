#!/bin/sh
# Runs a Windows program under Wine, quietly and as a player (as_player.sh): the emulator
# through which CMake runs the Windows build's test programs (CMAKE_CROSSCOMPILING_EMULATOR).
# The prefix is the one in WINEPREFIX (scripts/windows.sh makes a fresh one per run, owned
# by the player).
export WINEDEBUG=-all
# No Mono or Gecko: with them missing, a new prefix would offer to download them.
export WINEDLLOVERRIDES="mscoree,mshtml="
exec "$(dirname "$0")/as_player.sh" wine "$@"

#!/usr/bin/env bash
# pad_wine_e2e.sh PAD_QUENDRIX_EXE: the game under Wine played by a game controller alone,
# in its own Xvfb with a window manager and its own Wine prefix. PAD_QUENDRIX_EXE is the
# game with SDL's virtual pad linked in (sdl_virtual_pad.cpp; SDL is linked statically
# here, so nothing can be loaded into the game as on Linux), played from a script: a whole
# run as pad_lib.sh plays it on Linux, with the Keyboard option, as the player nobody
# when run as root.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/wine_lib.sh"
[ $# -eq 1 ] || { echo "usage: $0 PAD_QUENDRIX_EXE"; exit 2; }
game=$(readlink -f "$1")
[ -f "$game" ] || e2e_fail "no game at $1"
displays_need_tools wine import

e2e_in_xvfb
displays_start_wm
wine_prefix
unset SDL_VIDEODRIVER

E2E_DIR=$(mktemp -d)
cp "$game" "$E2E_DIR/quendrix.exe"
printf '[Settings]\r\nuseKeys = 0\r\nuseAudio = 0\r\nuseWin = 0\r\nhiScore = 0\r\n' \
  >"$E2E_DIR/Quendrix.ini"
touch -d '2001-01-01 00:00:00' "$E2E_DIR/Quendrix.ini"
pad_script=$E2E_DIR/pad.script
pad_log=$E2E_DIR/pad.log
: >"$pad_script"
: >"$pad_log"
wine_player_owns "$E2E_DIR"
(cd "$E2E_DIR" && exec "$wine_player" env SDL_AUDIODRIVER=dummy \
  QX_PAD_SCRIPT="$(wine_path "$pad_script")" QX_PAD_LOG="$(wine_path "$pad_log")" \
  wine "$(wine_path "$E2E_DIR/quendrix.exe")") >"$E2E_DIR/stderr.log" 2>&1 &
GAME_PID=$!
E2E_PIDS+=("$GAME_PID")

. "$here/../e2e/pad_lib.sh"
pad_play keyboard
[ "$E2E_DIR/Quendrix.ini" -nt "$E2E_DIR/quendrix.exe" ] || e2e_fail "settings were not written"
pad_expect_settings "$E2E_DIR/Quendrix.ini" 0
echo "ok: under Wine"

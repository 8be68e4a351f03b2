#!/usr/bin/env bash
# pad_e2e.sh QUENDRIX VIRTUAL_PAD OPTION: the built game under its own Xvfb and
# window manager, played by a game controller alone: SDL's virtual pad (VIRTUAL_PAD, loaded
# into the game), as the ordinary user nobody when run as root.
#   keyboard: the Keyboard option; a whole run: the options window answered by the pad
#             (Window Mode ticked), the cannon moved by d-pad and stick and fired by A and
#             the trigger, the pad pulled out while it holds left (the cannon stops) and
#             plugged in again (it moves at once), the game played to its end, Start
#             after the game over, Back to quit; the file written with what the run did
#   joystick: the Joystick option kept from the file, with the pad plugged in: start-up
#             opens it as the game's joystick and the pad plays all the same
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/e2e_lib.sh"
game=$1
pad_library=$2
option=$3
[ -x "$game" ] || e2e_fail "no game at $game"
[ -f "$pad_library" ] || e2e_fail "no virtual pad at $pad_library"
displays_need_tools import
e2e_in_xvfb
displays_start_wm

case "$option" in
  keyboard) use_keys=0 ;;
  joystick) use_keys=1 ;;
  *) e2e_fail "unknown option $option" ;;
esac
e2e_game_dir "$game" "$use_keys" 0 0 0
cp "$pad_library" "$E2E_DIR/virtual_pad.so"
pad_script=$E2E_DIR/pad.script
pad_log=$E2E_DIR/pad.log
: >"$pad_script"
: >"$pad_log"
player_writes "$E2E_DIR"
(cd "$E2E_DIR" && exec "${DISPLAYS_AS_PLAYER[@]}" env HOME="$E2E_DIR" SDL_AUDIODRIVER=dummy \
  QX_PAD_SCRIPT="$pad_script" QX_PAD_LOG="$pad_log" LD_PRELOAD="$E2E_DIR/virtual_pad.so" ./quendrix) \
  2>"$E2E_DIR/stderr.log" &
GAME_PID=$!
E2E_PIDS+=("$GAME_PID")

. "$here/pad_lib.sh"
pad_play "$option"
[ -s "$E2E_DIR/stderr.log" ] && e2e_fail "the game wrote to standard error"
e2e_settings_rewritten || e2e_fail "settings were not written"
pad_expect_settings "$E2E_DIR/Quendrix.ini" "$use_keys"
echo "ok: $option"

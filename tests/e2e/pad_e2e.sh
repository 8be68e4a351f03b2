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
command -v import >/dev/null || e2e_fail "missing tool: import"
e2e_in_xvfb
e2e_start_wm

# The game's picture, in game pixels: the cannon's base (rows, and its width), the restart
# prompt's rows below it (lit as wide as text), the score.
CANNON_ROWS=(440 16)
CANNON_WIDTH=54
PROMPT_ROWS=(456 12)
PROMPT_MIN_WIDTH=100
SCORE_BOX=(520 0 120 24)
GAME_OVER_SECONDS=150

case "$option" in
  keyboard) use_keys=0 ;;
  joystick) use_keys=1 ;;
  *) e2e_fail "unknown option $option" ;;
esac
e2e_game_dir "$game" "$use_keys" 0 0 0
cp "$pad_library" "$E2E_DIR/virtual_pad.so"
fifo=$E2E_DIR/pad.fifo
pad_log=$E2E_DIR/pad.log
mkfifo "$fifo"
: >"$pad_log"
as_user=()
if [ "$(id -u)" = 0 ]; then
  getent passwd nobody >/dev/null || e2e_fail "running as root and there is no user nobody"
  chown -R nobody "$E2E_DIR"
  chmod 0755 "$E2E_DIR"
  as_user=(setpriv --reuid=nobody --regid="$(id -g nobody)" --clear-groups env HOME="$E2E_DIR")
fi
# Read and written: the open does not wait for the game's end, and the game never reads
# an end of file while the test still has lines for it.
exec 7<>"$fifo"
(cd "$E2E_DIR" && exec "${as_user[@]}" env SDL_AUDIODRIVER=dummy QX_PAD_FIFO="$fifo" \
  QX_PAD_LOG="$pad_log" LD_PRELOAD="$E2E_DIR/virtual_pad.so" ./quendrix) \
  2>"$E2E_DIR/stderr.log" &
GAME_PID=$!
E2E_PIDS+=("$GAME_PID")

# pad LINE: one line to the virtual pad, waited for until it is done.
pad_lines=0
pad() {
  local i
  echo "$*" >&7
  pad_lines=$((pad_lines + 1))
  for i in $(seq 100); do
    [ "$(wc -l <"$pad_log")" -ge "$pad_lines" ] && break
    sleep 0.1
  done
  tail -n1 "$pad_log" | grep -q ': ok$' || e2e_fail "the pad did not do '$*': $(tail -n1 "$pad_log")"
}
# tap BUTTON: pressed for longer than a frame and the options window's reading, let go.
tap() {
  pad press "$1"
  sleep 0.2
  pad release "$1"
  sleep 0.2
}

shot=$E2E_XDIR/shot.png
take_shot() { import -window "$WINDOW_ID" "$shot" 2>/dev/null || e2e_fail "no screenshot"; }
# lit X Y W H: the box of the lit pixels in that part of the last shot ("WxH+X+Y", or
# "0x0+..." when all black).
lit() { convert "$shot" -crop "${3}x${4}+${1}+${2}" +repage -format '%@' info: 2>/dev/null; }
# cannon_x VAR: the cannon's left edge now, in VAR; "none" when it is not drawn (hit). A
# bomb beside it widens what is lit there: the picture is taken again.
cannon_x() {
  local box try
  printf -v "$1" none
  for try in 1 2 3 4 5 6 7 8 9 10; do
    take_shot
    box=$(lit 0 "${CANNON_ROWS[0]}" 640 "${CANNON_ROWS[1]}")
    [[ $box == 0x0* ]] && return 0
    if [[ $box =~ ^${CANNON_WIDTH}x[0-9]+\+([0-9]+)\+ ]]; then
      printf -v "$1" '%s' "${BASH_REMATCH[1]}"
      return 0
    fi
    sleep 0.05
  done
}
prompt_shown() {
  take_shot
  local box
  box=$(lit 0 "${PROMPT_ROWS[0]}" 640 "${PROMPT_ROWS[1]}")
  [[ $box =~ ^([0-9]+)x ]] && [ "${BASH_REMATCH[1]}" -ge "$PROMPT_MIN_WIDTH" ]
}
# score_picture VAR: a digest of the score's part of the picture now, in VAR.
score_picture() {
  take_shot
  local sum
  sum=$(convert "$shot" -crop "${SCORE_BOX[2]}x${SCORE_BOX[3]}+${SCORE_BOX[0]}+${SCORE_BOX[1]}" \
    +repage rgb:- | md5sum)
  printf -v "$1" '%s' "$sum"
}

# Start let go of after a game over: a new game, its cannon back where the first began.
restarts=0
start_new_game() {
  local x
  tap start
  sleep 0.3
  prompt_shown && e2e_fail "Start after the game over did not start a new game"
  cannon_x x
  [ "$x" = "$x0" ] || e2e_fail "the new game's cannon stands at $x, not at $x0"
  restarts=$((restarts + 1))
}

# check WHAT STEP: STEP (a function) done again after each game over that cuts into it, a
# bomb may hit the cannon at any time; STEP returns nonzero with its finding in `why`.
check() {
  local try
  for try in 1 2 3 4 5 6 7 8; do
    e2e_running || e2e_fail "the game ended during: $1"
    why=""
    "$2" && return 0
    if prompt_shown; then
      for pressed in left right a back; do pad release "$pressed"; done
      pad axis leftx 0
      pad axis righttrigger 0
      start_new_game
      continue
    fi
    e2e_fail "$1: $why"
  done
  e2e_fail "$1: a game over came every time"
}

moves_left() {
  local a b
  cannon_x a
  pad press left
  sleep 0.5
  pad release left
  cannon_x b
  why="d-pad left moved the cannon from $a to $b"
  [ "$a" != none ] && [ "$b" != none ] && [ "$b" -lt $((a - 10)) ] && ! prompt_shown
}
moves_right_by_stick() {
  local a b c
  cannon_x a
  pad axis leftx 32767
  sleep 0.5
  pad axis leftx 0
  cannon_x b
  # Within the dead zone the stick leaves it still.
  pad axis leftx -6000
  sleep 0.5
  pad axis leftx 0
  cannon_x c
  why="the stick moved the cannon from $a to $b, then within its dead zone to $c"
  [ "$a" != none ] && [ "$b" != none ] && [ "$b" -gt $((a + 10)) ] && [ "$c" = "$b" ] &&
    ! prompt_shown
}
scores() {
  local before after
  score_picture before
  pad press a
  sleep 2
  pad release a
  pad axis righttrigger 32767
  sleep 2
  pad axis righttrigger 0
  score_picture after
  why="four seconds of A and the trigger scored nothing"
  [ "$after" != "$before" ]
}
# Pulled out while it holds left: the cannon stops. Plugged in again: it plays at once.
hot_plug() {
  local a b c
  pad press left
  sleep 0.3
  pad detach
  sleep 0.3
  cannon_x a
  sleep 0.5
  cannon_x b
  pad attach
  pad press right
  sleep 0.5
  pad release right
  cannon_x c
  why="with its pad pulled out the cannon went from $a to $b; plugged in again to $c"
  [ "$a" != none ] && [ "$a" = "$b" ] && [ "$c" != none ] && [ "$c" -gt "$b" ] && ! prompt_shown
}

pad attach
# The options window: the focus starts on Start Game; up reaches Window Mode, A ticks it,
# down goes back to Start Game, A starts.
e2e_wait_window Quendrix 192 190 "$E2E_START_SECONDS"
e2e_focus "$WINDOW_ID"
tap up
tap a
tap down
tap a
e2e_wait_window Quendrix 640 480 "$E2E_START_SECONDS"
e2e_focus "$WINDOW_ID"
sleep 0.5

cannon_x x0
[ "$x0" != none ] || e2e_fail "no cannon at the start"
check "the d-pad" moves_left
check "the stick" moves_right_by_stick
check "firing" scores
if [ "$option" = keyboard ]; then
  check "hot-plug" hot_plug
  # Standing still, the cannon is hit sooner or later.
  if [ "$restarts" = 0 ]; then
    for i in $(seq $((GAME_OVER_SECONDS * 2))); do
      prompt_shown && break
      e2e_running || e2e_fail "the game ended on its own"
      sleep 0.5
    done
    prompt_shown || e2e_fail "no game over within $GAME_OVER_SECONDS s"
    start_new_game
  fi
fi

# Back held does not end the game; its release does.
pad press back
sleep 1
e2e_running || e2e_fail "the game ended while Back was held"
pad release back
e2e_wait_exit 10
[ "$GAME_RC" = 0 ] || e2e_fail "exit code $GAME_RC"
[ -s "$E2E_DIR/stderr.log" ] && e2e_fail "the game wrote to standard error"
e2e_settings_rewritten || e2e_fail "settings were not written"
ini=$E2E_DIR/Quendrix.ini
grep -q $'^useWin = 1\r$' "$ini" || e2e_fail "Window Mode ticked by the pad was not kept"
grep -q $'^useKeys = '"$use_keys"$'\r$' "$ini" || e2e_fail "the Joystick option changed"
grep -q $'^hiScore = [1-9][0-9]*\r$' "$ini" || e2e_fail "the score made by the pad was not kept"
echo "ok: $option"

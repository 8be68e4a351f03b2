# shellcheck shell=bash
# A whole run played by a game controller alone, through the virtual pad that
# sdl_virtual_pad.cpp makes inside the game (pad_e2e.sh on Linux, pad_wine_e2e.sh under
# Wine). Sourced, not run, after e2e_lib.sh; the caller has started the game (GAME_PID)
# with its script at $pad_script and its answers at $pad_log (both empty files).

# The game's picture, in game pixels: the cannon's base (rows, and its width), the restart
# prompt's rows below it (lit as wide as text), the score.
CANNON_ROWS=(440 16)
CANNON_WIDTH=54
PROMPT_ROWS=(456 12)
PROMPT_MIN_WIDTH=100
SCORE_BOX=(520 0 120 24)
GAME_OVER_SECONDS=150
# A line to the pad is done within a frame or two; the first waits for the game to start
# SDL's joysticks.
PAD_WAIT_SECONDS=$E2E_START_SECONDS

# pad LINE: one line to the virtual pad, waited for until it is done.
pad_lines=0
pad() {
  local i
  echo "$*" >>"$pad_script"
  pad_lines=$((pad_lines + 1))
  for i in $(seq $((PAD_WAIT_SECONDS * 10))); do
    [ "$(grep -c ': ' "$pad_log")" -ge "$pad_lines" ] && break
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

# pad_play OPTION: the run, from plugging the pad in to Back's release and the game's end
# with exit code 0: the options window answered by the pad (Window Mode ticked), the
# cannon moved by d-pad and stick and fired by A and the trigger; with OPTION keyboard
# also the pad pulled out while it holds left and plugged in again, and Start after a
# game over.
pad_play() {
  local option=$1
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
}

# pad_expect_settings INI USE_KEYS: the file written with what the run did.
pad_expect_settings() {
  grep -q $'^useWin = 1\r$' "$1" || e2e_fail "Window Mode ticked by the pad was not kept"
  grep -q $'^useKeys = '"$2"$'\r$' "$1" || e2e_fail "the Joystick option changed"
  grep -q $'^hiScore = [1-9][0-9]*\r$' "$1" || e2e_fail "the score made by the pad was not kept"
}

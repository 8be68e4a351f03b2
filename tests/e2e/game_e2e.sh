#!/usr/bin/env bash
# game_e2e.sh QUENDRIX SCENARIO: the built game under its own Xvfb and window manager,
# answered through the options window and played with real key presses.
#   escape:       full screen; Escape held does not end the game, its release does
#   sigterm:      full screen; SIGTERM ends the game like a close request, settings written
#   window-close: windowed; the window manager's close ends the game, settings written
#   joystick:     the Joystick option with no joystick: the error box, settings untouched
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/e2e_lib.sh"
e2e_in_xvfb "$@"
game=$1
scenario=$2
[ -x "$game" ] || e2e_fail "no game at $game"

e2e_start_wm
case "$scenario" in
  escape)
    e2e_game_dir "$game" 0 0 0 123
    e2e_start_game
    e2e_answer_options
    e2e_wait_window Quendrix 1024 768 "$E2E_START_SECONDS"
    e2e_focus "$WINDOW_ID"
    # The game reads the keyboard once a frame, and only once it has seen the focus.
    sleep 0.5
    xdotool keydown Escape
    sleep 1
    e2e_running || { xdotool keyup Escape; e2e_fail "the game ended while Escape was held"; }
    xdotool keyup Escape
    e2e_wait_exit 10
    [ "$GAME_RC" = 0 ] || e2e_fail "exit code $GAME_RC"
    e2e_settings_rewritten || e2e_fail "settings were not written"
    grep -q $'^hiScore = 123\r$' "$E2E_DIR/Quendrix.ini" || e2e_fail "best score lost"
    ;;
  sigterm)
    e2e_game_dir "$game" 0 0 0 0
    e2e_start_game
    e2e_answer_options
    e2e_wait_window Quendrix 1024 768 "$E2E_START_SECONDS"
    sleep 0.5
    kill -TERM "$GAME_PID"
    e2e_wait_exit 10
    [ "$GAME_RC" = 0 ] || e2e_fail "exit code $GAME_RC"
    e2e_settings_rewritten || e2e_fail "settings were not written"
    ;;
  window-close)
    e2e_game_dir "$game" 0 0 1 0
    e2e_start_game
    e2e_answer_options
    e2e_wait_window Quendrix 640 480 "$E2E_START_SECONDS"
    sleep 0.5
    wmctrl -ic "$WINDOW_ID"
    e2e_wait_exit 10
    [ "$GAME_RC" = 0 ] || e2e_fail "exit code $GAME_RC"
    e2e_settings_rewritten || e2e_fail "settings were not written"
    grep -q $'^useWin = 1\r$' "$E2E_DIR/Quendrix.ini" || e2e_fail "window mode not kept"
    ;;
  joystick)
    e2e_game_dir "$game" 1 0 1 0
    e2e_start_game
    e2e_answer_options
    e2e_wait_message_box "$E2E_START_SECONDS"
    # The box's only button is OK: Return presses it.
    e2e_press_until_gone "$WINDOW_ID" Return "Return did not dismiss the message box"
    e2e_wait_exit 10
    [ "$GAME_RC" = 0 ] || e2e_fail "exit code $GAME_RC"
    e2e_settings_rewritten && e2e_fail "settings were written after a start-up failure"
    ;;
  *)
    e2e_fail "unknown scenario $scenario"
    ;;
esac
echo "$scenario: OK"

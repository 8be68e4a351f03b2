#!/usr/bin/env bash
# options_window_e2e.sh QUENDRIX_EXECUTABLE
# Runs a copy of the game under its own Xvfb display with a window manager, as a player
# would (the user nobody when run as root): Space on the options window starts a windowed game, Escape ends it and the
# settings file beside the copy is rewritten; then a second run closes the options
# window and the file must stay byte for byte.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
. "$here/e2e_lib.sh"
displays_need_tools cmp
[ -x "${1:-}" ] || { echo "usage: $0 QUENDRIX_EXECUTABLE"; exit 2; }
exe=$(readlink -f "$1")
e2e_in_xvfb

work=$(mktemp -d)
game_pid=
cleanup() {
  [ -n "$game_pid" ] && kill "$game_pid" 2>/dev/null || true
  rm -rf "$work"
  e2e_cleanup
}
trap cleanup EXIT
fail=0
bad() { echo "FAIL: $*"; fail=1; }

export SDL_AUDIODRIVER=dummy
unset SDL_VIDEODRIVER

displays_start_wm

game_dir="$work/game"
mkdir "$game_dir"
cp "$exe" "$game_dir/quendrix"
ini="$game_dir/Quendrix.ini"

# The visible window titled exactly "Quendrix" whose client area is WIDTHxHEIGHT, in
# FOUND_WINDOW; fails after 30 s or once the game has ended.
find_window() { displays_wait_window Quendrix "$1" 30 "$game_pid"; }

# Waits up to 15 s for the game to end; its exit code goes into $rc ("timeout" if none).
wait_exit() {
  rc=0
  for _ in $(seq 150); do
    kill -0 "$game_pid" 2>/dev/null || break
    sleep 0.1
  done
  if kill -0 "$game_pid" 2>/dev/null; then
    kill "$game_pid" 2>/dev/null || true
    wait "$game_pid" 2>/dev/null || true
    game_pid=
    rc=timeout
    return 0
  fi
  wait "$game_pid" || rc=$?
  game_pid=
}

# As a player runs it: run as root, the copy and its folder are the player's, and it runs
# as the user nobody.
start_game() {
  player_writes "$game_dir"
  player_reaches "$game_dir"
  (cd "$work" && exec "${DISPLAYS_AS_PLAYER[@]}" "$game_dir/quendrix") >"$work/game.log" 2>&1 &
  game_pid=$!
}

# --- run 1: Space starts a windowed game without sound, Escape ends it ---
printf '; the first line\n[settings]\nuseWin=1\nuseAudio = 0\nhiScore = 120\n' >"$ini"
start_game
if find_window 192x190; then
  e2e_press_until_gone "$FOUND_WINDOW" space "Space on the options window did not start the game"
  if find_window 640x480; then
    e2e_focus "$FOUND_WINDOW"
    # The game reads the keyboard once a frame, and only once it has seen the focus.
    sleep 0.5
    xdotool keydown Escape
    sleep 0.2
    xdotool keyup Escape
  else
    bad "no 640x480 game window after Space"
  fi
else
  bad "no 192x190 options window titled Quendrix"
fi
wait_exit
[ "$rc" = 0 ] || bad "run 1 ended with '$rc'"
printf '[Settings]\r\nuseKeys = 0\r\nuseAudio = 0\r\nuseWin = 1\r\nhiScore = 120\r\n' >"$work/expected.ini"
cmp "$work/expected.ini" "$ini" || { bad "settings file after run 1"; od -c "$ini" | head -20; }
[ "$(ls -A "$game_dir" | sort | tr '\n' ' ')" = "Quendrix.ini quendrix " ] ||
  bad "stray files beside the game: $(ls -A "$game_dir")"

# --- run 2: closing the options window ends the game and leaves the file alone ---
printf '[Settings]\nhiScore = 77 ; kept as it is\n' >"$ini"
cp "$ini" "$work/before.ini"
start_game
if find_window 192x190; then
  wmctrl -ic "$FOUND_WINDOW"
else
  bad "no options window in run 2"
fi
wait_exit
[ "$rc" = 0 ] || bad "run 2 ended with '$rc'"
cmp "$work/before.ini" "$ini" || bad "closing the options window changed the settings file"

if [ "$fail" != 0 ]; then
  echo "--- game output ---"
  cat "$work/game.log"
  exit 1
fi
echo "options window end to end: ok"

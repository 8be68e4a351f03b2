# Shared pieces of the end-to-end tests: a private X server with a window manager, a
# copy of the game in its own folder with a settings file beside it, and waits with
# deadlines so that a test fails instead of hanging. Sourced, not run.

# Deadlines are generous: a loaded machine (a parallel build, other tests) slows every
# step, and a deadline only decides how long a real failure takes to report.
E2E_START_SECONDS=30

. "$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/../support/displays.sh"

# The private X server's screen; a test of larger desktops sets its own first.
E2E_SCREEN=${E2E_SCREEN:-1024x768x24}

# Starts a private X server (tests/support/displays.sh) and points DISPLAY at it.
e2e_in_xvfb() {
  displays_need_tools Xvfb xdotool wmctrl openbox
  E2E_XDIR=$(mktemp -d)
  displays_start_xvfb "$E2E_SCREEN"
}

e2e_fail() {
  echo "FAIL: $*"
  if [ -n "${E2E_DIR:-}" ] && [ -s "$E2E_DIR/stderr.log" ]; then
    echo "--- game stderr ---"
    cat "$E2E_DIR/stderr.log"
  fi
  exit 1
}

# Everything started here is stopped on exit, by its own process id.
E2E_PIDS=()
# Scratch folders to remove at the end, and file systems mounted for a test, unmounted
# before them.
E2E_CLEAN=()
E2E_MOUNTS=()
e2e_any_alive() {
  local pid
  for pid in "${E2E_PIDS[@]}"; do kill -0 "$pid" 2>/dev/null && return 0; done
  return 1
}
e2e_cleanup() {
  local pid i
  for pid in "${E2E_PIDS[@]}"; do kill "$pid" 2>/dev/null || true; done
  # A message box does not end on SIGTERM: give everything a moment, then make sure.
  for i in $(seq 20); do
    e2e_any_alive || break
    sleep 0.1
  done
  for pid in "${E2E_PIDS[@]}"; do kill -KILL "$pid" 2>/dev/null || true; done
  for pid in "${E2E_PIDS[@]}"; do wait "$pid" 2>/dev/null || true; done
  # The display servers go last, once nothing is connected to them.
  displays_clean_up
  for dir in "${E2E_MOUNTS[@]}"; do umount -l "$dir" 2>/dev/null || true; done
  [ -n "${E2E_DIR:-}" ] && chmod u+w "$E2E_DIR" 2>/dev/null
  [ -n "${E2E_DIR:-}" ] && rm -rf "$E2E_DIR"
  for dir in "${E2E_CLEAN[@]}"; do rm -rf "$dir"; done
  [ -n "${E2E_XDIR:-}" ] && rm -rf "$E2E_XDIR"
}
trap e2e_cleanup EXIT

# e2e_game_dir QUENDRIX useKeys useAudio useWin hiScore: a folder with a copy of the game
# and its settings file, whose time stamp is set far back so a rewrite shows.
e2e_game_dir() {
  E2E_DIR=$(mktemp -d)
  cp "$1" "$E2E_DIR/quendrix"
  printf '[Settings]\r\nuseKeys = %s\r\nuseAudio = %s\r\nuseWin = %s\r\nhiScore = %s\r\n' \
    "$2" "$3" "$4" "$5" >"$E2E_DIR/Quendrix.ini"
  touch -d '2001-01-01 00:00:00' "$E2E_DIR/Quendrix.ini"
}

# Starts the game in its own folder as a player runs it, the folder with the game and its
# settings the player's (scripts/player_lib.sh); its pid is in GAME_PID, its standard
# error in $E2E_DIR/stderr.log.
e2e_start_game() {
  player_writes "$E2E_DIR"
  e2e_start_game_as_player "$E2E_DIR/stderr.log"
}

# e2e_start_game_as_player LOG [ENV-ARGUMENT...]: starts the game in its folder as a player
# runs it (the user nobody when the test runs as root), with env's arguments (VAR=VALUE,
# -u VAR) and its standard error in LOG; its pid is in GAME_PID.
e2e_start_game_as_player() {
  local log=$1
  shift
  (cd "$E2E_DIR" && exec "${DISPLAYS_AS_PLAYER[@]}" env "$@" SDL_AUDIODRIVER=dummy ./quendrix) \
    2>"$log" &
  GAME_PID=$!
  E2E_PIDS+=("$GAME_PID")
}

e2e_running() { kill -0 "$GAME_PID" 2>/dev/null; }

# e2e_wait_exit SECONDS: waits for the game to end; its exit code is in GAME_RC.
e2e_wait_exit() {
  local i
  for i in $(seq $(($1 * 10))); do
    if ! e2e_running; then
      wait "$GAME_PID"
      GAME_RC=$?
      return 0
    fi
    sleep 0.1
  done
  e2e_fail "the game did not end within $1 s"
}

# e2e_wait_window TITLE WIDTH HEIGHT SECONDS: the id of a visible window of that title and
# size, in WINDOW_ID.
e2e_wait_window() {
  if displays_wait_window "$1" "${2}x${3}" "$4" "$GAME_PID"; then
    WINDOW_ID=$FOUND_WINDOW
    return 0
  fi
  e2e_running || e2e_fail "the game ended while waiting for '$1' ${2}x${3}"
  e2e_fail "no window '$1' of ${2}x${3} within $4 s"
}

# e2e_wait_message_box SECONDS: the id of the "Error" box in WINDOW_ID. Found through the
# window manager: SDL titles it in UTF-8, which xdotool's name search does not read.
e2e_wait_message_box() {
  local i id
  for i in $(seq $(($1 * 10))); do
    e2e_running || e2e_fail "the game ended while waiting for its message box"
    id=$(wmctrl -l 2>/dev/null | awk '$4 == "Error" && NF == 4 { print $1; exit }')
    if [ -n "$id" ]; then
      WINDOW_ID=$((id))
      return 0
    fi
    sleep 0.1
  done
  e2e_fail "no message box within $1 s"
}

e2e_window_exists() { xdotool getwindowname "$1" >/dev/null 2>&1; }

# e2e_focus WINDOW: asks the window manager to activate the window and waits until it has
# the X input focus. Gives up quietly: a key sent too early is retried by the callers
# that can retry, and fails the test in the others.
e2e_focus() {
  local i
  timeout 5 xdotool windowactivate --sync "$1" >/dev/null 2>&1 || true
  for i in $(seq 50); do
    [ "$(xdotool getwindowfocus 2>/dev/null)" = "$1" ] && return 0
    e2e_window_exists "$1" || return 0
    sleep 0.1
  done
}

# e2e_press_until_gone WINDOW KEY WHAT: presses KEY on WINDOW until the window goes away.
# The window manager may hand a new window the focus only a moment after it shows, and a
# key sent before that goes elsewhere: so the key is sent again, but only while the
# window is still there after a wait long enough for a loaded machine to act on it.
e2e_press_until_gone() {
  local try i
  for try in 1 2 3 4 5; do
    e2e_focus "$1"
    e2e_window_exists "$1" || return 0
    xdotool key --clearmodifiers "$2"
    for i in $(seq 50); do
      e2e_window_exists "$1" || return 0
      sleep 0.1
    done
  done
  e2e_fail "$3"
}

# e2e_escape_ends_game SECONDS: with the game window (WINDOW_ID) focused, Escape held for a
# second keeps the game going, and its release ends the program with exit code 0 within
# SECONDS.
e2e_escape_ends_game() {
  e2e_focus "$WINDOW_ID"
  # The game reads the keyboard once a frame, and only once it has seen the focus.
  sleep 0.5
  xdotool keydown Escape
  sleep 1
  e2e_running || { xdotool keyup Escape; e2e_fail "the game ended while Escape was held"; }
  xdotool keyup Escape
  e2e_wait_exit "$1"
  [ "$GAME_RC" = 0 ] || e2e_fail "exit code $GAME_RC"
}

# The options window opens with the focus on Start Game: Space starts the game.
e2e_answer_options() {
  e2e_wait_window Quendrix 192 190 "$E2E_START_SECONDS"
  e2e_press_until_gone "$WINDOW_ID" space "Space on the options window did not start the game"
}

# e2e_close_window_ends_game: the window manager's close on WINDOW_ID ends the game, with
# exit code 0.
e2e_close_window_ends_game() {
  sleep 0.5
  wmctrl -ic "$WINDOW_ID"
  e2e_wait_exit 10
  [ "$GAME_RC" = 0 ] || e2e_fail "exit code $GAME_RC"
}

e2e_settings_rewritten() { [ "$E2E_DIR/Quendrix.ini" -nt "$E2E_DIR/quendrix" ]; }

# e2e_expect_dialog_frame WINDOW WHAT: the window asks the window manager (Motif hints)
# for moving and closing only, and for a border, a title and the system menu only: no
# minimise or maximise button, no resizing; and its size is fixed (minimum = maximum).
e2e_expect_dialog_frame() {
  local hints normal
  hints=$(xprop -id "$1" _MOTIF_WM_HINTS 2>/dev/null)
  [[ $hints == *"= 0x3, 0x24, 0x1a,"* ]] || e2e_fail "$2 has no dialog frame hints: $hints"
  normal=$(xprop -id "$1" WM_NORMAL_HINTS 2>/dev/null)
  local min max
  min=$(sed -n 's/.*program specified minimum size: //p' <<<"$normal")
  max=$(sed -n 's/.*program specified maximum size: //p' <<<"$normal")
  [ -n "$min" ] && [ "$min" = "$max" ] || e2e_fail "$2 can be resized: $normal"
}

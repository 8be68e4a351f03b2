#!/usr/bin/env bash
# game_e2e.sh QUENDRIX SCENARIO: the built game under its own Xvfb and window manager,
# answered through the options window and played with real key presses, run as a player
# runs it (the ordinary user nobody when the test runs as root).
#   escape:       full screen; Escape held does not end the game, its release does
#   sigterm:      full screen; SIGTERM ends the game like a close request, settings written
#   window-close: windowed; the window manager's close ends the game, settings written
#   joystick:     the Joystick option with no joystick: the error box (with its icon, closed
#                 by Return, or by the close box), settings untouched, exit code 2
#   no-display:   no X server to be had: the game ends at once with one line on stderr and
#                 exit code 1
#   sighup:       full screen; a hang-up ends the game like SIGTERM, settings written
#   key-flood:    windowed; thousands of key events queued, then the close box: the game
#                 still ends at once
#   frames:       the options window and the game window carry a dialog's frame hints
#   closed-folder: as an ordinary user (nobody, when run as root) whose game folder cannot
#                 be written: the file beside the game is read, the per-user one written
#                 and from then on read; the file beside the game stays as it was
#   busy-ends:    ten normal ends (Escape, close box, SIGTERM) on a machine kept busy: each
#                 exits 0 with nothing on standard error
#   full-disk:    as an ordinary user, the game's folder on a full file system: the save
#                 goes to the per-user folder and stderr says where and why; with no per-user
#                 folder either, stderr says the best score cannot be kept (needs root to
#                 mount the file system; skipped otherwise)
#   closed-streams: as an ordinary user, started with standard input and output closed:
#                 both are the null device in the game, not its X connection
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/e2e_lib.sh"
e2e_in_xvfb "$@"
game=$1
scenario=$2
[ -x "$game" ] || e2e_fail "no game at $game"

displays_start_wm
case "$scenario" in
  escape)
    e2e_game_dir "$game" 0 0 0 123
    e2e_start_game
    e2e_answer_options
    e2e_wait_window Quendrix 1024 768 "$E2E_START_SECONDS"
    e2e_escape_ends_game 10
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
    e2e_close_window_ends_game
    e2e_settings_rewritten || e2e_fail "settings were not written"
    grep -q $'^useWin = 1\r$' "$E2E_DIR/Quendrix.ini" || e2e_fail "window mode not kept"
    ;;
  joystick)
    e2e_game_dir "$game" 1 0 1 0
    e2e_start_game
    e2e_answer_options
    e2e_wait_message_box "$E2E_START_SECONDS"
    # The error icon: a red disc (pure red, which nothing else in the box uses) with a
    # white cross, to the left of the text.
    sleep 0.5
    import -window "$WINDOW_ID" "$E2E_XDIR/box.png" 2>/dev/null || e2e_fail "no screenshot of the box"
    red=$(convert "$E2E_XDIR/box.png" -depth 8 txt:- | grep -c '#FF0000')
    [ "$red" -ge 300 ] || e2e_fail "the error box shows no error icon ($red red pixels)"
    white=$(convert "$E2E_XDIR/box.png" -crop 32x32+12+12 -depth 8 txt:- | grep -c '#FFFFFF')
    [ "$white" -ge 40 ] || e2e_fail "the error icon has no cross ($white white pixels)"
    e2e_expect_dialog_frame "$WINDOW_ID" "the error box"
    # The box's only button is OK: Return presses it.
    e2e_press_until_gone "$WINDOW_ID" Return "Return did not dismiss the message box"
    e2e_wait_exit 10
    [ "$GAME_RC" = 2 ] || e2e_fail "exit code $GAME_RC after a start-up failure"
    e2e_settings_rewritten && e2e_fail "settings were written after a start-up failure"
    # Once more, closed by its close box.
    cp "$E2E_DIR/Quendrix.ini" "$E2E_XDIR/before.ini"
    e2e_start_game
    e2e_answer_options
    e2e_wait_message_box "$E2E_START_SECONDS"
    wmctrl -ic "$WINDOW_ID"
    e2e_wait_exit 10
    [ "$GAME_RC" = 2 ] || e2e_fail "exit code $GAME_RC after the close box"
    cmp -s "$E2E_XDIR/before.ini" "$E2E_DIR/Quendrix.ini" || e2e_fail "settings changed"
    ;;
  no-display)
    e2e_game_dir "$game" 0 0 0 0
    # Unset, then naming a display that no server answers to.
    for display in unset ":$((RANDOM % 10000 + 50000))"; do
      start=$(date +%s%N)
      player_writes "$E2E_DIR"
      if [ "$display" = unset ]; then
        e2e_start_game_as_player "$E2E_DIR/stderr.log" -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER
      else
        e2e_start_game_as_player "$E2E_DIR/stderr.log" -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER DISPLAY="$display"
      fi
      e2e_wait_exit 10
      elapsed_ms=$((($(date +%s%N) - start) / 1000000))
      [ "$elapsed_ms" -le 2000 ] || e2e_fail "DISPLAY $display: took $elapsed_ms ms to end"
      [ "$GAME_RC" = 1 ] || e2e_fail "DISPLAY $display: exit code $GAME_RC"
      [ "$(wc -l <"$E2E_DIR/stderr.log")" = 1 ] &&
        grep -q 'no display could be opened' "$E2E_DIR/stderr.log" ||
        e2e_fail "DISPLAY $display: not one line saying no display could be opened"
      e2e_settings_rewritten && e2e_fail "settings were written without a display"
    done
    ;;
  sighup)
    e2e_game_dir "$game" 0 0 0 4321
    e2e_start_game
    e2e_answer_options
    e2e_wait_window Quendrix 1024 768 "$E2E_START_SECONDS"
    sleep 0.5
    kill -HUP "$GAME_PID"
    e2e_wait_exit 10
    [ "$GAME_RC" = 0 ] || e2e_fail "exit code $GAME_RC"
    e2e_settings_rewritten || e2e_fail "settings were not written"
    grep -q $'^hiScore = 4321\r$' "$E2E_DIR/Quendrix.ini" || e2e_fail "best score lost"
    ;;
  key-flood)
    e2e_game_dir "$game" 0 0 1 0
    e2e_start_game
    e2e_answer_options
    e2e_wait_window Quendrix 640 480 "$E2E_START_SECONDS"
    e2e_focus "$WINDOW_ID"
    sleep 0.5
    # A key the game does not use, pressed and released 10,000 times as fast as the
    # server takes it: at one queued message a frame that alone would be two minutes.
    xdotool key --delay 0 --repeat 10000 a
    start=$(date +%s%N)
    wmctrl -ic "$WINDOW_ID"
    e2e_wait_exit 30
    elapsed_ms=$((($(date +%s%N) - start) / 1000000))
    # Generous for a loaded machine: the close is a frame or two away.
    [ "$elapsed_ms" -le 5000 ] || e2e_fail "the close took $elapsed_ms ms after the key flood"
    [ "$GAME_RC" = 0 ] || e2e_fail "exit code $GAME_RC"
    e2e_settings_rewritten || e2e_fail "settings were not written"
    ;;
  frames)
    e2e_game_dir "$game" 0 0 1 0
    e2e_start_game
    e2e_wait_window Quendrix 192 190 "$E2E_START_SECONDS"
    e2e_expect_dialog_frame "$WINDOW_ID" "the options window"
    e2e_press_until_gone "$WINDOW_ID" space "Space on the options window did not start the game"
    e2e_wait_window Quendrix 640 480 "$E2E_START_SECONDS"
    e2e_expect_dialog_frame "$WINDOW_ID" "the game window"
    wmctrl -ic "$WINDOW_ID"
    e2e_wait_exit 10
    [ "$GAME_RC" = 0 ] || e2e_fail "exit code $GAME_RC"
    ;;
  closed-folder)
    e2e_game_dir "$game" 0 0 1 1230
    cp "$E2E_DIR/Quendrix.ini" "$E2E_XDIR/beside.ini"
    user_home=$(mktemp -d)
    E2E_CLEAN+=("$user_home")
    if [ "$(id -u)" = 0 ]; then
      getent passwd nobody >/dev/null || e2e_fail "running as root and there is no user nobody"
      chown nobody "$user_home"
      chmod 0755 "$E2E_DIR"
    else
      chmod 0555 "$E2E_DIR"
    fi
    start_as_player() {
      e2e_start_game_as_player "$E2E_XDIR/stderr.log" HOME="$user_home" XDG_DATA_HOME="$user_home"
    }
    user_ini="$user_home/Quendrix/Quendrix.ini"
    # Run 1: the file beside the game asks for a window, so a window it is.
    start_as_player
    e2e_answer_options
    e2e_wait_window Quendrix 640 480 "$E2E_START_SECONDS"
    sleep 0.5
    wmctrl -ic "$WINDOW_ID"
    e2e_wait_exit 10
    [ "$GAME_RC" = 0 ] || e2e_fail "run 1: exit code $GAME_RC"
    cmp -s "$E2E_XDIR/beside.ini" "$user_ini" ||
      e2e_fail "run 1: the per-user file does not carry what the file beside the game held"
    # Run 2: the per-user file now asks for full screen and is the one read.
    printf '[Settings]\r\nuseKeys = 0\r\nuseAudio = 0\r\nuseWin = 0\r\nhiScore = 1500\r\n' \
      >"$user_ini"
    start_as_player
    e2e_answer_options
    e2e_wait_window Quendrix 1024 768 "$E2E_START_SECONDS"
    sleep 0.5
    kill -TERM "$GAME_PID"
    e2e_wait_exit 10
    [ "$GAME_RC" = 0 ] || e2e_fail "run 2: exit code $GAME_RC"
    grep -q $'^hiScore = 1500\r$' "$user_ini" || e2e_fail "run 2: the per-user file was not read"
    cmp -s "$E2E_XDIR/beside.ini" "$E2E_DIR/Quendrix.ini" ||
      e2e_fail "the file beside the game was changed"
    [ "$(ls -A "$E2E_DIR" | sort | tr '\n' ' ')" = "Quendrix.ini quendrix " ] ||
      e2e_fail "files appeared beside the game: $(ls -A "$E2E_DIR")"
    chmod 0755 "$E2E_DIR"
    ;;
  busy-ends)
    # Every core busy, so that the X server and the game's own connections to it run late
    # and in any order.
    for _ in $(seq "$(nproc)"); do
      yes >/dev/null &
      E2E_PIDS+=("$!")
    done
    for run in $(seq 10); do
      case $((run % 3)) in
        0) how=escape win=0 size="1024 768" ;;
        1) how=close win=1 size="640 480" ;;
        2) how=sigterm win=0 size="1024 768" ;;
      esac
      e2e_game_dir "$game" 0 0 "$win" 0
      e2e_start_game
      e2e_answer_options
      # shellcheck disable=SC2086
      e2e_wait_window Quendrix $size "$E2E_START_SECONDS"
      sleep 0.5
      case $how in
        escape)
          # A key sent before the window has the focus goes elsewhere: try again.
          for _ in 1 2 3 4 5; do
            e2e_focus "$WINDOW_ID"
            sleep 0.5
            xdotool keydown Escape
            sleep 0.2
            xdotool keyup Escape
            for _ in $(seq 50); do
              e2e_running || break 2
              sleep 0.1
            done
          done
          ;;
        close) wmctrl -ic "$WINDOW_ID" ;;
        sigterm) kill -TERM "$GAME_PID" ;;
      esac
      e2e_wait_exit 30
      [ "$GAME_RC" = 0 ] || e2e_fail "run $run ($how): exit code $GAME_RC"
      [ -s "$E2E_DIR/stderr.log" ] && e2e_fail "run $run ($how): output on standard error"
      e2e_settings_rewritten || e2e_fail "run $run ($how): settings were not written"
      rm -rf "$E2E_DIR"
      E2E_DIR=
    done
    ;;
  full-disk)
    if [ "$(id -u)" != 0 ]; then
      echo "full-disk: skipped: mounting a small file system needs root"
      exit 77
    fi
    getent passwd nobody >/dev/null || e2e_fail "running as root and there is no user nobody"
    # The game's folder is a file system of its own, just big enough for the game, its
    # settings and a little more, then filled up.
    E2E_DIR=$(mktemp -d)
    chmod 0755 "$E2E_DIR"
    room=$(($(stat -c %s "$game") + 128 * 1024))
    mount -t tmpfs -o "size=$room,mode=0755" tmpfs "$E2E_DIR" || e2e_fail "no tmpfs"
    E2E_MOUNTS+=("$E2E_DIR")
    cp "$game" "$E2E_DIR/quendrix"
    printf '[Settings]\r\nuseKeys = 0\r\nuseAudio = 0\r\nuseWin = 1\r\nhiScore = 4321\r\n' \
      >"$E2E_DIR/Quendrix.ini"
    cp "$E2E_DIR/Quendrix.ini" "$E2E_XDIR/beside.ini"
    chown nobody "$E2E_DIR" "$E2E_DIR/Quendrix.ini"
    dd if=/dev/zero of="$E2E_DIR/fill" bs=4096 2>/dev/null
    [ "$(df --output=avail -B1 "$E2E_DIR" | tail -n1 | tr -d ' ')" = 0 ] ||
      e2e_fail "the file system is not full"
    user_home=$(mktemp -d)
    E2E_CLEAN+=("$user_home")
    chmod 0755 "$user_home"
    chown nobody "$user_home"
    play_as_player() {  # HOME for the run
      e2e_start_game_as_player "$E2E_XDIR/stderr.log" -u XDG_DATA_HOME HOME="$1"
      e2e_answer_options
      e2e_wait_window Quendrix 640 480 "$E2E_START_SECONDS"
      e2e_close_window_ends_game
    }
    user_ini="$user_home/.local/share/Quendrix/Quendrix.ini"
    play_as_player "$user_home"
    grep -q 'No space left on device' "$E2E_XDIR/stderr.log" &&
      grep -qF "saved in $user_ini instead" "$E2E_XDIR/stderr.log" ||
      e2e_fail "stderr does not say where the settings went and why: $(cat "$E2E_XDIR/stderr.log")"
    cmp -s "$E2E_XDIR/beside.ini" "$user_ini" ||
      e2e_fail "the per-user file does not hold the run's settings and best score"
    cmp -s "$E2E_XDIR/beside.ini" "$E2E_DIR/Quendrix.ini" || e2e_fail "the file beside the game changed"
    [ "$(ls -A "$E2E_DIR" | sort | tr '\n' ' ')" = "Quendrix.ini fill quendrix " ] ||
      e2e_fail "files left beside the game: $(ls -A "$E2E_DIR")"
    # No per-user folder either: HOME is a file.
    printf 'a file\n' >"$E2E_XDIR/home-file"
    chmod 0644 "$E2E_XDIR/home-file"
    chmod 0755 "$E2E_XDIR"
    play_as_player "$E2E_XDIR/home-file"
    grep -q 'the best score cannot be kept: .*No space left on device' "$E2E_XDIR/stderr.log" &&
      grep -qF "$E2E_XDIR/home-file" "$E2E_XDIR/stderr.log" ||
      e2e_fail "stderr does not say the best score cannot be kept, and why: $(cat "$E2E_XDIR/stderr.log")"
    ;;
  closed-streams)
    e2e_game_dir "$game" 0 0 1 0
    player_writes "$E2E_DIR"
    player_reaches "$E2E_DIR"
    # Closed in the game's own command, which no default of the shell's reopens.
    (cd "$E2E_DIR" && exec "${DISPLAYS_AS_PLAYER[@]}" env HOME="$E2E_DIR" SDL_AUDIODRIVER=dummy \
      ./quendrix <&- >&-) 2>"$E2E_XDIR/stderr.log" &
    GAME_PID=$!
    E2E_PIDS+=("$GAME_PID")
    e2e_answer_options
    e2e_wait_window Quendrix 640 480 "$E2E_START_SECONDS"
    for fd in 0 1; do
      [ "$(readlink "/proc/$GAME_PID/fd/$fd")" = /dev/null ] ||
        e2e_fail "descriptor $fd is $(readlink "/proc/$GAME_PID/fd/$fd"), not /dev/null"
    done
    kill -TERM "$GAME_PID"
    e2e_wait_exit 10
    [ "$GAME_RC" = 0 ] || e2e_fail "exit code $GAME_RC"
    e2e_settings_rewritten || e2e_fail "settings were not written"
    ;;
  *)
    e2e_fail "unknown scenario $scenario"
    ;;
esac
echo "$scenario: OK"

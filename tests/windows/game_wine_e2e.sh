#!/usr/bin/env bash
# game_wine_e2e.sh QUENDRIX_EXE PROBE_EXE SCENARIO: quendrix.exe under Wine, in its own
# Xvfb with a window manager and its own Wine prefix, answered through the options window
# and played with real key presses. PROBE_EXE (qx-window-probe.exe) reads what Windows
# itself reports of the windows: client areas, the message box's texts and icon.
#   window-escape:  Window Mode chosen in the options window; Space starts play in a
#                   640x480 window; Escape's release ends it; the file holds the five lines
#   options-close:  closing the options window ends the program and writes nothing
#   no-sound:       sound on, no sound device: the Error box with the sound text and the
#                   error icon; after OK nothing is written
#   fullscreen:     Window Mode off: play covers the whole 1024x768 screen (no 640x480
#                   mode there: the picture is scaled into the screen's own mode), Escape's
#                   release ends it and the file holds the five lines
#   unicode-folder: the game kept in C:\Spiele\Zoë\ and in C:\Spiele\Ζωή\ (letters outside
#                   the ANSI code page), started from another folder, reads and rewrites
#                   the settings beside itself
#   held-file:      another program (HOLDER_EXE) holds the settings file without sharing
#                   as the game starts and lets go during play: the run says so on
#                   stderr, and its end leaves the file as it was
#   full-disk:      the game's folder on a full file system: the save goes to
#                   %APPDATA%\Quendrix\ and stderr says where and why (needs root to mount
#                   the file system; skipped otherwise)
# Wine runs as a player runs it: as the ordinary user nobody when the test runs as root
# (wine_lib.sh), with the game's folder the player's own, on drive Z: (the player's
# files) or C: (the prefix).
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/wine_lib.sh"
[ $# -eq 3 ] || [ $# -eq 4 ] || { echo "usage: $0 QUENDRIX_EXE PROBE_EXE SCENARIO [HOLDER_EXE]"; exit 2; }
game=$(readlink -f "$1")
probe=$(readlink -f "$2")
scenario=$3
holder=$(readlink -f "${4:-/nonexistent}")
[ -f "$game" ] || e2e_fail "no game at $1"
[ -f "$probe" ] || e2e_fail "no probe at $2"
displays_need_tools wine

e2e_in_xvfb
displays_start_wm
wine_prefix
# The sound cases below choose their sound device themselves.
unset SDL_AUDIODRIVER SDL_VIDEODRIVER
# Unix file names in UTF-8, whatever the machine's locale, for the folder names above.
export LC_ALL=C.UTF-8

# wine_game_dir DIR useKeys useAudio useWin hiScore: quendrix.exe and its settings in DIR,
# the file's time stamp set far back so that a rewrite shows.
wine_game_dir() {
  E2E_GAME_DIR=$1
  mkdir -p "$E2E_GAME_DIR"
  cp "$game" "$E2E_GAME_DIR/quendrix.exe"
  printf '; kept only until the next save\r\n[Settings]\r\nuseKeys = %s\r\nuseAudio = %s\r\nuseWin = %s\r\nhiScore = %s\r\n' \
    "$2" "$3" "$4" "$5" >"$E2E_GAME_DIR/Quendrix.ini"
  touch -d '2001-01-01 00:00:00' "$E2E_GAME_DIR/Quendrix.ini"
  cp -p "$E2E_GAME_DIR/Quendrix.ini" "$E2E_DIR/before.ini"
  wine_player_owns "$E2E_GAME_DIR"
}

# wine_start_game WINDOWS_PATH: starts the game from a folder of its own (not the game's:
# the game must find its settings by its own path); its pid is in GAME_PID.
wine_start_game() {
  mkdir -p "$E2E_DIR/elsewhere"
  (cd "$E2E_DIR/elsewhere" && exec "$wine_player" wine "$1") >"$E2E_DIR/stderr.log" 2>&1 &
  GAME_PID=$!
  E2E_PIDS+=("$GAME_PID")
}

# probe_says WHAT TITLE EXPECTED: the probe's report on the window equals EXPECTED.
probe_says() {
  local out
  out=$(wine "$probe" "$1" "$2" | tr -d '\r')
  [ "$out" = "$3" ] || e2e_fail "Windows reports '$out' as the $1 of '$2', not '$3'"
}

# The options window: titled "Quendrix", a 192x190 client area for X and for Windows.
wait_options_window() {
  e2e_wait_window Quendrix 192 190 "$E2E_START_SECONDS"
  probe_says client Quendrix 192x190
}

five_lines() {
  printf '[Settings]\r\nuseKeys = %s\r\nuseAudio = %s\r\nuseWin = %s\r\nhiScore = %s\r\n' "$@"
}

# play_windowed_and_escape: from the options window, Space starts play in a 640x480
# window; Escape held keeps it going, its release ends the program with exit code 0.
play_windowed_and_escape() {
  e2e_press_until_gone "$WINDOW_ID" space "Space on the options window did not start the game"
  e2e_wait_window Quendrix 640 480 "$E2E_START_SECONDS"
  probe_says client Quendrix 640x480
  e2e_escape_ends_game 20
}

# expect_only_files DIR NAMES...: nothing beside the game but these (no temporary left).
expect_only_files() {
  local dir=$1 got want
  shift
  got=$(ls -A "$dir" | sort | tr '\n' ' ')
  want=$(printf '%s\n' "$@" | sort | tr '\n' ' ')
  [ "$got" = "$want" ] || e2e_fail "files beside the game: $got (expected $want)"
}

# expect_settings_untouched WHAT: the settings file byte for byte as before WHAT, and not
# written again.
expect_settings_untouched() {
  cmp "$E2E_DIR/before.ini" "$E2E_GAME_DIR/Quendrix.ini" || e2e_fail "$1 changed the settings file"
  [ "$E2E_GAME_DIR/Quendrix.ini" -nt "$E2E_DIR/before.ini" ] && e2e_fail "$1 rewrote the settings file"
  return 0
}

E2E_DIR=$(mktemp -d)
wine_player_owns "$E2E_DIR"
case "$scenario" in
  window-escape)
    wine_game_dir "$E2E_DIR/game" 0 0 0 120
    wine_start_game "Z:${E2E_GAME_DIR//\//\\}\\quendrix.exe"
    wait_options_window
    # Focus starts on Start Game: Shift+Tab goes back to Window Mode, Space ticks it,
    # Tab returns to Start Game.
    e2e_focus "$WINDOW_ID"
    xdotool key --clearmodifiers shift+Tab
    xdotool key --clearmodifiers space
    xdotool key --clearmodifiers Tab
    play_windowed_and_escape
    five_lines 0 0 1 120 >"$E2E_DIR/expected.ini"
    cmp "$E2E_DIR/expected.ini" "$E2E_GAME_DIR/Quendrix.ini" ||
      { od -c "$E2E_GAME_DIR/Quendrix.ini" | head -20; e2e_fail "settings file after play"; }
    expect_only_files "$E2E_GAME_DIR" Quendrix.ini quendrix.exe
    ;;
  options-close)
    wine_game_dir "$E2E_DIR/game" 0 1 1 77
    wine_start_game "Z:${E2E_GAME_DIR//\//\\}\\quendrix.exe"
    wait_options_window
    wmctrl -ic "$WINDOW_ID"
    e2e_wait_exit 20
    [ "$GAME_RC" = 0 ] || e2e_fail "exit code $GAME_RC"
    expect_settings_untouched "closing the options window"
    expect_only_files "$E2E_GAME_DIR" Quendrix.ini quendrix.exe
    ;;
  no-sound)
    wine_no_sound_device
    wine_game_dir "$E2E_DIR/game" 0 1 1 55
    wine_start_game "Z:${E2E_GAME_DIR//\//\\}\\quendrix.exe"
    wait_options_window
    e2e_press_until_gone "$WINDOW_ID" space "Space on the options window did not start the game"
    e2e_wait_message_box "$E2E_START_SECONDS"
    probe_says texts Error "Static Failed to Initialize Sound Environment
Button OK"
    probe_says icon Error error
    # The box's only button is OK: Return presses it.
    e2e_press_until_gone "$WINDOW_ID" Return "Return did not dismiss the message box"
    e2e_wait_exit 20
    [ "$GAME_RC" = 2 ] || e2e_fail "exit code $GAME_RC after a start-up failure"
    expect_settings_untouched "a start-up failure"
    expect_only_files "$E2E_GAME_DIR" Quendrix.ini quendrix.exe
    ;;
  fullscreen)
    wine_game_dir "$E2E_DIR/game" 0 0 0 300
    wine_start_game "Z:${E2E_GAME_DIR//\//\\}\\quendrix.exe"
    wait_options_window
    e2e_press_until_gone "$WINDOW_ID" space "Space on the options window did not start the game"
    screen=$(xwininfo -root | awk '/Width:/{w=$2} /Height:/{h=$2} END{print w "x" h}')
    e2e_wait_window Quendrix "${screen%x*}" "${screen#*x}" "$E2E_START_SECONDS"
    probe_says client Quendrix "$screen"
    e2e_escape_ends_game 20
    five_lines 0 0 0 300 >"$E2E_DIR/expected.ini"
    cmp "$E2E_DIR/expected.ini" "$E2E_GAME_DIR/Quendrix.ini" || e2e_fail "settings file after play"
    expect_only_files "$E2E_GAME_DIR" Quendrix.ini quendrix.exe
    ;;
  unicode-folder)
    for folder in 'Zoë' 'Ζωή'; do
      # Windows mode and no sound come from the file, so the file must have been read.
      wine_game_dir "$WINEPREFIX/drive_c/Spiele/$folder" 0 0 1 4321
      wine_start_game "C:\\Spiele\\$folder\\quendrix.exe"
      wait_options_window
      play_windowed_and_escape
      five_lines 0 0 1 4321 >"$E2E_DIR/expected.ini"
      cmp "$E2E_DIR/expected.ini" "$E2E_GAME_DIR/Quendrix.ini" ||
        e2e_fail "settings file in C:\\Spiele\\$folder\\ after play"
      expect_only_files "$E2E_GAME_DIR" Quendrix.ini quendrix.exe
      [ -z "$(ls -A "$E2E_DIR/elsewhere")" ] || e2e_fail "files in the starting folder"
    done
    ;;
  held-file)
    [ -f "$holder" ] || e2e_fail "no file holder at ${4:-}"
    # On drive C: (window-escape plays on Z:).
    wine_game_dir "$WINEPREFIX/drive_c/Games/Quendrix" 0 0 1 4321
    game_dir='C:\Games\Quendrix'
    "$wine_player" wine "$holder" "$game_dir\\Quendrix.ini" 20 >"$E2E_DIR/holder.log" 2>&1 &
    holder_pid=$!
    E2E_PIDS+=("$holder_pid")
    for _ in $(seq 300); do
      grep -q held "$E2E_DIR/holder.log" && break
      sleep 0.1
    done
    grep -q held "$E2E_DIR/holder.log" || e2e_fail "the holder did not take the file: $(cat "$E2E_DIR/holder.log")"
    wine_start_game "$game_dir\\quendrix.exe"
    wait_options_window
    # The defaults, as the file could not be read: Window Mode ticked and Use Audio
    # unticked by hand (Shift+Tab goes back from Start Game to each in turn).
    e2e_focus "$WINDOW_ID"
    xdotool key --clearmodifiers shift+Tab
    xdotool key --clearmodifiers space
    xdotool key --clearmodifiers shift+Tab
    xdotool key --clearmodifiers space
    xdotool key --clearmodifiers Tab
    xdotool key --clearmodifiers Tab
    wait "$holder_pid" || e2e_fail "the holder failed: $(cat "$E2E_DIR/holder.log")"
    play_windowed_and_escape
    expect_settings_untouched "a run that could not read the file at its start"
    grep -q 'could not be read' "$E2E_DIR/stderr.log" ||
      e2e_fail "nothing said of the file on stderr: $(cat "$E2E_DIR/stderr.log")"
    expect_only_files "$E2E_GAME_DIR" Quendrix.ini quendrix.exe
    ;;
  full-disk)
    if [ "$(id -u)" != 0 ]; then
      echo "full-disk: skipped: mounting a small file system needs root"
      exit 77
    fi
    # The game's folder a file system of its own, just big enough, then filled up.
    mkdir -p "$E2E_DIR/game"
    room=$(($(stat -c %s "$game") + 128 * 1024))
    mount -t tmpfs -o "size=$room,mode=0755" tmpfs "$E2E_DIR/game" || e2e_fail "no tmpfs"
    E2E_MOUNTS+=("$E2E_DIR/game")
    wine_game_dir "$E2E_DIR/game" 0 0 1 4321
    dd if=/dev/zero of="$E2E_GAME_DIR/fill" bs=4096 2>/dev/null
    [ "$(df --output=avail -B1 "$E2E_GAME_DIR" | tail -n1 | tr -d ' ')" = 0 ] ||
      e2e_fail "the file system is not full"
    wine_start_game "Z:${E2E_GAME_DIR//\//\\}\\quendrix.exe"
    wait_options_window
    play_windowed_and_escape
    expect_settings_untouched "a save that found the disk full"
    user_ini=$(find "$WINEPREFIX/drive_c/users" -path '*/Roaming/Quendrix/Quendrix.ini' | head -n1)
    [ -n "$user_ini" ] || e2e_fail "no settings file under %APPDATA%: $(cat "$E2E_DIR/stderr.log")"
    five_lines 0 0 1 4321 >"$E2E_DIR/expected.ini"
    cmp "$E2E_DIR/expected.ini" "$user_ini" || e2e_fail "the per-user settings file after play"
    grep -q 'the disk is full: the settings were saved in .*Roaming.Quendrix.Quendrix.ini instead' \
      "$E2E_DIR/stderr.log" || e2e_fail "stderr does not say where and why: $(cat "$E2E_DIR/stderr.log")"
    expect_only_files "$E2E_GAME_DIR" Quendrix.ini fill quendrix.exe
    ;;
  *)
    e2e_fail "unknown scenario $scenario"
    ;;
esac
echo "$scenario: OK"

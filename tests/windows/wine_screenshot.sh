#!/usr/bin/env bash
# wine_screenshot.sh QUENDRIX_EXE OUT.png: the game window of quendrix.exe under Wine, a
# few seconds into play, as the README's Windows section shows it. The game runs in its
# own Xvfb with a window manager and its own Wine prefix, windowed and without sound.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/wine_lib.sh"
[ $# -eq 2 ] || { echo "usage: $0 QUENDRIX_EXE OUT.png"; exit 2; }
game=$(readlink -f "$1")
out=$(readlink -f "$(dirname "$2")")/$(basename "$2")
displays_need_tools import
e2e_in_xvfb
displays_start_wm
wine_prefix
E2E_DIR=$(mktemp -d)
cp "$game" "$E2E_DIR/quendrix.exe"
printf '[Settings]\r\nuseKeys = 0\r\nuseAudio = 0\r\nuseWin = 1\r\nhiScore = 0\r\n' \
  >"$E2E_DIR/Quendrix.ini"
(cd "$E2E_DIR" && exec wine quendrix.exe) >/dev/null 2>&1 &
GAME_PID=$!
E2E_PIDS+=("$GAME_PID")
e2e_wait_window Quendrix 192 190 "$E2E_START_SECONDS"
e2e_press_until_gone "$WINDOW_ID" space "Space on the options window did not start the game"
e2e_wait_window Quendrix 640 480 "$E2E_START_SECONDS"
e2e_focus "$WINDOW_ID"
# A second of play: the formation on its march, a shot on its way up.
sleep 1
xdotool keydown space
sleep 0.3
xdotool keyup space
# The window with its frame, as the window manager draws it.
frame=$(xwininfo -id "$WINDOW_ID" -children | sed -n 's/^ *Parent window id: \(0x[0-9a-f]*\).*/\1/p')
[ -n "$frame" ] && [ "$frame" != "$(xwininfo -root | sed -n 's/.*Window id: \(0x[0-9a-f]*\).*/\1/p')" ] ||
  frame=$WINDOW_ID
import -window "$frame" "$out" || e2e_fail "no screenshot"
xdotool keydown Escape
sleep 0.3
xdotool keyup Escape
e2e_wait_exit 20
echo "screenshot: $out"

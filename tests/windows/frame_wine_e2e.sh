#!/usr/bin/env bash
# frame_wine_e2e.sh QUENDRIX_EXE PROBE_EXE [DPI]: the frames of quendrix.exe's two windows
# under Wine, as the window manager gets them, in a private Xvfb with a window manager.
# With DPI (144, 192) Wine's DPI (LogPixels) is set so, on a 3840x2160 screen, and every
# size and place below is in the desktop's units: that many more pixels. For the
# options window (192x190) and the game window (640x480) in turn:
#   - the Motif hints that Wine derives from the Windows style ask for moving and closing
#     only, and for a border, a title and the system menu: no minimise or maximise;
#   - Windows puts the frame's outer top-left corner at ((screen - window) >> 1) on both
#     axes, as the window manager does on Linux, with no minimise or maximise box;
#   - the client area is the size asked for, and X has it where Windows does: inside the
#     frame, not at the outer corner.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/wine_lib.sh"
[ $# -eq 2 ] || [ $# -eq 3 ] || { echo "usage: $0 QUENDRIX_EXE PROBE_EXE [DPI]"; exit 2; }
game=$(readlink -f "$1")
probe=$(readlink -f "$2")
dpi=${3:-96}
percent=$(((dpi * 100 + 48) / 96))
[ "$dpi" = 96 ] || E2E_SCREEN=3840x2160x24
# scaled UNITS: the pixels of that many of the desktop's units, rounded as the game does.
scaled() { echo $((($1 * percent + 50) / 100)); }
[ -f "$game" ] || e2e_fail "no game at $1"
[ -f "$probe" ] || e2e_fail "no probe at $2"
displays_need_tools wine xprop xwininfo

e2e_in_xvfb
displays_start_wm
wine_prefix
unset SDL_AUDIODRIVER SDL_VIDEODRIVER
if [ "$dpi" != 96 ]; then
  wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi" /f \
    >/dev/null 2>&1 || e2e_fail "could not set Wine's DPI"
  wineserver -w
fi

# Motif hints: functions minimise 0x8, maximise 0x10, close 0x20; decorations minimise
# 0x20, maximise 0x40, title 0x8, system menu 0x10.
readonly kFuncMinMax=$((0x8 | 0x10)) kFuncClose=0x20
readonly kDecorMinMax=$((0x20 | 0x40)) kDecorTitleMenu=$((0x8 | 0x10))

# numbers_of PROPERTY_LINE: the comma-separated numbers after "=", blank-separated.
numbers_of() { sed -n 's/^[^=]*= *//p' <<<"$1" | tr -d ',' ; }

# expect_frame WINDOW WIDTH HEIGHT WHAT, the size in the desktop's units
expect_frame() {
  local id=$1 w h what=$4 hints flags funcs decor left right top bottom
  local screen_w screen_h want_x want_y frame outer client size min max info abs_x abs_y
  read -r flags funcs decor _ < <(numbers_of "$(xprop -id "$id" _MOTIF_WM_HINTS 2>/dev/null)")
  hints="flags ${flags:-none}, functions ${funcs:-none}, decorations ${decor:-none}"
  [ -n "${decor:-}" ] || e2e_fail "$what has no Motif hints"
  (( (funcs & kFuncMinMax) == 0 && (funcs & kFuncClose) != 0 )) ||
    e2e_fail "$what offers the window manager minimise or maximise, or no close: $hints"
  (( (decor & kDecorMinMax) == 0 && (decor & kDecorTitleMenu) == kDecorTitleMenu )) ||
    e2e_fail "$what asks for minimise or maximise buttons, or for no title and menu: $hints"
  read -r screen_w screen_h < <(xdotool getdisplaygeometry)
  want_x=$(scaled $(((screen_w * 100 / percent - $2) >> 1)))
  want_y=$(scaled $(((screen_h * 100 / percent - $3) >> 1)))
  w=$(scaled "$2")
  h=$(scaled "$3")
  # Windows: the outer corner where it was asked for, the client area inside the frame.
  frame=$(wine "$probe" frame Quendrix | tr -d '\r')
  read -r outer client size _ min _ max <<<"$frame"
  [ "$outer" = "$want_x,$want_y" ] || e2e_fail "Windows puts $what's outer corner at $outer, not $want_x,$want_y ($frame)"
  [ "$size" = "${w}x$h" ] || e2e_fail "Windows reports $what's client area as $size ($frame)"
  [ "$min,$max" = "0,0" ] || e2e_fail "$what's style has a minimise or maximise box ($frame)"
  # X: the client stands where Windows' frame puts it. The window manager draws a frame
  # of its own around it, whose widths need not be Windows' (Wine keeps the client in
  # place), so its outer corner is reported, not compared.
  for _ in $(seq 50); do
    read -r left right top bottom < <(numbers_of "$(xprop -id "$id" _NET_FRAME_EXTENTS 2>/dev/null)")
    info=$(xwininfo -id "$id" 2>/dev/null)
    abs_x=$(awk '/Absolute upper-left X:/ { print $4 }' <<<"$info")
    abs_y=$(awk '/Absolute upper-left Y:/ { print $4 }' <<<"$info")
    [ -n "${top:-}" ] && [ "$abs_x,$abs_y" = "$client" ] && break
    sleep 0.1
  done
  [ -n "${top:-}" ] || e2e_fail "the window manager gave $what no frame"
  [ "$abs_x,$abs_y" = "$client" ] ||
    e2e_fail "$what's client area stands at $abs_x,$abs_y for X, at $client for Windows"
  [ "$(awk '/^ *Width:/ { print $2 }' <<<"$info")x$(awk '/^ *Height:/ { print $2 }' <<<"$info")" = "${w}x$h" ] ||
    e2e_fail "$what's client area for X is not ${w}x$h"
  echo "$what: outer corner $outer, client ${w}x$h at $client; window manager's frame" \
    "$left $right $top $bottom, its outer corner $((abs_x - left)),$((abs_y - top)); $hints"
}

E2E_DIR=$(mktemp -d)
E2E_GAME_DIR=$E2E_DIR/game
mkdir -p "$E2E_GAME_DIR"
cp "$game" "$E2E_GAME_DIR/quendrix.exe"
# Window Mode and no sound, so that Start Game opens the game window.
printf '[Settings]\r\nuseKeys = 0\r\nuseAudio = 0\r\nuseWin = 1\r\nhiScore = 0\r\n' \
  >"$E2E_GAME_DIR/Quendrix.ini"
# The game's folder is the player's own, as where a player unpacks it.
wine_player_owns "$E2E_DIR"
(cd "$E2E_GAME_DIR" && exec "$wine_player" wine "Z:${E2E_GAME_DIR//\//\\}\\quendrix.exe") \
  >"$E2E_DIR/stderr.log" 2>&1 &
GAME_PID=$!
E2E_PIDS+=("$GAME_PID")

e2e_wait_window Quendrix "$(scaled 192)" "$(scaled 190)" "$E2E_START_SECONDS"
expect_frame "$WINDOW_ID" 192 190 "the options window"
e2e_press_until_gone "$WINDOW_ID" space "Space on the options window did not start the game"
e2e_wait_window Quendrix "$(scaled 640)" "$(scaled 480)" "$E2E_START_SECONDS"
expect_frame "$WINDOW_ID" 640 480 "the game window"
e2e_escape_ends_game 20
echo "window frames: OK"

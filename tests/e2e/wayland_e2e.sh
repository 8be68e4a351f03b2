#!/usr/bin/env bash
# wayland_e2e.sh QUENDRIX SCREEN_CHECK KIND: the game on a weston nested in a private Xvfb,
# as a player runs it (the user nobody when run as root), driven by keys sent to weston's
# window in the Xvfb: the options window answered with Space, play with the arrows and
# Space, Escape held and released, exit code 0, the settings file written.
#   wayland-window:  native Wayland (no X for the game), Window Mode: the window is
#                    640x480 and the picture one to one
#   wayland-full:    native Wayland, full screen: the desktop's own mode with the picture
#                    laid out in it (2x with black bars on 1600x1000), checked on a
#                    screenshot of weston's output
#   wayland-driver:  as wayland-window, with an X server there too (the Xvfb) and
#                    SDL_VIDEODRIVER=wayland
#   wayland-window-2, wayland-full-2: the same at output scale 2, the picture drawn in
#                    the output's pixels (full screen: 4x on 3200x2000)
#   xwayland-1, xwayland-2: through weston's Xwayland at output scale 1 and 2, Window
#                    Mode: both windows found on the Xwayland server at their sizes
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/e2e_lib.sh"
game=$1
check=$2
kind=$3
[ -x "$game" ] || e2e_fail "no game at $game"
[ -x "$check" ] || e2e_fail "no screenshot checker at $check"
displays_need_tools xdotool import setpriv

# The output: the picture at 2x fits it with bars on every side; at output scale 2 the
# game draws in the output's own pixels, 4x.
out_w=1600
out_h=1000
case "$kind" in
  wayland-window | wayland-driver) scale=1 xwayland="" use_win=1 ;;
  wayland-full) scale=1 xwayland="" use_win=0 ;;
  wayland-window-2) scale=2 xwayland="" use_win=1 ;;
  wayland-full-2) scale=2 xwayland="" use_win=0 ;;
  xwayland-1) scale=1 xwayland=xwayland use_win=1 ;;
  xwayland-2) scale=2 xwayland=xwayland use_win=1 ;;
  *) e2e_fail "unknown kind $kind" ;;
esac
# The height of weston's panel at the top of its output.
kPanel=40
# Where the picture stands on the output's pixels, and its blocks' size.
picture=(160 20 1280 960 2)
[ "$scale" = 2 ] && picture=(320 40 2560 1920 4)

displays_start_xvfb "$((out_w * scale))x$((out_h * scale))x24"
displays_start_weston "$out_w" "$out_h" "$scale" $xwayland
xvfb_display=$DISPLAY
# weston's output fills the Xvfb, so the pointer rests on it and its keys go there.
xdotool mousemove "$((out_w * scale / 2))" "$((out_h * scale / 2))"

e2e_game_dir "$game" 0 0 "$use_win" 321
frames="$E2E_DIR/frames.log"
player_home=$(player_home)
E2E_CLEAN+=("$player_home")
player_writes "$E2E_DIR"
game_display=""
driver=""
[ -n "$xwayland" ] && game_display=$XWAYLAND_DISPLAY
# An X server there too, and the player's choice of Wayland.
[ "$kind" = wayland-driver ] && game_display=$xvfb_display driver=wayland
(cd "$E2E_DIR" && exec "${DISPLAYS_AS_PLAYER[@]}" env HOME="$player_home" DISPLAY="$game_display" \
  WAYLAND_DISPLAY="$WAYLAND_DISPLAY" XDG_RUNTIME_DIR="$XDG_RUNTIME_DIR" SDL_AUDIODRIVER=dummy \
  ${driver:+SDL_VIDEODRIVER=$driver} \
  QUENDRIX_FRAME_LOG="$frames" ./quendrix) 2>"$E2E_DIR/stderr.log" &
GAME_PID=$!
E2E_PIDS+=("$GAME_PID")

key() { DISPLAY=$xvfb_display xdotool "$@"; }

# xwayland_window W H: waits for the game's window of that size on Xwayland.
xwayland_window() {
  local i id
  for i in $(seq $((E2E_START_SECONDS * 10))); do
    e2e_running || e2e_fail "the game ended while waiting for its ${1}x${2} window"
    for id in $("${DISPLAYS_AS_PLAYER[@]}" env DISPLAY="$XWAYLAND_DISPLAY" \
                xdotool search --onlyvisible --name '^Quendrix$' 2>/dev/null); do
      "${DISPLAYS_AS_PLAYER[@]}" env DISPLAY="$XWAYLAND_DISPLAY" xdotool getwindowgeometry \
        "$id" 2>/dev/null | grep -q "Geometry: ${1}x${2}\$" && return 0
    done
    sleep 0.1
  done
  e2e_fail "no ${1}x${2} window on Xwayland within $E2E_START_SECONDS s"
}

# The options window, then Space on it until the game's screen opens (its first line in
# the frame log). Under Xwayland both windows are X windows to find at their sizes.
if [ -n "$xwayland" ]; then
  xwayland_window 192 190
fi
for try in $(seq 10); do
  e2e_running || e2e_fail "the game ended before its screen opened"
  [ -s "$frames" ] && break
  sleep 2
  [ -s "$frames" ] && break
  key key space
done
[ -s "$frames" ] || e2e_fail "Space on the options window did not start the game"
if [ -n "$xwayland" ]; then
  xwayland_window 640 480
fi
screen=$(head -n1 "$frames")
echo "screen: $screen"

# Play: the cannon moves and fires.
sleep 1
key keydown Left
sleep 0.5
key keyup Left
key keydown space
sleep 0.2
key keyup space
key keydown Right
sleep 0.5
key keyup Right

case "$kind" in
  wayland-window | wayland-driver)
    # The game's black picture wholly on weston's output, found on a screenshot below the
    # panel.
    import -display "$xvfb_display" -window "$WESTON_WINDOW" -depth 8 "$E2E_DIR/shot.png" ||
      e2e_fail "no screenshot of weston's output"
    read -r size page < <(convert "$E2E_DIR/shot.png" -crop "${out_w}x$((out_h - kPanel))+0+$kPanel" \
      +repage -fill white +opaque black -trim info: | awk '{ print $3, $4 }')
    [ "$size" = 640x480 ] || e2e_fail "the game's picture is not wholly on the output: $size $page"
    # X11 draws the window through the software renderer, Wayland through a GPU's.
    [[ $screen != *" renderer software" ]] || e2e_fail "the game did not run on Wayland: $screen"
    [[ $screen == "# window 640x480 "* ]] || e2e_fail "the game's window is not 640x480: $screen"
    ;;
  wayland-full | wayland-full-2)
    [[ $screen == "# full screen ${out_w}x${out_h} "* ]] ||
      e2e_fail "full screen is not the desktop's ${out_w}x${out_h}: $screen"
    # What the player sees: weston's output, as its window in the Xvfb shows it.
    laid_out=""
    for try in 1 2 3; do
      import -display "$xvfb_display" -window "$WESTON_WINDOW" -depth 8 "ppm:$E2E_DIR/shot.ppm" ||
        e2e_fail "no screenshot of weston's output"
      verdict=$("$check" "$E2E_DIR/shot.ppm" "$((out_w * scale))" "$((out_h * scale))" \
        "${picture[@]}") &&
        laid_out=yes && break
      sleep 1
    done
    [ -n "$laid_out" ] || e2e_fail "full screen's picture: $verdict"
    echo "$verdict"
    ;;
esac

# Escape held does not end the game; its release does, and the settings are written.
key keydown Escape
sleep 1
e2e_running || { key keyup Escape; e2e_fail "the game ended while Escape was held"; }
key keyup Escape
e2e_wait_exit 10
[ "$GAME_RC" = 0 ] || e2e_fail "exit code $GAME_RC"
e2e_settings_rewritten || e2e_fail "settings were not written"
grep -q $'^hiScore = 321\r$' "$E2E_DIR/Quendrix.ini" || e2e_fail "best score lost"
grep -q $'^useWin = '"$use_win"$'\r$' "$E2E_DIR/Quendrix.ini" || e2e_fail "window mode not kept"
[ -s "$E2E_DIR/stderr.log" ] && { echo "--- game stderr ---"; cat "$E2E_DIR/stderr.log"; }
# Frames a second over the run, from the frame log's times (nanoseconds).
awk '!/^#/ { n++; if (n == 1) a = $1; b = $1 }
     END { if (n > 1) printf "frames: %d, %.1f a second\n", n, (n - 1) / ((b - a) / 1e9) }' "$frames"
echo "ok: $kind"

#!/usr/bin/env bash
# fullscreen_e2e.sh QUENDRIX SCREEN_CHECK KIND [RENDERER]: the built game in full screen on a
# private Xorg with the dummy video driver (no GPU), on one kind of display (see
# tools/bench_window/xorg_dummy.sh):
#   640x480-75-60  the real 640x480 mode at 75 Hz
#   640x480-60     the real 640x480 mode at 60 Hz, the only 640x480 rate offered
#   1920x1080      no 640x480 mode: the desktop's own mode, the picture 2x with black bars
#   1366x768       no 640x480 mode, and 1x would be small: sharp-bilinear to 1024x768
# Without RENDERER the game must present through the window surface, as it does wherever no
# GPU is known; with it (e.g. software), through that SDL renderer (SDL_RENDER_DRIVER), the
# path a machine with a GPU takes, which must lay the picture out the same way.
# Checked: how the game presents (the note in its frame log), the display's mode while
# playing (xrandr), the picture's rectangle, its even pixels and the black bars in a
# screenshot of the root window (SCREEN_CHECK), no OpenGL mapped, and the desktop's mode
# back after Escape. With E2E_SHOT_DIR set, the screenshot is kept there as KIND.png
# (KIND-RENDERER.png).
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/e2e_lib.sh"
. "$here/../../tools/bench_window/bench_lib.sh"
game=$1
check=$2
kind=$3
renderer=${4:-}
[ -x "$game" ] || e2e_fail "no game at $game"
[ -x "$check" ] || e2e_fail "no screenshot checker at $check"
displays_need_tools xdotool wmctrl openbox xrandr import
# The window, the mode while playing, the picture's rectangle and its whole-number scale
# (0: sharp-bilinear, no blocks to check), the desktop's mode.
desktop_re='^1920x1080 60\.'
case "$kind" in
  640x480-75-60) window="640 480"; mode_re='^640x480 75\.'; rect="0 0 640 480 1" ;;
  640x480-60) window="640 480"; mode_re='^640x480 (59\.9|60\.0)'; rect="0 0 640 480 1" ;;
  1920x1080) window="1920 1080"; mode_re='^1920x1080 60\.'; rect="320 60 1280 960 2" ;;
  1366x768) window="1366 768"; mode_re='^1366x768 59\.'; rect="171 0 1024 768 0"
    desktop_re=$mode_re ;;
  *) e2e_fail "unknown display kind $kind" ;;
esac

E2E_XDIR=$(mktemp -d)
displays_start_xorg_dummy "$kind"
desktop=$(xorg_current_mode)
[[ "$desktop" =~ $desktop_re ]] || e2e_fail "desktop mode is '$desktop' before the game"

displays_start_wm
e2e_game_dir "$game" 0 0 0 0
export QUENDRIX_FRAME_LOG=$E2E_DIR/frames.log
if [ -n "$renderer" ]; then
  export SDL_RENDER_DRIVER=$renderer
  path_re=" renderer $renderer\$"
else
  unset SDL_RENDER_DRIVER
  path_re=" window-surface picture "
fi
e2e_start_game
e2e_answer_options
# shellcheck disable=SC2086
e2e_wait_window Quendrix $window "$E2E_START_SECONDS"
e2e_focus "$WINDOW_ID"

mode=""
for _ in $(seq 100); do
  mode=$(xorg_current_mode)
  [[ "$mode" =~ $mode_re ]] && break
  sleep 0.1
done
[[ "$mode" =~ $mode_re ]] || e2e_fail "mode while playing is '$mode'"
# The log's first line says how the open screen presents; it is written once the window
# has settled, a moment after it shows.
presents=""
for _ in $(seq $((E2E_START_SECONDS * 10))); do
  presents=$(sed -n '1s/^# //p' "$QUENDRIX_FRAME_LOG" 2>/dev/null)
  [ -n "$presents" ] && break
  sleep 0.1
done
[[ "$presents" =~ ^full\ screen\ ${window/ /x}\  && "$presents" =~ $path_re ]] ||
  e2e_fail "presents as '$presents'"

gl=$(gl_libraries "$GAME_PID")
[ -z "$gl" ] || e2e_fail "OpenGL is mapped: $gl"

# The screen's size follows the mode; the picture needs a few frames to be there.
read -r screen_w screen_h <<<"$(xrandr --current | sed -n 's/^Screen 0:.* current \([0-9]*\) x \([0-9]*\),.*/\1 \2/p')"
verdict=""
for _ in 1 2 3 4 5; do
  sleep 1
  import -window root -depth 8 "ppm:$E2E_XDIR/shot.ppm" 2>"$E2E_XDIR/import.log" || continue
  # shellcheck disable=SC2086
  verdict=$("$check" "$E2E_XDIR/shot.ppm" "$screen_w" "$screen_h" $rect) && break
done
[[ "$verdict" == ok* ]] || e2e_fail "screenshot: $verdict"
echo "$kind${renderer:+ on $renderer}: $presents; $verdict"
if [ -n "${E2E_SHOT_DIR:-}" ]; then
  mkdir -p "$E2E_SHOT_DIR"
  convert "$E2E_XDIR/shot.ppm" "$E2E_SHOT_DIR/$kind${renderer:+-$renderer}.png"
fi

xdotool keydown Escape
sleep 0.3
xdotool keyup Escape
e2e_wait_exit 20
[ "$GAME_RC" = 0 ] || e2e_fail "exit code $GAME_RC"
for _ in $(seq 100); do
  mode=$(xorg_current_mode)
  [[ "$mode" =~ $desktop_re ]] && break
  sleep 0.1
done
[[ "$mode" =~ $desktop_re ]] || e2e_fail "desktop mode not restored after Escape: '$mode'"
echo "$kind: OK"

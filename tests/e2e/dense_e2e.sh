#!/usr/bin/env bash
# dense_e2e.sh QUENDRIX SCREEN_CHECK DPI: the game on a 3840x2160 X11 desktop whose
# resource database says Xft.dpi: DPI (96, 144, 192), in Window Mode, as a player runs it:
# the options window is 192x190 of the desktop's units and the game window 640x480 of
# them (at 96 dpi the very same windows and path as ever), a click on "Use Audio" lands on
# it and one on Start Game starts the game, the game window's picture is laid out in it
# (blocks of 2 at 192 dpi), the keys and Escape play it and the settings are written.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/e2e_lib.sh"
game=$1
check=$2
dpi=$3
[ -x "$game" ] || e2e_fail "no game at $game"
[ -x "$check" ] || e2e_fail "no screenshot checker at $check"
displays_need_tools xrdb import wmctrl openbox
# percent: the scale; block: the even pixel size the picture must show, 0 for smooth.
case "$dpi" in
  96) percent=100 block=1 ;;
  144) percent=150 block=0 ;;
  192) percent=200 block=2 ;;
  *) e2e_fail "no expectations for $dpi dpi" ;;
esac
scaled() { echo $((($1 * percent + 50) / 100)); }

E2E_SCREEN=3840x2160x24
e2e_in_xvfb
echo "Xft.dpi: $dpi" | xrdb -merge || e2e_fail "xrdb could not set Xft.dpi"
displays_start_wm

e2e_game_dir "$game" 0 0 1 0
player_home=$(player_home)
E2E_CLEAN+=("$player_home")
player_writes "$E2E_DIR"
frames="$E2E_DIR/frames.log"
(cd "$E2E_DIR" && exec "${DISPLAYS_AS_PLAYER[@]}" env HOME="$player_home" SDL_AUDIODRIVER=dummy \
  QUENDRIX_FRAME_LOG="$frames" ./quendrix) 2>"$E2E_DIR/stderr.log" &
GAME_PID=$!
E2E_PIDS+=("$GAME_PID")

e2e_wait_window Quendrix "$(scaled 192)" "$(scaled 190)" "$E2E_START_SECONDS"
options=$WINDOW_ID
# "Use Audio" stands at 30,75 (149x17) in the dialog's units: its middle, in pixels.
e2e_focus "$options"
xdotool mousemove --window "$options" "$(scaled 100)" "$(scaled 83)" click 1
sleep 0.5
# Then Start Game (66,162, 65x21) by the mouse too.
xdotool mousemove --window "$options" "$(scaled 98)" "$(scaled 172)" click 1
for i in $(seq 50); do
  e2e_window_exists "$options" || break
  sleep 0.1
done
e2e_window_exists "$options" && e2e_fail "a click on Start Game did not start the game"
e2e_wait_window Quendrix "$(scaled 640)" "$(scaled 480)" "$E2E_START_SECONDS"
screen=$(head -n1 "$frames")
echo "screen: $screen"
if [ "$percent" = 100 ]; then
  [ "$screen" = "# window 640x480 window-surface picture 640x480+0+0 scale 1" ] ||
    e2e_fail "at 96 dpi the picture is not one to one in the window surface: $screen"
else
  [[ $screen == "# window $(scaled 640)x$(scaled 480) window-surface picture"* ]] ||
    e2e_fail "the picture is not laid out in the window: $screen"
fi

e2e_focus "$WINDOW_ID"
sleep 0.5
xdotool keydown Left
sleep 0.3
xdotool keyup Left
xdotool keydown space
sleep 0.2
xdotool keyup space
# The picture fills the window, each game pixel the same size where the scale is whole.
laid_out=""
for try in 1 2 3; do
  import -window "$WINDOW_ID" -depth 8 "ppm:$E2E_XDIR/shot.ppm" || e2e_fail "no screenshot"
  verdict=$("$check" "$E2E_XDIR/shot.ppm" "$(scaled 640)" "$(scaled 480)" 0 0 "$(scaled 640)" \
    "$(scaled 480)" "$block") && laid_out=yes && break
  sleep 1
done
[ -n "$laid_out" ] || e2e_fail "the window's picture: $verdict"
echo "$verdict"

e2e_escape_ends_game 10
e2e_settings_rewritten || e2e_fail "settings were not written"
grep -q $'^useAudio = 1\r$' "$E2E_DIR/Quendrix.ini" ||
  e2e_fail "the click on Use Audio did not reach it"
echo "ok: $dpi dpi"

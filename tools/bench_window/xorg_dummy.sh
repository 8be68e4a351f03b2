# A private Xorg server on the dummy video driver (no GPU), with exactly the display modes
# chosen, for the full-screen benchmark and tests. Sourced, not run.
#
#   xorg_dummy_start KIND DIR   starts the server with its config and log in DIR and
#                               exports DISPLAY; its pid is in XORG_PID
#   xorg_dummy_stop             stops it (safe to call twice)
#
# KIND is the display offered:
#   640x480-75-60  a 1920x1080 desktop that also offers 640x480 at 75 and at 60 Hz
#   640x480-60     a 1920x1080 desktop that offers 640x480 at 60 Hz only
#   1920x1080      1920x1080 only: no 640x480 mode at all
#   1366x768       1366x768 only, where a whole-number scale leaves the picture small
#   2560x1440      2560x1440 only (3x)
#   3840x2160      3840x2160 only (4x), at 30 Hz
# The dummy driver adds standard modes of its own; the Monitor's ranges filter them:
# VertRefresh 59-61 leaves only 60 Hz modes, HorizSync 66-68 beside it only 1920x1080.

XORG_DUMMY_START_SECONDS=${XORG_DUMMY_START_SECONDS:-30}

xorg_dummy_config() {
  local sync refresh modelines modes blanking=""
  local m1080='Modeline "1920x1080_60" 148.50 1920 2008 2052 2200 1080 1084 1089 1125 +hsync +vsync'
  local m75='Modeline "640x480_75" 31.50 640 656 720 840 480 481 484 500 -hsync -vsync'
  local m60='Modeline "640x480_60" 25.18 640 656 752 800 480 490 492 525 -hsync -vsync'
  local m768='Modeline "1366x768_60" 85.50 1366 1436 1579 1792 768 771 774 798 +hsync +vsync'
  # Reduced blanking, and 4K at 30 Hz: the dummy driver takes pixel clocks up to 300 MHz.
  # The rate does not matter here: off 75 Hz the frame cap paces the game.
  local m1440='Modeline "2560x1440_60" 241.50 2560 2608 2640 2720 1440 1443 1448 1481 +hsync -vsync'
  local m2160='Modeline "3840x2160_30" 262.92 3840 3888 3920 4000 2160 2163 2168 2191 +hsync -vsync'
  local virtual="1920 1080"
  case "$1" in
    640x480-75-60) sync="5.0-1000.0"; refresh="5.0-200.0"
      modelines="$m1080"$'\n'"  $m75"$'\n'"  $m60"; modes='"1920x1080_60" "640x480_75" "640x480_60"' ;;
    640x480-60) sync="5.0-1000.0"; refresh="59.0-61.0"
      modelines="$m1080"$'\n'"  $m60"; modes='"1920x1080_60" "640x480_60"' ;;
    1920x1080) sync="66.0-68.0"; refresh="59.0-61.0"
      modelines="$m1080"; modes='"1920x1080_60"' ;;
    1366x768) sync="47.0-48.0"; refresh="59.0-61.0"; virtual="1366 768"
      modelines="$m768"; modes='"1366x768_60"' ;;
    2560x1440) sync="88.0-89.5"; refresh="59.0-61.0"; virtual="2560 1440"
      modelines="$m1440"; modes='"2560x1440_60"'; blanking='Option "ReducedBlanking"' ;;
    3840x2160) sync="65.0-66.5"; refresh="29.0-31.0"; virtual="3840 2160"
      modelines="$m2160"; modes='"3840x2160_30"'; blanking='Option "ReducedBlanking"' ;;
    *) echo "unknown display kind $1" >&2; return 1 ;;
  esac
  cat <<CONF
Section "ServerFlags"
  Option "AutoAddDevices" "false"
  Option "AutoAddGPU" "false"
  Option "DontVTSwitch" "true"
EndSection
Section "Device"
  Identifier "dummy"
  Driver "dummy"
  VideoRam 256000
EndSection
Section "Monitor"
  Identifier "monitor"
  HorizSync $sync
  VertRefresh $refresh
  $blanking
  $modelines
EndSection
Section "Screen"
  Identifier "screen"
  Device "dummy"
  Monitor "monitor"
  DefaultDepth 24
  SubSection "Display"
    Depth 24
    Modes $modes
    Virtual $virtual
  EndSubSection
EndSection
CONF
}

xorg_dummy_start() {
  local kind=$1 dir=$2 i
  command -v Xorg >/dev/null || { echo "missing Xorg (xserver-xorg-core)" >&2; return 1; }
  [ -e /usr/lib/xorg/modules/drivers/dummy_drv.so ] ||
    { echo "missing the dummy driver (xserver-xorg-video-dummy)" >&2; return 1; }
  xorg_dummy_config "$kind" >"$dir/xorg.conf" || return 1
  mkdir -p "$dir/xorg.conf.d"
  unset DISPLAY
  # The server picks a free display number itself and reports it (-displayfd); its own
  # config folder keeps the machine's xorg.conf.d out.
  Xorg -displayfd 3 -config "$dir/xorg.conf" -configdir "$dir/xorg.conf.d" -noreset \
    -nolisten tcp -logfile "$dir/xorg.log" 3>"$dir/display" >"$dir/xorg.out" 2>&1 &
  XORG_PID=$!
  for i in $(seq $((XORG_DUMMY_START_SECONDS * 10))); do
    if [ -z "${DISPLAY:-}" ] && grep -q '^[0-9][0-9]*$' "$dir/display" 2>/dev/null; then
      export DISPLAY=":$(head -n1 "$dir/display")"
      unset XAUTHORITY
    fi
    [ -n "${DISPLAY:-}" ] && xrandr --current >/dev/null 2>&1 && return 0
    kill -0 "$XORG_PID" 2>/dev/null || break
    sleep 0.1
  done
  echo "Xorg did not start:" >&2
  tail -n 20 "$dir/xorg.log" >&2 2>/dev/null
  return 1
}

xorg_dummy_stop() {
  [ -n "${XORG_PID:-}" ] || return 0
  kill "$XORG_PID" 2>/dev/null || true
  local i
  for i in $(seq 50); do kill -0 "$XORG_PID" 2>/dev/null || break; sleep 0.1; done
  kill -KILL "$XORG_PID" 2>/dev/null || true
  wait "$XORG_PID" 2>/dev/null || true
  XORG_PID=""
}

# The current mode of the connected output: "WIDTHxHEIGHT RATE", e.g. "640x480 75.00".
xorg_current_mode() {
  xrandr --current 2>/dev/null | awk '
    /^[^ ]/ { output = ($2 == "connected") }
    output && /\*/ { split($1, n, "_"); for (i = 2; i <= NF; ++i) if ($i ~ /\*/) { r = $i; gsub(/[*+]/, "", r); print n[1], r; exit } }'
}

# shellcheck shell=bash
# The test displays, started in one place for the end-to-end tests, the Wine tests and the
# benchmarks: a private Xvfb, and a weston nested in it (native Wayland, and Xwayland on
# it). Each server is started by this shell and stopped by its own process id, the last
# started first. Sourced, not run; the caller calls displays_clean_up on exit.
#
#   displays_need_tools TOOL...      fails unless every tool is a program on PATH (a
#                                    shell function of that name does not count)
#   displays_start_xvfb WxHxD        a private Xvfb; DISPLAY points at it, and
#                                    DISPLAYS_X_PID is its process id
#   displays_start_xorg_dummy KIND   a private Xorg with the dummy video driver and the
#                                    modes of KIND (tools/bench_window/xorg_dummy.sh);
#                                    DISPLAY points at it, DISPLAYS_X_PID is its pid
#   displays_start_weston W H SCALE [xwayland]
#                                    (W x H in the output's own units: its window
#                                    in the X server is SCALE times that)
#                                    weston on the current DISPLAY, as the player (see
#                                    scripts/player_lib.sh); WAYLAND_DISPLAY, XDG_RUNTIME_DIR
#                                    and, with xwayland, XWAYLAND_DISPLAY are set
#   displays_start_wm                openbox on the current DISPLAY, once the window
#                                    manager answers (full screen and the close box
#                                    need one)
#   displays_find_window NAME        the id of the top-level X window named NAME, in
#                                    FOUND_WINDOW (weston's own is "Weston Compositor")
#   displays_wait_window TITLE WxH SECONDS [PID]
#                                    waits for a visible window titled exactly TITLE
#                                    whose client area is WxH, its id in FOUND_WINDOW;
#                                    fails after SECONDS, or once process PID has ended
#   displays_clean_up                stops everything started here

displays_here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
. "$displays_here/../../scripts/player_lib.sh"

# A loaded machine (a parallel build, other tests) slows every start: the deadline only
# decides how long a real failure takes to report.
DISPLAYS_START_SECONDS=30
DISPLAYS_PIDS=()
DISPLAYS_DIR=""
# The command prefix that runs a program as the player: nothing unless run as root.
# Xwayland lets in only the user who started weston, so tools that ask it about its
# windows run so too.
DISPLAYS_AS_PLAYER=()
[ "$(id -u)" = 0 ] && DISPLAYS_AS_PLAYER=(setpriv --reuid=65534 --regid=65534 --clear-groups)

displays_fail() {
  echo "FAIL: $*"
  exit 1
}

displays_need_tools() {
  local tool
  for tool in "$@"; do
    type -P "$tool" >/dev/null || displays_fail "missing tool: $tool (scripts/deps.sh installs it)"
  done
}

displays_scratch() {
  [ -n "$DISPLAYS_DIR" ] && return 0
  DISPLAYS_DIR=$(mktemp -d)
  chmod 755 "$DISPLAYS_DIR"
}

# The server picks a free display number itself and reports it (-displayfd): one chosen
# beforehand, as `xvfb-run -a` does, lets two tests started at once pick the same one.
displays_start_xvfb() {
  local i pid
  displays_need_tools Xvfb xdotool
  displays_scratch
  unset DISPLAY XAUTHORITY
  # -noreset: the tools connect and leave all the time, and each time the last client
  # left, the server would reset itself.
  Xvfb -displayfd 3 -noreset -screen 0 "$1" -nolisten tcp 3>"$DISPLAYS_DIR/xvfb.display" \
    >"$DISPLAYS_DIR/xvfb.log" 2>&1 &
  pid=$!
  DISPLAYS_PIDS+=("$pid")
  DISPLAYS_X_PID=$pid
  # The number comes a moment before the server takes connections: wait until one gets in.
  for i in $(seq $((DISPLAYS_START_SECONDS * 10))); do
    if [ -z "${DISPLAY:-}" ] && grep -q '^[0-9][0-9]*$' "$DISPLAYS_DIR/xvfb.display"; then
      export DISPLAY=":$(head -n1 "$DISPLAYS_DIR/xvfb.display")"
    fi
    [ -n "${DISPLAY:-}" ] && xdotool getdisplaygeometry >/dev/null 2>&1 && return 0
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  cat "$DISPLAYS_DIR/xvfb.log"
  displays_fail "Xvfb did not start"
}

displays_start_xorg_dummy() {
  displays_scratch
  . "$displays_here/../../tools/bench_window/xorg_dummy.sh"
  mkdir -p "$DISPLAYS_DIR/xorg"
  xorg_dummy_start "$1" "$DISPLAYS_DIR/xorg" ||
    displays_fail "Xorg with the dummy driver did not start"
  DISPLAYS_PIDS+=("$XORG_PID")
  DISPLAYS_X_PID=$XORG_PID
}

# Weston's x11 backend draws its output into a window of the X server it runs on and reads
# that window's keyboard and mouse: keys sent to the X server with xdotool reach the
# client that weston gave the focus. Its headless backend has no input, and crashes SDL
# 2.26 at start.
displays_start_weston() {
  local width=$1 height=$2 scale=$3 xwayland=${4:-} pid i runtime args
  displays_need_tools weston xwininfo
  [ -n "$xwayland" ] && displays_need_tools Xwayland
  displays_scratch
  # The runtime folder is the player's, mode 700, as a session's is.
  runtime="$DISPLAYS_DIR/runtime"
  mkdir -p "$runtime"
  chmod 700 "$runtime"
  player_writes "$runtime"
  args=(--backend=x11-backend.so --socket=wl-test --use-pixman --width="$width"
        --height="$height" --scale="$scale" --idle-time=0)
  [ -n "$xwayland" ] && args+=(--xwayland)
  # Started straight from here (setpriv and env exec in turn), so its pid is weston's.
  "${DISPLAYS_AS_PLAYER[@]}" env HOME="$runtime" XDG_RUNTIME_DIR="$runtime" DISPLAY="$DISPLAY" \
    weston "${args[@]}" >"$DISPLAYS_DIR/weston.log" 2>&1 &
  pid=$!
  DISPLAYS_PIDS+=("$pid")
  for i in $(seq $((DISPLAYS_START_SECONDS * 10))); do
    kill -0 "$pid" 2>/dev/null || break
    if [ -S "$runtime/wl-test" ] && displays_find_window "Weston Compositor"; then
      if [ -z "$xwayland" ]; then
        break
      fi
      # Xwayland starts when its first client comes; weston listens for it at once.
      XWAYLAND_DISPLAY=$(sed -n 's/.*xserver listening on display \(:[0-9]*\).*/\1/p' \
        "$DISPLAYS_DIR/weston.log" | head -n1)
      [ -n "$XWAYLAND_DISPLAY" ] && break
    fi
    sleep 0.1
  done
  if [ "$i" -ge $((DISPLAYS_START_SECONDS * 10)) ] || ! kill -0 "$pid" 2>/dev/null; then
    cat "$DISPLAYS_DIR/weston.log"
    displays_fail "weston did not start"
  fi
  export WAYLAND_DISPLAY=wl-test XDG_RUNTIME_DIR="$runtime"
  [ -n "$xwayland" ] && export XWAYLAND_DISPLAY
  WESTON_WINDOW=$FOUND_WINDOW
  return 0
}

# One that gives up at start (it found no display) is started again.
displays_start_wm() {
  local wm try i
  displays_need_tools openbox wmctrl
  displays_scratch
  for try in 1 2 3; do
    openbox >>"$DISPLAYS_DIR/openbox.log" 2>&1 &
    wm=$!
    DISPLAYS_PIDS+=("$wm")
    for i in $(seq $((DISPLAYS_START_SECONDS * 10))); do
      wmctrl -m >/dev/null 2>&1 && return 0
      kill -0 "$wm" 2>/dev/null || break
      sleep 0.1
    done
    kill -0 "$wm" 2>/dev/null && break
  done
  echo "--- openbox output ---"
  cat "$DISPLAYS_DIR/openbox.log"
  displays_fail "window manager did not start"
}

displays_find_window() {
  FOUND_WINDOW=$(xwininfo -root -tree 2>/dev/null |
    awk -v name="\"$1" 'index($0, name) { print $1; exit }')
  [ -n "$FOUND_WINDOW" ]
}

displays_wait_window() {
  local title=$1 size=$2 seconds=$3 pid=${4:-} i id
  for i in $(seq $((seconds * 10))); do
    [ -n "$pid" ] && ! kill -0 "$pid" 2>/dev/null && return 1
    for id in $(xdotool search --onlyvisible --name "^$title\$" 2>/dev/null); do
      if xdotool getwindowgeometry "$id" 2>/dev/null | grep -q "Geometry: $size\$"; then
        FOUND_WINDOW=$id
        return 0
      fi
    done
    sleep 0.1
  done
  return 1
}

displays_clean_up() {
  local i pid
  for ((i = ${#DISPLAYS_PIDS[@]} - 1; i >= 0; i--)); do
    pid=${DISPLAYS_PIDS[i]}
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
  DISPLAYS_PIDS=()
  [ -n "$DISPLAYS_DIR" ] && rm -rf "$DISPLAYS_DIR"
  DISPLAYS_DIR=""
}

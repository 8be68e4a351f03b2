#!/usr/bin/env bash
# measure_fullscreen.sh: the game in full screen on displays without a GPU, measured. A
# private Xorg on the dummy video driver (started here, with its own display number and
# config in a temp folder) and openbox. A tool to run by hand, not a test: the figures
# depend on the machine and on whatever else it is doing.
#
#   measure_fullscreen.sh [--seconds S] [--runs N] [--game PATH] [--bare PATH] [--keep DIR]
#
# Cases, each S seconds of picture (default 60):
#   full-1080    the game in full screen on a 1920x1080 display with no 640x480 mode
#   bare-1080    a bare SDL2 loop on the same display: desktop full screen, a 640x480
#                texture scaled by SDL's default renderer to the game's rectangle
#   window-1080  the game in a 640x480 window on the same display
#   full-640     the game in full screen on a display that offers 640x480 at 75 Hz
#   full-768     the game in full screen on a 1366x768 display (sharp-bilinear to 1024x768)
#   full-1440    the game in full screen on a 2560x1440 display (3x)
#   full-2160    the game in full screen on a 3840x2160 display (4x)
# Columns: fps = presents a second over the steady part (from 5 s in to 2 s before the end),
# from the game's frame log (QUENDRIX_FRAME_LOG) or the bare loop's own count; longest_ms =
# the longest interval between two presents over the whole run, start and mode change
# included; cpu% = the program's CPU time over the steady part as a share of one core, and
# X% the X server's over the same part; peak_MB = VmHWM at the end of play (the window
# surface that the program shares with the X server counted whole); pss_MB = the
# proportional set at the end of the steady part (shared pages counted by their share,
# from smaps_rollup); GL = whether
# libGL, a Mesa driver or LLVM is mapped; mode = the display's mode while playing (xrandr).
# --keep DIR keeps the frame logs, the programs' memory maps and the servers' logs.
set -uo pipefail

here=$(cd "$(dirname "$0")" && pwd)
. "$here/bench_lib.sh"
. "$here/../../tests/support/displays.sh"
seconds=60
runs=1
build=${BUILD_DIR:-$here/../../build}
game=""
bare=""
keep=""
steady_from=5
steady_margin=2
# The game caps at 75 frames a second: a frame time is 1/75 s.
frame_ms=13.333

while [ $# -gt 0 ]; do
  case "$1" in
    --seconds) seconds=$2; shift 2 ;;
    --runs) runs=$2; shift 2 ;;
    --game) game=$2; shift 2 ;;
    --bare) bare=$2; shift 2 ;;
    --keep) keep=$2; shift 2 ;;
    *) echo "usage: $0 [--seconds S] [--runs N] [--game PATH] [--bare PATH] [--keep DIR]" >&2; exit 2 ;;
  esac
done
[ -n "$game" ] || game=$build/quendrix
[ -n "$bare" ] || bare=$build/tools/bench_window/bench-bare-sdl-loop
if [ "$seconds" -lt $((steady_from + steady_margin + 5)) ]; then
  echo "--seconds must be at least $((steady_from + steady_margin + 5))" >&2
  exit 2
fi
displays_need_tools xdotool wmctrl openbox xrandr
[ -x "$game" ] || { echo "no game at $game (build target quendrix)" >&2; exit 1; }
[ -x "$bare" ] || { echo "no bare loop at $bare (build target bench-bare-sdl-loop)" >&2; exit 1; }
game=$(realpath "$game")
bare=$(realpath "$bare")
[ -n "$keep" ] && { mkdir -p "$keep"; keep=$(realpath "$keep"); }

work=$(mktemp -d)
pids=()
cleanup() {
  local pid
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  displays_clean_up
  rm -rf "$work"
}
trap cleanup EXIT

# One display of each kind in turn: its X server and window manager, then both stopped.
start_display() {
  displays_start_xorg_dummy "$1"
  displays_start_wm
}

stop_display() {
  [ -n "$keep" ] && cp "$DISPLAYS_DIR/xorg/xorg.log" "$keep/xorg-$1.log" 2>/dev/null
  displays_clean_up
}

now() { date +%s.%N; }

# steady NAME PID: CPU of PID and of the X server over the steady part, which starts now;
# then peak memory, OpenGL and the display mode, into $work/NAME.steady.
steady() {
  local name=$1 pid=$2 t0 t1 c0 c1 x0 x1
  sleep "$steady_from"
  t0=$(now); c0=$(cpu_ns "$pid"); x0=$(cpu_ns "$XORG_PID")
  sleep $((seconds - steady_from - steady_margin))
  t1=$(now); c1=$(cpu_ns "$pid"); x1=$(cpu_ns "$XORG_PID")
  echo "$(core_share "$c0" "$c1" "$t0" "$t1") $(core_share "$x0" "$x1" "$t0" "$t1") \
$(status_kb "$pid" VmHWM) $(gl_mapped "$pid") $(xorg_current_mode | tr ' ' @) \
$(awk '$1 == "Pss:" { print $2 }' "/proc/$pid/smaps_rollup" 2>/dev/null)" >"$work/$name.steady"
  [ -n "$keep" ] && cp "/proc/$pid/smaps_rollup" "$keep/$name.smaps_rollup" 2>/dev/null
  sleep "$steady_margin"
}

run_game() {  # NAME useWin WIDTH HEIGHT
  local name=$1 win=$2 dir=$work/game id
  rm -rf "$dir"
  mkdir -p "$dir"
  cp "$game" "$dir/quendrix"
  printf '[Settings]\r\nuseKeys = 0\r\nuseAudio = 0\r\nuseWin = %s\r\nhiScore = 0\r\n' "$win" >"$dir/Quendrix.ini"
  (cd "$dir" && SDL_AUDIODRIVER=dummy QUENDRIX_FRAME_LOG="$work/$name.frames" exec ./quendrix) \
    >"$work/$name.out" 2>&1 &
  RUN_PID=$!
  pids+=("$RUN_PID")
  if ! id=$(find_window Quendrix 192 190); then
    echo "$name: no options window" >&2
    return 1
  fi
  for _ in 1 2 3 4 5; do
    focus "$id"
    xdotool key --clearmodifiers --window "$id" space 2>/dev/null
    for _ in $(seq 30); do
      xdotool getwindowname "$id" >/dev/null 2>&1 || break 2
      sleep 0.1
    done
  done
  if ! id=$(find_window Quendrix "$3" "$4"); then
    echo "$name: no game window of $3x$4" >&2
    return 1
  fi
  focus "$id"
  steady "$name" "$RUN_PID"
  xdotool keydown Escape
  sleep 0.2
  xdotool keyup Escape
  for _ in $(seq 100); do kill -0 "$RUN_PID" 2>/dev/null || break; sleep 0.1; done
  kill "$RUN_PID" 2>/dev/null && echo "$name: Escape did not end the game" >&2
  wait "$RUN_PID" 2>/dev/null
  [ -n "$keep" ] && cp "$work/$name.frames" "$keep/" 2>/dev/null
  return 0
}

run_bare() {  # NAME X,Y,W,H
  "$bare" "$seconds" --fullscreen "$2" >"$work/$1.out" 2>&1 &
  RUN_PID=$!
  pids+=("$RUN_PID")
  steady "$1" "$RUN_PID"
  wait "$RUN_PID" 2>/dev/null
}

# The game's picture rectangle as its frame log notes it: X,Y,W,H.
picture_rect() {
  sed -n 's/^# .* picture \([0-9]*\)x\([0-9]*\)+\([0-9]*\)+\([0-9]*\).*/\3,\4,\1,\2/p' "$1" | head -n1
}

# fps over the steady part and the longest interval over the whole log.
frame_figures() {
  awk -v from="$steady_from" -v margin="$steady_margin" '
    /^[0-9]/ { t[n++] = $1 }
    END {
      if (n < 2) { print "- -"; exit }
      longest = 0
      for (i = 1; i < n; ++i) if (t[i] - t[i - 1] > longest) longest = t[i] - t[i - 1]
      a = t[0] + from * 1e9; b = t[n - 1] - margin * 1e9; first = -1; k = 0
      for (i = 0; i < n; ++i) if (t[i] >= a && t[i] <= b) { if (first < 0) first = t[i]; last = t[i]; ++k }
      fps = (k > 1) ? (k - 1) / ((last - first) / 1e9) : 0
      printf "%.2f %.1f\n", fps, longest / 1e6
    }' "$1"
}

note() { sed -n 's/^# //p' "$1" 2>/dev/null | head -n1; }

for r in $(seq "$runs"); do
  start_display 1920x1080
  run_game "full-1080.$r" 0 1920 1080
  rect=$(picture_rect "$work/full-1080.$r.frames")
  run_bare "bare-1080.$r" "${rect:-320,60,1280,960}"
  run_game "window-1080.$r" 1 640 480
  stop_display 1920x1080
  start_display 640x480-75-60
  run_game "full-640.$r" 0 640 480
  stop_display 640x480-75-60
  start_display 1366x768
  run_game "full-768.$r" 0 1366 768
  stop_display 1366x768
  start_display 2560x1440
  run_game "full-1440.$r" 0 2560 1440
  stop_display 2560x1440
  start_display 3840x2160
  run_game "full-2160.$r" 0 3840 2160
  stop_display 3840x2160
done

echo
echo "Xorg dummy driver (no GPU), openbox; ${seconds} s of picture per case; steady part from ${steady_from} s to ${steady_margin} s before the end; $(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg)"
printf '%-15s %7s %11s %6s %6s %8s %7s %6s %-16s %s\n' case fps longest_ms cpu% X% peak_MB pss_MB GL mode present
for c in full-1080 bare-1080 window-1080 full-640 full-768 full-1440 full-2160; do
  for r in $(seq "$runs"); do
    n=$c.$r
    read -r cpu xcpu hwm gl mode pss <"$work/$n.steady" 2>/dev/null || { echo "$n: failed"; continue; }
    if [ "$c" = bare-1080 ]; then
      fps=$(sed -n 's/.* frames=\([0-9]*\) .*/\1/p' "$work/$n.out" | awk -v s="$seconds" '{ printf "%.2f", $1 / s }')
      longest=$(sed -n 's/.*longest_ms=\([0-9.]*\).*/\1/p' "$work/$n.out")
      present=$(sed -n 's/.*renderer=\([^ ]*\).*/renderer \1/p' "$work/$n.out")
    else
      read -r fps longest <<<"$(frame_figures "$work/$n.frames")"
      present=$(note "$work/$n.frames")
    fi
    printf '%-15s %7s %11s %6s %6s %8s %7s %6s %-16s %s\n' "$n" "${fps:--}" "${longest:--}" "$cpu" "$xcpu" \
      "$(awk -v k="$hwm" 'BEGIN { printf "%.1f", k / 1024 }')" \
      "$(awk -v k="${pss:-}" 'BEGIN { if (k == "") print "-"; else printf "%.1f", k / 1024 }')" \
      "$gl" "${mode/@/ }" "$present"
    echo "$c $r $fps $longest $cpu $xcpu $hwm" >>"$work/rows"
  done
done

echo
echo "goals: full-1080 at 75-76 fps, its CPU at most 2.5x window-1080's, peak memory at most"
echo "30 MB in full-1080 and full-640, no interval longer than 2 frame times ($(awk -v f=$frame_ms 'BEGIN { printf "%.1f", 2 * f }') ms)"
for r in $(seq "$runs"); do
  awk -v r="$r" -v f="$frame_ms" '
    $2 == r { fps[$1] = $3; longest[$1] = $4; cpu[$1] = $5; hwm[$1] = $7 }
    END {
      ratio = (cpu["window-1080"] > 0) ? cpu["full-1080"] / cpu["window-1080"] : 0
      printf "run %s: full-1080 %s fps; CPU %.2fx the window'"'"'s; peak %.1f MB (full-640 %.1f MB); longest %s ms (full-640 %s ms)\n",
        r, fps["full-1080"], ratio, hwm["full-1080"] / 1024, hwm["full-640"] / 1024,
        longest["full-1080"], longest["full-640"]
    }' "$work/rows"
done
echo "goals: at every size the game + X server at most 2x the window's (window-1080), peak memory"
echo "at most 30 MB at 3840x2160"
for r in $(seq "$runs"); do
  awk -v r="$r" '
    $2 == r { both[$1] = $5 + $6; hwm[$1] = $7 }
    END {
      w = both["window-1080"]
      line = "run " r ": game + X vs the window'"'"'s:"
      n = split("full-768 full-1080 full-1440 full-2160", c, " ")
      for (i = 1; i <= n; ++i)
        line = line sprintf(" %s %s", c[i], (w > 0 && c[i] in both) ? sprintf("%.2fx", both[c[i]] / w) : "-")
      printf "%s; peak at 3840x2160 %.1f MB\n", line, hwm["full-2160"] / 1024
    }' "$work/rows"
done
[ -n "$keep" ] && echo "kept in $keep"
exit 0

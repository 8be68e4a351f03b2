#!/usr/bin/env bash
# measure_window.sh: CPU and memory of the game playing in a 640x480 window beside a bare
# SDL2 loop presenting a 640x480 texture at the same rate, under a private Xvfb with a
# window manager. A tool to run by hand, not a test: the figures depend on the machine
# and on whatever else it is doing.
#
#   measure_window.sh [--runs N] [--seconds S] [--bare PATH] [--game PATH] [--keep DIR]
#
# --bare / --game default to bench-bare-sdl-loop and quendrix in the build folder ../../build
# (or $BUILD_DIR). Each run measures, in turn: the bare loop with each renderer choice, and
# the game (options window answered with Space, then S seconds of play, then Escape).
# Every program runs under /usr/bin/time (CPU share of one core over its whole life, and
# peak resident memory); beside that its CPU is sampled from /proc/PID/stat over the
# steady part only (from 2 s into the picture to 1 s before its end), to leave start-up out.
# --keep DIR keeps each program's memory map summary (smaps_rollup, libraries by
# resident size) taken during the steady part.
#
# Columns: cpu%life = (user + sys) / elapsed from /usr/bin/time; cpu%stdy = the steady
# sample; X%stdy = the X server over the same seconds (it does the last copy of a software
# frame); peak_MB = /usr/bin/time's maximum resident set; stdy_MB = resident set at the end
# of the steady sample; notes = whether OpenGL is mapped, and the bare loop's own report or
# the game's frames from its frame log (frames a second, and the error of the intervals
# against 1/76 s: median and 99th percentile).
# The bare loops sleep to each frame's deadline without spinning: the floor a paced
# program can reach.
set -uo pipefail

here=$(cd "$(dirname "$0")" && pwd)
. "$here/bench_lib.sh"
runs=3
seconds=10
build=${BUILD_DIR:-$here/../../build}
bare=""
game=""
keep=""
# The steady window: after start-up has settled, well before the end.
steady_from=2
# At least this long; longer runs sample all but their last second.
steady_min=5

while [ $# -gt 0 ]; do
  case "$1" in
    --runs) runs=$2; shift 2 ;;
    --seconds) seconds=$2; shift 2 ;;
    --bare) bare=$2; shift 2 ;;
    --game) game=$2; shift 2 ;;
    --keep) keep=$2; shift 2 ;;
    *) echo "usage: $0 [--runs N] [--seconds S] [--bare PATH] [--game PATH] [--keep DIR]" >&2; exit 2 ;;
  esac
done
[ -n "$bare" ] || bare=$build/tools/bench_window/bench-bare-sdl-loop
[ -n "$game" ] || game=$build/quendrix
bare=$(realpath "$bare")
game=$(realpath "$game")
[ -n "$keep" ] && { mkdir -p "$keep"; keep=$(realpath "$keep"); }
if [ "$seconds" -lt $((steady_from + steady_min + 1)) ]; then
  echo "--seconds must be at least $((steady_from + steady_min + 1))" >&2
  exit 2
fi
steady_for=$((seconds - steady_from - 1))

. "$here/../../tests/support/displays.sh"
displays_need_tools xdotool
[ -x /usr/bin/time ] || { echo "missing /usr/bin/time (package time)" >&2; exit 1; }
[ -x "$bare" ] || { echo "no bare loop at $bare (build target bench-bare-sdl-loop)" >&2; exit 1; }
[ -x "$game" ] || { echo "no game at $game (build target quendrix)" >&2; exit 1; }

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

displays_start_xvfb 1024x768x24
displays_start_wm

# The X server does the last copy of every software-presented frame: its CPU over the
# same steady window is shown beside the program's.
xserver=$DISPLAYS_X_PID

# sample PID NAME: the CPU share over the steady window starting now, and the resident
# memory and thread count at its end, into $work/NAME.sample; the memory map into --keep.
sample() {
  local pid=$1 name=$2 t0 t1 c0 c1 x0 x1 xcpu=-
  t0=$(date +%s.%N)
  c0=$(cpu_ns "$pid")
  [ -n "$xserver" ] && x0=$(cpu_ns "$xserver")
  sleep "$steady_for"
  t1=$(date +%s.%N)
  c1=$(cpu_ns "$pid")
  [ -n "$xserver" ] && x1=$(cpu_ns "$xserver")
  if [ -z "$c0" ] || [ -z "$c1" ]; then
    echo "- - - - -" >"$work/$name.sample"
    return
  fi
  [ -n "${x0:-}" ] && [ -n "${x1:-}" ] && xcpu=$(core_share "$x0" "$x1" "$t0" "$t1")
  echo "$(core_share "$c0" "$c1" "$t0" "$t1") $(status_kb "$pid" VmRSS) $(status_kb "$pid" Threads) $xcpu $(gl_mapped "$pid")" \
    >"$work/$name.sample"
  [ -n "$keep" ] && memory_map "$pid" >"$keep/$name.txt"
}

# The process's memory in total and by mapping, largest resident first.
memory_map() {
  echo "== smaps_rollup"
  cat "/proc/$1/smaps_rollup"
  echo "== threads: $(status_kb "$1" Threads)"
  echo "== resident kB by mapping"
  awk '/^[0-9a-f]+-[0-9a-f]+ / { name = (NF >= 6) ? $6 : "[anon]" }
       $1 == "Rss:" { rss[name] += $2 }
       END { for (n in rss) if (rss[n] > 0) printf "%8d %s\n", rss[n], n }' \
    "/proc/$1/smaps" | sort -rn | head -40
}

# timed NAME CMD...: runs CMD under /usr/bin/time in the background; its own pid (not
# time's) is in RUN_PID once it has started.
timed() {
  local name=$1
  shift
  rm -f "$work/$name.pid"
  /usr/bin/time -f "%U %S %e %M" -o "$work/$name.time" \
    sh -c 'echo $$ >"$0"; exec "$@"' "$work/$name.pid" "$@" \
    >"$work/$name.out" 2>"$work/$name.err" &
  TIME_PID=$!
  pids+=("$TIME_PID")
  for _ in $(seq 100); do [ -s "$work/$name.pid" ] && break; sleep 0.05; done
  RUN_PID=$(cat "$work/$name.pid")
  pids+=("$RUN_PID")
}

run_bare() {
  local name=$1
  shift
  timed "$name" env "$@" "$bare" "$seconds"
  sleep "$steady_from"
  sample "$RUN_PID" "$name"
  wait "$TIME_PID"
}


run_game() {
  local name=$1 dir=$work/game id try
  rm -rf "$dir"
  mkdir -p "$dir"
  cp "$game" "$dir/quendrix"
  printf '[Settings]\r\nuseKeys = 0\r\nuseAudio = 0\r\nuseWin = 1\r\nhiScore = 0\r\n' >"$dir/Quendrix.ini"
  timed "$name" env -C "$dir" SDL_AUDIODRIVER=dummy QUENDRIX_FRAME_LOG="$work/$name.frames" ./quendrix
  if ! id=$(find_window Quendrix 192 190); then
    echo "$name: no options window" >&2
    kill "$RUN_PID" 2>/dev/null
    wait "$TIME_PID"
    return 1
  fi
  # A key sent before the window manager has handed over the focus is lost: try again.
  for try in 1 2 3 4 5; do
    focus "$id"
    xdotool key --clearmodifiers --window "$id" space 2>/dev/null
    for _ in $(seq 30); do
      xdotool getwindowname "$id" >/dev/null 2>&1 || break 2
      sleep 0.1
    done
  done
  if ! id=$(find_window Quendrix 640 480); then
    echo "$name: no game window" >&2
    kill "$RUN_PID" 2>/dev/null
    wait "$TIME_PID"
    return 1
  fi
  local play_start
  play_start=$(date +%s.%N)
  focus "$id"
  sleep "$steady_from"
  sample "$RUN_PID" "$name"
  sleep "$(awk -v s="$seconds" -v t0="$play_start" -v now="$(date +%s.%N)" \
    'BEGIN { d = s - (now - t0); print (d > 0 ? d : 0) }')"
  # The window may have been made anew when the renderer was chosen: look again.
  id=$(find_window Quendrix 640 480) && focus "$id"
  xdotool keydown Escape
  sleep 0.2
  xdotool keyup Escape
  for _ in $(seq 100); do kill -0 "$RUN_PID" 2>/dev/null || break; sleep 0.1; done
  kill "$RUN_PID" 2>/dev/null && echo "$name: Escape did not end the game" >&2
  wait "$TIME_PID"
}

# Case names and how each runs. The bare variants are the renderer choices the game could
# have in a window (bare-gl-then-sw copies the old way of choosing), and bare-surface the
# least any program can do: the changed pixels written into the window surface and sent.
cases=(bare-default bare-sw bare-sw-fb0 bare-gl-then-sw bare-surface game)
run_case() {
  case "$1" in
    bare-default) run_bare "$2" ;;
    bare-sw) run_bare "$2" SDL_RENDER_DRIVER=software ;;
    bare-sw-fb0) run_bare "$2" SDL_RENDER_DRIVER=software SDL_FRAMEBUFFER_ACCELERATION=0 ;;
    bare-gl-then-sw) run_bare "$2" BENCH_GL_THEN_SOFTWARE=1 SDL_FRAMEBUFFER_ACCELERATION=0 ;;
    bare-surface) run_bare "$2" BENCH_WINDOW_SURFACE=1 SDL_FRAMEBUFFER_ACCELERATION=0 ;;
    game) run_game "$2" ;;
  esac
}

for r in $(seq "$runs"); do
  for c in "${cases[@]}"; do
    run_case "$c" "$c.$r"
  done
done

# pacing NAME: from the game's frame log, frames a second and the intervals' error against
# the 1/76 s it waits for, over the frames after the first two seconds of play.
pacing() {
  [ -s "$work/$1.frames" ] || return 0
  local frames
  frames=$(grep -v '^#' "$work/$1.frames" | awk 'NR == 1 { t0 = $1 } $1 - t0 >= 2e9' )
  [ "$(echo "$frames" | wc -l)" -ge 3 ] || return 0
  local fps
  fps=$(echo "$frames" | awk 'NR == 1 { a = $1 } { b = $1; n++ } END { printf "%.2f", (n - 1) / ((b - a) / 1e9) }')
  echo "$frames" | awk 'NR > 1 { printf "%.4f\n", ($1 - last) / 1e6 - 1000 / 76 } { last = $1 }' | sort -g |
    awk -v fps="$fps" '{ e[++n] = $1 } END {
      printf "; %s fps, interval error median %+.3f ms, p99 %+.3f ms", fps, e[int((n + 1) / 2)],
        e[int(0.99 * (n - 1) + 1.5)] }'
}

# One row per program run: CPU share over its life and over the steady part, peak and
# steady resident memory, threads, and what the bare loop said of itself.
row() {
  local n=$1 u s e m cpu rss thr
  if [ ! -s "$work/$n.time" ] || ! read -r u s e m <"$work/$n.time" 2>/dev/null ||
     ! [[ "$e" =~ ^[0-9.]+$ ]]; then
    printf '%-18s failed: %s\n' "$n" "$(tail -n1 "$work/$n.err" 2>/dev/null)"
    return
  fi
  read -r cpu rss thr xcpu gl <"$work/$n.sample"
  printf '%-18s %8s %8s %8s %9s %9s %9s %7s  %s\n' "$n" \
    "$(awk -v u="$u" -v s="$s" -v e="$e" 'BEGIN { printf "%.1f", 100 * (u + s) / e }')" \
    "$cpu" "$xcpu" "$e" "$(awk -v m="$m" 'BEGIN { printf "%.1f", m / 1024 }')" \
    "$(awk -v m="$rss" 'BEGIN { if (m == "-") print "-"; else printf "%.1f", m / 1024 }')" \
    "$thr" "$gl mapped$(sed -n 's/.*renderer=\([^ ]*\) window_format=SDL_PIXELFORMAT_\([^ ]*\).*fps=\([0-9.]*\) first_present_ms=\([0-9]*\).*/; \1 on \2, \3 fps, first present \4 ms/p' "$work/$n.out")$(pacing "$n")"
  # Columns: name, cpu life, cpu steady, peak MB, steady MB, X cpu steady, both together.
  awk -v n="$1" -v u="$u" -v s="$s" -v e="$e" -v c="$cpu" -v m="$m" -v r="$rss" -v x="$xcpu" \
    'BEGIN { printf "%s %.2f %s %.2f %s %s %s\n", n, 100 * (u + s) / e, c, m / 1024,
             (r == "-") ? "-" : sprintf("%.2f", r / 1024), x,
             (x == "-" || c == "-") ? "-" : sprintf("%.2f", c + x) }' >>"$work/rows"
}

echo
echo "Xvfb 1024x768x24 with openbox; ${seconds} s of picture per program; steady part ${steady_for} s from ${steady_from} s in; $(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg)"
printf '%-18s %8s %8s %8s %9s %9s %9s %7s  %s\n' "program.run" "cpu%life" "cpu%stdy" "X%stdy" "elapsed_s" "peak_MB" "stdy_MB" "threads" "notes"
: >"$work/rows"
for c in "${cases[@]}"; do
  for r in $(seq "$runs"); do row "$c.$r"; done
done

# Medians over the runs (and the range), then the game's figures over each bare variant's.
echo
echo "median [min-max] over $runs runs"
printf '%-16s %-20s %-20s %-20s %-20s %-20s\n' case "cpu% life" "cpu% steady" "peak MB" "steady MB" "cpu% steady + X"
stats() {  # case column: "median min max" of the runs that have a figure
  awk -v c="$1" -v k="$2" '{ split($1, p, "."); if (p[1] == c && $k != "-") print $k }' \
    "$work/rows" | sort -g |
    awk '{ v[NR] = $1 } END { if (NR == 0) { print "- - -"; exit }
           m = (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
           printf "%.1f %.1f %.1f\n", m, v[1], v[NR] }'
}
for c in "${cases[@]}"; do
  line=$(printf '%-16s' "$c")
  for k in 2 3 4 5 7; do
    read -r m lo hi <<<"$(stats "$c" "$k")"
    line+=$(printf ' %-20s' "$m [$lo-$hi]")
  done
  echo "$line"
done
echo
echo "game / bare (medians); goals against bare-sw-fb0: CPU <= 1.1x, peak memory <= 1.2x"
echo "(the floor: the least a paced loop presenting a 640x480 texture costs, SDL's software"
echo " renderer sending its surface straight to X; the game draws into its window surface itself)"
printf '%-16s %10s %10s %10s %10s %10s\n' "against" "cpu life" "cpu steady" "peak mem" "steady mem" "cpu+X stdy"
for c in "${cases[@]}"; do
  [ "$c" = game ] && continue
  line=$(printf '%-16s' "$c")
  for k in 2 3 4 5 7; do
    read -r g _ _ <<<"$(stats game "$k")"
    read -r b _ _ <<<"$(stats "$c" "$k")"
    line+=$(awk -v g="$g" -v b="$b" 'BEGIN { if (g == "-" || b == "-" || b == 0) printf " %10s", "-";
                                             else printf " %9.2fx", g / b }')
  done
  echo "$line"
done
[ -n "$keep" ] && echo && echo "memory maps in $keep"
exit 0

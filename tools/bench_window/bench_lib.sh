# shellcheck shell=bash
# Pieces both window benchmarks (and the full-screen end-to-end test) use: per-process
# CPU, memory and OpenGL from /proc, and finding and focusing the game's windows.
# Sourced, not run; the caller sets RUN_PID to the program whose windows it waits for.

# cpu_ns PID: the CPU time of all the process's threads so far, in nanoseconds. The
# scheduler's own count (schedstat), not /proc/PID/stat's ticks: at a few per cent of a
# core, 100 ticks a second over a 5 s sample are too coarse to tell 1.0x from 1.1x.
cpu_ns() { cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{ s += $1 } END { if (NR) print s }'; }
# core_share NS0 NS1 T0 T1: CPU nanoseconds over wall seconds as per cent of one core.
core_share() {
  awk -v a="$1" -v b="$2" -v t0="$3" -v t1="$4" \
    'BEGIN { if (a == "" || b == "") print "-"; else printf "%.2f", 100 * (b - a) / 1e9 / (t1 - t0) }'
}
# The OpenGL libraries (libGL, a Mesa driver or LLVM) mapped into process PID, whatever
# renderer is drawing: their file names, one line; nothing when there are none.
gl_libraries() {
  awk '$NF ~ /\/libGL(X_mesa)?\.so|_dri\.so|libLLVM/ { n = split($NF, p, "/"); print p[n] }' \
    "/proc/$1/maps" 2>/dev/null | sort -u | tr '\n' ' ' | sed 's/ $//'
}
# Whether any of them is: GL or no-GL.
gl_mapped() { [ -n "$(gl_libraries "$1")" ] && echo GL || echo no-GL; }
status_kb() { awk -v k="$2:" '$1 == k { print $2 }' "/proc/$1/status" 2>/dev/null; }

# A visible window of this title and size: its id, or nothing within 30 s (or once RUN_PID
# has ended). From the test display library (tests/support/displays.sh), which the caller
# sources.
find_window() { displays_wait_window "$1" "${2}x${3}" 30 "$RUN_PID" && echo "$FOUND_WINDOW"; }

focus() {
  timeout 5 xdotool windowactivate --sync "$1" >/dev/null 2>&1 || true
  for _ in $(seq 50); do
    [ "$(xdotool getwindowfocus 2>/dev/null)" = "$1" ] && return 0
    sleep 0.1
  done
}

#!/usr/bin/env bash
# measure_mix.sh [BUILD_DIR]: how loud the game's sounds are, alone and mixed. A tool to run
# by hand, not a test.
#
# Each sound the generator wrote (BUILD_DIR/assets/generated/*.wav, 8-bit): its peak and RMS
# in dBFS. Then the game itself, its mix captured by SDL's disk audio driver (signed 16-bit
# stereo at 44100 Hz, as the game opens the device) over a scripted game under a private
# Xvfb: sound on, a window; Space held throughout while the cannon sweeps left 3 s, right
# 6 s and left 3 s; then Escape. Of the capture: the peak, the RMS and the share of samples
# on the rails (the mixer's sum clamped to -32768 or 32767), over the whole game and over
# its first second, when only the march and the first shots play.
# The random draws differ from run to run, so the events do too; the run is long enough to
# hold shots, hits and marching at every speed of the first stages.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../../build}" && pwd)
. "$here/../../tests/e2e/e2e_lib.sh"
displays_need_tools sox

# The capture's format, from platform/sdl/sdl_audio.cpp.
RATE=44100
CHANNELS=2

# level FILE SOX_FORMAT...: "peak_dB rms_dB" of a file, as sox measures it.
level() {
  sox "$@" -n stats 2>&1 | awk '/^Pk lev dB/ { pk = $4 } /^RMS lev dB/ { rms = $4 }
    END { printf "%7s %7s", pk, rms }'
}
# rails FILE [SECONDS]: the share of 16-bit samples at -32768 or 32767, over the first
# SECONDS (all when not given).
rails() {
  local limit=""
  [ -n "${2:-}" ] && limit=$(($2 * RATE * CHANNELS * 2))
  { if [ -n "$limit" ]; then head -c "$limit" "$1"; else cat "$1"; fi; } |
    od -An -v -t d2 -w2 | awk '{ n++; if ($1 >= 32767 || $1 <= -32768) c++ }
      END { printf "%6.2f%% of %d", n ? 100 * c / n : 0, n }'
}

echo "sound                  peak_dB  rms_dB"
for wav in "$build"/assets/generated/sound*.wav; do
  printf '%-22s %s\n' "$(basename "$wav" .wav)" "$(level "$wav")"
done

e2e_in_xvfb
displays_start_wm
e2e_game_dir "$build/quendrix" 0 1 1 0
capture=$E2E_DIR/mix.raw
(cd "$E2E_DIR" && SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$capture" exec ./quendrix) \
  2>"$E2E_DIR/stderr.log" &
GAME_PID=$!
E2E_PIDS+=("$GAME_PID")
e2e_answer_options
e2e_wait_window Quendrix 640 480 "$E2E_START_SECONDS"
e2e_focus "$WINDOW_ID"
xdotool keydown space
for step in "Left 3" "Right 6" "Left 3"; do
  set -- $step
  xdotool keydown "$1"
  sleep "$2"
  xdotool keyup "$1"
done
xdotool keyup space
e2e_escape_ends_game 10
raw=(-t raw -r "$RATE" -e signed -b 16 -c "$CHANNELS")
seconds=$(awk -v b="$(stat -c %s "$capture")" -v r="$RATE" -v c="$CHANNELS" \
  'BEGIN { printf "%.1f", b / (r * c * 2) }')
echo
echo "mix ($seconds s)              peak_dB  rms_dB  on the rails"
printf '%-27s %s  %s\n' "whole game" "$(level "${raw[@]}" "$capture")" "$(rails "$capture")"
head -c $((RATE * CHANNELS * 2)) "$capture" >"$E2E_DIR/first.raw"
printf '%-27s %s  %s\n' "first second" "$(level "${raw[@]}" "$E2E_DIR/first.raw")" \
  "$(rails "$capture" 1)"

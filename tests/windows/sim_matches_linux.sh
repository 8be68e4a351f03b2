#!/usr/bin/env bash
# sim_matches_linux.sh LINUX_SIM WINDOWS_SIM SCENARIO...: replays every scenario through
# the Linux quendrix-sim and through quendrix-sim.exe under Wine; standard output, standard
# error, the exit code and the PNG shots must be the same, byte for byte.
#
# Each `expect` line becomes a `dump`, so that the whole state is compared wherever the
# scenario looks at it, and a shot of the last frame is added. The scenario comes on
# standard input, so that both name it alike in their messages.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/wine_lib.sh"
[ $# -ge 3 ] || { echo "usage: $0 LINUX_SIM WINDOWS_SIM SCENARIO..."; exit 2; }
linux_sim=$(readlink -f "$1")
windows_sim=$(readlink -f "$2")
shift 2
unset DISPLAY
wine_prefix

E2E_DIR=$(mktemp -d)
failed=0
for scn in "$@"; do
  name=$(basename "$scn" .scn)
  work="$E2E_DIR/$name"
  mkdir -p "$work/linux/docs" "$work/windows/docs"
  # The Windows side runs as the player (wine_lib.sh), and writes its shots there.
  wine_player_owns "$work/windows"
  { sed 's/^[[:space:]]*expect\b.*/dump/' "$scn"; echo "shot last_frame.png"; } >"$work/replay.scn"
  (cd "$work/linux" && "$linux_sim" <"$work/replay.scn" >stdout 2>stderr; echo $? >rc)
  (cd "$work/windows" && wine "$windows_sim" <"$work/replay.scn" >stdout 2>stderr; echo $? >rc)
  mismatch=""
  for f in stdout stderr rc $(cd "$work/linux" && find . -name '*.png' | sort); do
    cmp -s "$work/linux/$f" "$work/windows/$f" || mismatch="$mismatch $f"
  done
  # Both sides must have made the same shots, and at least the last one.
  [ "$(cd "$work/linux" && find . -name '*.png' | sort)" = \
    "$(cd "$work/windows" && find . -name '*.png' | sort)" ] || mismatch="$mismatch (shot list)"
  [ -s "$work/linux/last_frame.png" ] || mismatch="$mismatch (no last frame)"
  if [ -n "$mismatch" ]; then
    echo "FAIL: $name differs in:$mismatch"
    for f in stdout stderr rc; do
      cmp "$work/linux/$f" "$work/windows/$f" 2>&1 | head -n 3
    done
    failed=1
  else
    echo "same: $name ($(wc -c <"$work/linux/stdout") bytes of output, rc $(cat "$work/linux/rc"))"
  fi
done
exit "$failed"

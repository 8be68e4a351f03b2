#!/usr/bin/env bash
# tools/fuzz/run_fuzzers.sh SECONDS [TARGET...]
# Builds the libFuzzer targets with clang in build-fuzz (QX_FUZZ_BUILD_DIR to change it),
# replays the saved regression inputs, then fuzzes each target for SECONDS seconds, the
# three side by side. Exits nonzero when any run finds a crash, leak, timeout or sanitizer
# report; the input that did it is left under build-fuzz/fuzz/artifacts/TARGET/.
# The working corpora live in build-fuzz/fuzz/corpus/TARGET and grow from run to run;
# the repository is never written to.
set -eu

if [ $# -lt 1 ] || ! [ "$1" -gt 0 ] 2>/dev/null; then
  echo "usage: $0 SECONDS [fuzz-settings|fuzz-sprite|fuzz-sound ...]" >&2
  exit 2
fi
seconds=$1
shift
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(fuzz-settings fuzz-sprite fuzz-sound)

here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
build=${QX_FUZZ_BUILD_DIR:-$root/build-fuzz}
work=$build/fuzz
jobs=${QX_FUZZ_BUILD_JOBS:-4}
mkdir -p "$work"

CC=clang CXX=clang++ cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DQX_BUILD_FUZZERS=ON -DQX_BUILD_TESTS=OFF >"$work/configure.log" 2>&1 || {
  cat "$work/configure.log" >&2
  exit 1
}
if ! grep -q '^CMAKE_CXX_COMPILER:.*clang' "$build/CMakeCache.txt"; then
  echo "$build was configured with another compiler; remove it or set QX_FUZZ_BUILD_DIR" >&2
  exit 1
fi
# Only the fuzzers and their seed writers: the rest of the tree need not build with clang.
cmake --build "$build" -j"$jobs" --target "${targets[@]}" fuzz-builder-seeds

# Seeds: hand-written settings files, builder-made images and sounds, and the game's own
# 21 files when the asset block builds here.
seeds=$work/seeds
rm -rf "$seeds"
mkdir -p "$seeds/fuzz-settings" "$seeds/fuzz-sprite" "$seeds/fuzz-sound"
cp "$here"/corpus/settings/* "$seeds/fuzz-settings/"
"$build/tools/fuzz/fuzz-builder-seeds" "$seeds/fuzz-sprite" "$seeds/fuzz-sound"
if cmake --build "$build" -j"$jobs" --target fuzz-asset-seeds >"$work/assets.log" 2>&1; then
  "$build/tools/fuzz/fuzz-asset-seeds" "$seeds/fuzz-sprite" "$seeds/fuzz-sound"
else
  echo "note: the asset block did not build with clang; fuzzing without the game's files" >&2
fi

dict_of() {
  case $1 in
    fuzz-settings) echo "$here/settings.dict" ;;
    *) echo "$here/media.dict" ;;
  esac
}

failed=0
# Saved regression inputs first: each must run clean.
for t in "${targets[@]}"; do
  saved=$root/tests/fuzz_regressions/$t
  if compgen -G "$saved/*" >/dev/null; then
    if ! "$build/tools/fuzz/$t" "$saved"/* >"$work/$t.regressions.log" 2>&1; then
      echo "FAIL: $t on a saved regression input (see $work/$t.regressions.log)" >&2
      tail -40 "$work/$t.regressions.log" >&2
      failed=1
    fi
  fi
done

pids=()
for t in "${targets[@]}"; do
  corpus=$work/corpus/$t
  artifacts=$work/artifacts/$t
  mkdir -p "$corpus" "$artifacts"
  (
    cd "$artifacts"
    exec "$build/tools/fuzz/$t" "$corpus" "$seeds/$t" -dict="$(dict_of "$t")" \
      -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
      -artifact_prefix="$artifacts/" >"$work/$t.log" 2>&1
  ) &
  pids+=($!)
done

for i in "${!targets[@]}"; do
  t=${targets[$i]}
  if wait "${pids[$i]}"; then
    runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$work/$t.log" | grep -o '[0-9]*$')
    rate=$(grep -o 'stat::average_exec_per_sec: *[0-9]*' "$work/$t.log" | grep -o '[0-9]*$')
    echo "$t: ${runs:-?} runs, ${rate:-?} a second, nothing found"
  else
    echo "FAIL: $t found a problem (log $work/$t.log, inputs in $work/artifacts/$t/)" >&2
    grep -E -A25 '^==[0-9]+==ERROR|runtime error|deadly signal|ALARM|out-of-memory' \
      "$work/$t.log" | head -60 >&2 || tail -40 "$work/$t.log" >&2
    failed=1
  fi
done
exit $failed

#!/usr/bin/env bash
# Builds everything and runs every test: the normal build, then the same suite built with
# AddressSanitizer and UndefinedBehaviorSanitizer, then the core alone with SDL hidden,
# then the fuzzers for a short run each, then the browser build in headless Chromium,
# then the Windows build under Wine. JOBS sets the parallel jobs (default: every core).
set -eu
cd "$(dirname "$0")/.."
scripts/deps.sh test
jobs=${JOBS:-$(nproc)}
export JOBS=$jobs

# Tests on by name: scripts/run.sh turns them off in the same build folder, and the cache
# would keep that. A folder with no tests is an error, not a pass.
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQX_BUILD_TESTS=ON
cmake --build build -j"$jobs"
ctest --test-dir build --no-tests=error --output-on-failure -j"$jobs" --timeout 900

cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DQX_SANITIZE=ON -DQX_BUILD_TESTS=ON
cmake --build build-asan -j"$jobs"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir build-asan --no-tests=error --output-on-failure -j"$jobs" --timeout 1800 -LE 'e2e|bench|install'

scripts/test_headless.sh

tools/fuzz/run_fuzzers.sh 30

# The browser build and its tests in headless Chromium.
scripts/web.sh

# The Windows build, cross-compiled, and its tests under Wine.
scripts/windows.sh
echo "All tests passed."

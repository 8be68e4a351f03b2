#!/usr/bin/env bash
# Builds the game and starts it.
set -eu
cd "$(dirname "$0")/.."
scripts/deps.sh run
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQX_BUILD_TESTS=OFF >/dev/null
cmake --build build --target quendrix -j"$(nproc)"
exec build/quendrix

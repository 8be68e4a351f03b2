#!/usr/bin/env bash
# Fails when a file outside platform/sdl_* includes an SDL header.
set -eu
cd "$1"
bad=$(grep -rlE '#\s*include\s*[<"]SDL' game startup assets platform tools 2>/dev/null \
  | grep -vE '^platform/sdl_[^/]*$' | grep -vE '^tools/[^/]+/sdl_[^/]*$' || true)
if [ -n "$bad" ]; then
  echo "SDL included outside platform/sdl_*:"
  echo "$bad"
  exit 1
fi
echo "SDL stays in platform/sdl_*"

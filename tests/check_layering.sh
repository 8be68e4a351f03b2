#!/usr/bin/env bash
# What the include roots of the build cannot hold by themselves: SDL is included only by
# the SDL driver (platform/sdl/) and the bare SDL loop of the window benchmark (and their
# tests, and the virtual pad the end-to-end tests load into the game); FreeType and
# HarfBuzz only by the asset generator, which bakes the glyphs at build time; X11 only by
# the driver's X11 files; Emscripten only by the browser pieces (platform/web/); system
# calls only by platform/os/, and the Windows window API by the SDL driver's Windows
# window piece; and no include climbs
# out of its folder with "..", which would step round the include roots.
set -eu
cd "$1"
status=0
sources=$(git ls-files -- '*.cpp' '*.h' 2>/dev/null ||
  find app assets game platform startup tests tools -name '*.cpp' -o -name '*.h')
bad=$(grep -lE '#\s*include\s*[<"]SDL' $sources \
  | grep -vE '^(platform/sdl/|tools/bench_window/sdl_|tests/(platform|e2e)/sdl_)' || true)
if [ -n "$bad" ]; then
  echo "SDL included outside platform/sdl/:"
  echo "$bad"
  status=1
fi
bad=$(grep -lE '#\s*include\s*([<"](ft2build|hb|hb-ft)\.h|FT_FREETYPE_H)' $sources \
  | grep -vE '^assets/generator/' || true)
if [ -n "$bad" ]; then
  echo "FreeType or HarfBuzz included outside the asset generator:"
  echo "$bad"
  status=1
fi
bad=$(grep -lE '#\s*include\s*[<"]X11/' $sources | grep -vE '^platform/sdl/sdl_x11_[^/]*$' || true)
if [ -n "$bad" ]; then
  echo "X11 included outside platform/sdl/sdl_x11_*:"
  echo "$bad"
  status=1
fi
bad=$(grep -lE '#\s*include\s*[<"]emscripten' $sources | grep -vE '^platform/web/' || true)
if [ -n "$bad" ]; then
  echo "Emscripten included outside platform/web/:"
  echo "$bad"
  status=1
fi
bad=$(grep -nE '#\s*include\s*"[^"]*\.\./' $sources || true)
if [ -n "$bad" ]; then
  echo "includes that climb out with '..':"
  echo "$bad"
  status=1
fi
bad=$(grep -lE '#\s*include\s*<(unistd|fcntl|windows)\.h>|#\s*include\s*<sys/' $sources \
  | grep -vE '^platform/os/(posix|windows)/|^platform/sdl/sdl_win32_window\.cpp$' \
  | grep -vE '^(tests|tools)/' || true)
if [ -n "$bad" ]; then
  echo "system calls outside platform/os/:"
  echo "$bad"
  status=1
fi
[ $status -eq 0 ] && echo "layers hold: SDL, X11, Emscripten, the font tools and system calls stay in their folders"
exit $status

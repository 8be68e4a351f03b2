#include "platform/sdl/sdl_x11_gpu.h"

#include <SDL2/SDL_syswm.h>
#include <X11/Xlib.h>

#include <initializer_list>

// A server rendering with a GPU offers DRI3 (Mesa's drivers, through glamor) or NVIDIA's
// own GLX; one without either (the dummy driver, Xvfb, a remote display) leaves OpenGL to
// a software rasteriser in the program. DRI2 says nothing: the server loads it always.
bool X11ServerRendersWithGpu(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11)
    return false;
  int opcode = 0;
  int event = 0;
  int error = 0;
  for (const char* extension : {"DRI3", "NV-GLX"}) {
    if (XQueryExtension(info.info.x11.display, extension, &opcode, &event, &error)) return true;
  }
  return false;
}

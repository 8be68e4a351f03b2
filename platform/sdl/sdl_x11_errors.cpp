#include "platform/sdl/sdl_x11_errors.h"

#include <SDL2/SDL.h>
#include <X11/Xlib.h>
#include <X11/Xproto.h>

#include <cstring>

namespace {
XErrorHandler previousHandler = nullptr;

// SDL_WaitEvent wakes itself by sending a client message to the window it waits on,
// through a second X connection of its own. Nothing orders that connection against the
// main one, so the server may see the options window destroyed first and answer the send
// with BadWindow. Nobody reads that error until SDL_Quit closes the connection, where
// Xlib's default handler would end the program with exit code 1. A send to a window that
// is gone means nothing to us; every other error goes on to the handler before ours.
int FilterStrayWakeup(Display* display, XErrorEvent* error) {
  if (error->error_code == BadWindow && error->request_code == X_SendEvent) return 0;
  return previousHandler != nullptr ? previousHandler(display, error) : 0;
}
}  // namespace

void IgnoreStrayWakeupErrors() {
  const char* driver = SDL_GetCurrentVideoDriver();
  if (driver == nullptr || std::strcmp(driver, "x11") != 0) return;
  static bool installed = false;
  if (installed) return;
  installed = true;
  previousHandler = XSetErrorHandler(FilterStrayWakeup);
}

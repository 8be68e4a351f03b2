// The error message box in a window of its own over SDL, waited on until dismissed.
#include "platform/sdl/sdl_message_box.h"

#include <SDL2/SDL.h>

#include <cstring>

#include "platform/kit/dialog_picture.h"
#include "platform/kit/message_box.h"
#include "platform/sdl/sdl_dialog_window.h"
#include "platform/sdl/sdl_os_event.h"
#include "platform/sdl/sdl_x11_window.h"

namespace {
// The window an event belongs to; 0 for events of the whole program (a quit request).
Uint32 EventWindow(const SDL_Event& e) {
  switch (e.type) {
    case SDL_WINDOWEVENT: return e.window.windowID;
    case SDL_KEYDOWN:
    case SDL_KEYUP: return e.key.windowID;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: return e.button.windowID;
    case SDL_MOUSEMOTION: return e.motion.windowID;
    default: return 0;
  }
}

struct BoxWindow {
  SDL_Window* window = nullptr;
  ~BoxWindow() {
    if (window != nullptr) SDL_DestroyWindow(window);
  }
};
}  // namespace

bool ShowClassicMessageBox(const std::string& title, const std::string& text) {
  const char* driver = SDL_GetCurrentVideoDriver();
  if (driver == nullptr || std::strcmp(driver, "x11") != 0) return false;
  int textWidth = 0, textHeight = 0;
  MeasureDialogText(text, textWidth, textHeight);
  if (textHeight == 0) return false;  // no font: SDL's box can still say it
  MessageBoxDialog box(text, textWidth, textHeight);

  BoxWindow w;
  w.window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                              box.Width(), box.Height(), SDL_WINDOW_HIDDEN);
  if (w.window == nullptr) return false;
  int x = 0, y = 0;
  SDL_GetWindowPosition(w.window, &x, &y);
  SetDialogFrame(w.window, x, y);  // centred as SDL placed it
  // Without a surface to paint into, SDL's own box says it.
  if (!HasDialogSurface(w.window)) return false;
  // The box is answered with keys and the mouse, whatever play had switched off.
  for (Uint32 type : {SDL_KEYDOWN, SDL_KEYUP, SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP,
                      SDL_MOUSEMOTION}) {
    SDL_EventState(type, SDL_ENABLE);
  }
  SDL_ShowWindow(w.window);
  SDL_RaiseWindow(w.window);
  const Uint32 id = SDL_GetWindowID(w.window);
  for (;;) {
    ShowDialogPicture(w.window, PaintMessageBox(box));
    SDL_Event e;
    if (!WaitX11Event(w.window, e) && SDL_WaitEvent(&e) == 0) return true;
    const Uint32 from = EventWindow(e);
    // Other windows of the program wait until the box is gone.
    if (from != 0 && from != id) continue;
    if (box.HandleEvent(TranslateSdlEvent(e))) return true;
  }
}

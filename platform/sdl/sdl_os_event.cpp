// SDL's events turned into the program's own window, key and mouse events.
#include "platform/sdl/sdl_os_event.h"

#include "platform/sdl/sdl_keymap.h"

namespace {
OsEvent WindowEvent(const SDL_WindowEvent& w) {
  switch (w.event) {
    case SDL_WINDOWEVENT_CLOSE:
      return OsEvent{OsEvent::Type::CloseRequest};
    case SDL_WINDOWEVENT_EXPOSED:
    case SDL_WINDOWEVENT_SHOWN:
    case SDL_WINDOWEVENT_RESTORED:
      // Shown and restored windows count as exposed too, since either may need its contents drawn
      // again.
      return OsEvent{OsEvent::Type::Exposed};
    case SDL_WINDOWEVENT_FOCUS_GAINED:
      return OsEvent{OsEvent::Type::FocusGained};
    case SDL_WINDOWEVENT_FOCUS_LOST:
      return OsEvent{OsEvent::Type::FocusLost};
    default:
      // Size changes end up here as well, so the result never tells of a resize.
      return OsEvent{OsEvent::Type::Other};
  }
}

OsEvent Mouse(OsEvent::Type type, int x, int y) {
  OsEvent e{type};
  e.x = x;
  e.y = y;
  return e;
}
}  // namespace

OsEvent TranslateSdlEvent(const SDL_Event& e) {
  switch (e.type) {
    case SDL_QUIT:
      // By default SDL also sends SDL_QUIT when its last window is asked to close, so one click
      // can yield two CloseRequests.
      return OsEvent{OsEvent::Type::CloseRequest};
    case SDL_WINDOWEVENT:
      return WindowEvent(e.window);
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      // The repeat flag is not looked at: a held key gives further KeyDowns.
      OsEvent k{e.type == SDL_KEYDOWN ? OsEvent::Type::KeyDown : OsEvent::Type::KeyUp};
      // The scancode names the key's position, whatever the keyboard layout.
      k.key = DirectInputCode(e.key.keysym.scancode);
      // KMOD_SHIFT holds both Shift bits, so either key sets the flag.
      k.shift = (e.key.keysym.mod & KMOD_SHIFT) != 0;
      return k;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      if (e.button.button != SDL_BUTTON_LEFT) return OsEvent{OsEvent::Type::Other};
      return Mouse(e.type == SDL_MOUSEBUTTONDOWN ? OsEvent::Type::MouseDown : OsEvent::Type::MouseUp,
                   e.button.x, e.button.y);
    case SDL_MOUSEMOTION:
      return Mouse(OsEvent::Type::MouseMove, e.motion.x, e.motion.y);
    default:
      return OsEvent{OsEvent::Type::Other};
  }
}

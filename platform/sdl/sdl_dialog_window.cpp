// Straight into the window's surface: a dialog repaints only on its events, and a
// renderer of its own would cost more to start than the whole picture does to copy.
#include "platform/sdl/sdl_dialog_window.h"

#include <SDL2/SDL.h>

#include <algorithm>

#include "platform/kit/dialog_picture.h"

bool HasDialogSurface(SDL_Window* window) { return SDL_GetWindowSurface(window) != nullptr; }

bool ShowDialogPicture(SDL_Window* window, const DialogPicture& picture) {
  SDL_Surface* s = SDL_GetWindowSurface(window);
  if (s == nullptr || s->format == nullptr || picture.rgba.empty()) return false;
  if (SDL_MUSTLOCK(s) && SDL_LockSurface(s) != 0) return false;
  const int w = std::min(picture.width, s->w);
  const int h = std::min(picture.height, s->h);
  const int converted = SDL_ConvertPixels(w, h, SDL_PIXELFORMAT_RGBA32, picture.rgba.data(),
                                          picture.width * 4, s->format->format, s->pixels, s->pitch);
  if (SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);
  return converted == 0 && SDL_UpdateWindowSurface(window) == 0;
}

// Straight into the window's surface: a dialog repaints only on its events, and a
// renderer of its own would cost more to start than the whole picture does to copy.
#include "platform/sdl/sdl_dialog_window.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/kit/dialog_picture.h"
#include "platform/kit/scaled_picture.h"

namespace {
// A window larger than its picture (a scaled desktop) gets the picture laid out in it as
// the game's is, crisp where the scale is whole.
bool ShowScaled(SDL_Surface* s, const DialogPicture& picture) {
  constexpr int kSourceBits = 32;
  std::vector<std::uint32_t> xrgb(static_cast<std::size_t>(picture.width) * picture.height);
  const int pitch = picture.width * 4;
  if (SDL_ConvertPixels(picture.width, picture.height, SDL_PIXELFORMAT_RGBA32,
                        picture.rgba.data(), pitch, SDL_PIXELFORMAT_RGB888, xrgb.data(),
                        pitch) != 0)
    return false;
  const SDL_PixelFormat& f = *s->format;
  PictureScaler scaler;
  if (!scaler.Configure(picture.width, picture.height, kSourceBits,
                        PixelLayout{f.BytesPerPixel, f.Rmask, f.Gmask, f.Bmask},
                        LayoutPicture(picture.width, picture.height, s->w, s->h)))
    return false;
  SDL_FillRect(s, nullptr, SDL_MapRGB(s->format, 0, 0, 0));
  if (SDL_MUSTLOCK(s) && SDL_LockSurface(s) != 0) return false;
  scaler.Draw(reinterpret_cast<const std::uint8_t*>(xrgb.data()), pitch,
              static_cast<std::uint8_t*>(s->pixels), s->pitch);
  if (SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);
  return true;
}
}  // namespace

bool ShowDialogPictureThroughRenderer(SDL_Window* window, const DialogPicture& picture) {
  if (picture.rgba.empty()) return false;
  SDL_Renderer* r = SDL_GetRenderer(window);
  if (r == nullptr) r = SDL_CreateRenderer(window, -1, 0);
  int outW = 0;
  int outH = 0;
  if (r == nullptr || SDL_GetRendererOutputSize(r, &outW, &outH) != 0) return false;
  // Made anew for each picture: a dialog repaints only on its events.
  SDL_Texture* t = SDL_CreateTexture(r, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC,
                                     picture.width, picture.height);
  if (t == nullptr) return false;
  const PictureLayout l = LayoutPicture(picture.width, picture.height, outW, outH);
  SDL_SetTextureScaleMode(t, l.smooth ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
  SDL_UpdateTexture(t, nullptr, picture.rgba.data(), picture.width * 4);
  SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
  SDL_RenderClear(r);
  const SDL_Rect place{l.x, l.y, l.width, l.height};
  SDL_RenderCopy(r, t, nullptr, &place);
  SDL_RenderPresent(r);
  SDL_DestroyTexture(t);
  return true;
}

bool HasDialogSurface(SDL_Window* window) { return SDL_GetWindowSurface(window) != nullptr; }

bool ShowDialogPicture(SDL_Window* window, const DialogPicture& picture) {
  SDL_Surface* s = SDL_GetWindowSurface(window);
  if (s == nullptr || s->format == nullptr || picture.rgba.empty()) return false;
  if (s->w > picture.width || s->h > picture.height)
    return ShowScaled(s, picture) && SDL_UpdateWindowSurface(window) == 0;
  if (SDL_MUSTLOCK(s) && SDL_LockSurface(s) != 0) return false;
  const int w = std::min(picture.width, s->w);
  const int h = std::min(picture.height, s->h);
  const int converted = SDL_ConvertPixels(w, h, SDL_PIXELFORMAT_RGBA32, picture.rgba.data(),
                                          picture.width * 4, s->format->format, s->pixels, s->pitch);
  if (SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);
  return converted == 0 && SDL_UpdateWindowSurface(window) == 0;
}

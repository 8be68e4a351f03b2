// The scaled picture drawn straight into the window's surface, in the surface's own pixel
// format.
#include "platform/sdl/sdl_window_surface.h"

#include <cstring>

#include "platform/back_buffer.h"
#include "platform/sdl/sdl_x11_window.h"

bool SdlWindowSurface::Open(SDL_Window* window, int pictureW, int pictureH, int pictureBits) {
  Close();
  window_ = window;
  pictureW_ = pictureW;
  pictureH_ = pictureH;
  if (!Prepare(pictureBits)) {
    Close();
    return false;
  }
  // Black until the first frame.
  SDL_UpdateWindowSurface(window_);
  return true;
}

void SdlWindowSurface::Close() {
  // The surface belongs to the window.
  window_ = nullptr;
  surface_ = nullptr;
  surfaceW_ = surfaceH_ = 0;
  sourceBits_ = 0;
  wholeWindow_ = true;
  stale_ = false;
}

bool SdlWindowSurface::Prepare(int sourceBits) {
  SDL_Surface* s = SDL_GetWindowSurface(window_);
  if (s == nullptr || s->format == nullptr) return false;
  const SDL_PixelFormat& f = *s->format;
  const PixelLayout target{f.BytesPerPixel, f.Rmask, f.Gmask, f.Bmask};
  const PictureLayout layout = LayoutPicture(pictureW_, pictureH_, s->w, s->h);
  if (!scaler_.Configure(pictureW_, pictureH_, sourceBits, target, layout)) return false;
  surface_ = s;
  surfaceW_ = s->w;
  surfaceH_ = s->h;
  sourceBits_ = sourceBits;
  stale_ = false;
  // The new surface holds nothing of the picture yet.
  changes_.Invalidate();
  SDL_FillRect(s, nullptr, SDL_MapRGB(s->format, 0, 0, 0));
  wholeWindow_ = true;
  return true;
}

void SdlWindowSurface::Present(const BackBuffer& picture) {
  if (window_ == nullptr) return;
  const int sourceBits = picture.bytesPerPixel * 8;
  if (sourceBits != 16 && sourceBits != 32) return;
  if (picture.pixels().size() < static_cast<std::size_t>(picture.pitch) * pictureH_) return;
  // A resized window gets a new surface (SDL frees the old one): lay out again.
  SDL_Surface* s = SDL_GetWindowSurface(window_);
  if (s == nullptr) return;
  if (stale_ || s != surface_ || s->w != surfaceW_ || s->h != surfaceH_ ||
      sourceBits != sourceBits_) {
    if (!Prepare(sourceBits)) return;
    s = surface_;
  }
  // Only what changed since the last frame is scaled, converted and sent; nothing at all
  // when nothing did.
  const std::vector<PictureRect>& changed = changes_.Update(picture);
  if (changed.empty() && !wholeWindow_) return;
  if (SDL_MUSTLOCK(s) && SDL_LockSurface(s) != 0) {
    changes_.Invalidate();  // what changed is drawn with the next frame
    return;
  }
  sent_.clear();
  for (const PictureRect& c : changed) {
    const PictureRect r = scaler_.DrawChanged(picture.pixels().data(), picture.pitch,
                                              static_cast<std::uint8_t*>(s->pixels), s->pitch, c);
    if (r.width > 0 && r.height > 0) sent_.push_back({r.x, r.y, r.width, r.height});
  }
  if (SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);
  if (wholeWindow_) {
    SDL_UpdateWindowSurface(window_);
    wholeWindow_ = false;
    return;
  }
  if (!sent_.empty()) SDL_UpdateWindowSurfaceRects(window_, sent_.data(), static_cast<int>(sent_.size()));
}

// Scaling the picture is cheap on a GPU and dear on OpenGL's software rasteriser, which
// also costs some 70 MB just to load. Asking OpenGL which it is means loading it, so the
// renderer is taken only where a GPU is known to be there from a cheaper sign, an X
// server that renders with one, or where the player chose a renderer (SDL_RENDER_DRIVER).
// Everywhere else our own path draws into the window surface: it holds the frame rate on
// any machine, so a GPU missed costs only some CPU. Other video drivers are not asked:
// Windows sends a window surface through its own 2D path, and a driver without window
// surfaces of its own (Wayland, with SDL's texture framebuffer turned off) fails to open
// one, so the renderer takes over there.
bool PresentThroughRenderer(SDL_Window* window) {
  const char* chosen = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
  if (chosen != nullptr && *chosen != '\0') return true;
  return X11ServerRendersWithGpu(window);
}

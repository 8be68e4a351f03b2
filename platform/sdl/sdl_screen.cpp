#include "platform/sdl/sdl_screen.h"

#include <cstring>
#include <string>

#include "platform/back_buffer.h"
#include "platform/frame_pacer.h"

namespace {
// The frame rate that start-up caps every screen at: the retrace is waited for only
// where that keeps the loop at the cap.
constexpr int kCappedFrameRate = 75;
// How long a new full-screen window may take to be shown at its size with the focus.
constexpr Uint32 kSettleMs = 1000;
constexpr Uint32 kSettlePollMs = 5;

Uint32 TextureFormat(int depth) {
  return depth == 16 ? SDL_PIXELFORMAT_RGB565 : SDL_PIXELFORMAT_RGB888;
}

// A listed mode of exactly width x height at `hz`; with hz 0 the desktop's refresh is
// preferred, else the first listed (SDL lists the fastest first).
bool FindMode(int width, int height, int hz, SDL_DisplayMode& found) {
  SDL_DisplayMode desktop{};
  const int desktopHz = SDL_GetDesktopDisplayMode(0, &desktop) == 0 ? desktop.refresh_rate : 0;
  bool any = false;
  const int n = SDL_GetNumDisplayModes(0);
  for (int i = 0; i < n; ++i) {
    SDL_DisplayMode m{};
    if (SDL_GetDisplayMode(0, i, &m) != 0 || m.w != width || m.h != height) continue;
    if (hz != 0) {
      if (m.refresh_rate != hz) continue;
      found = m;
      return true;
    }
    if (!any || (m.refresh_rate == desktopHz && found.refresh_rate != desktopHz)) found = m;
    any = true;
  }
  return any;
}
}  // namespace

int DesktopBackBufferDepth() {
  SDL_DisplayMode desktop{};
  if (SDL_GetDesktopDisplayMode(0, &desktop) != 0) return 32;
  return SDL_BITSPERPIXEL(desktop.format) <= 16 ? 16 : 32;
}

bool SdlScreen::OpenInWindow(SDL_Window* window, int width, int height, int depth) {
  Close();
  if (window == nullptr) return false;
  window_ = window;
  ownsWindow_ = false;
  width_ = width;
  height_ = height;
  depth_ = depth;
  fullScreen_ = false;
  vsync_ = false;
  if (!MakeRenderer() || !MakeTexture(depth)) {
    Close();
    return false;
  }
  SDL_ShowCursor(SDL_ENABLE);
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  SDL_RenderPresent(renderer_);
  return true;
}

bool SdlScreen::OpenFull(int width, int height, int depth, int refreshHz, bool keepDesktopMode,
                         const std::string& title) {
  Close();
  width_ = width;
  height_ = height;
  depth_ = depth;
  fullScreen_ = true;
  SDL_DisplayMode mode{};
  const bool realMode = !keepDesktopMode && FindMode(width, height, refreshHz, mode);
  if (!realMode && !keepDesktopMode && refreshHz != 0 && FindMode(width, height, 0, mode)) {
    // The display has this size, only not at the rate asked for: the attempt fails, so
    // that the next one, at the default rate, takes the real mode rather than scaling.
    Close();
    return false;
  }
  int modeHz = mode.refresh_rate;
  int windowW = width;
  int windowH = height;
  if (realMode) {
    window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               width, height, SDL_WINDOW_HIDDEN);
    if (window_ != nullptr && (SDL_SetWindowDisplayMode(window_, &mode) != 0 ||
                               SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN) != 0)) {
      SDL_DestroyWindow(window_);
      window_ = nullptr;
    }
    if (window_ != nullptr) SDL_ShowWindow(window_);
  } else {
    // No such mode (most displays today): the desktop's own mode, the screen scaled
    // into it with its aspect kept and black bars.
    SDL_DisplayMode desktop{};
    modeHz = SDL_GetDesktopDisplayMode(0, &desktop) == 0 ? desktop.refresh_rate : 0;
    windowW = desktop.w;
    windowH = desktop.h;
    window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                               width, height, SDL_WINDOW_FULLSCREEN_DESKTOP);
  }
  ownsWindow_ = window_ != nullptr;
  if (window_ == nullptr) {
    Close();
    return false;
  }
  // What the window manager does to show the new window would otherwise fall into the
  // first frames of play; the surface is taken once the window has its final size.
  Settle(windowW, windowH);
  if (!PresentThroughRenderer(window_) && surface_.Open(window_, width, height, depth)) {
    // Nothing here waits for the retrace: the frame cap paces.
    vsync_ = false;
  } else {
    vsync_ = RetraceKeepsCap(modeHz, kCappedFrameRate);
    if (!MakeRenderer() || !MakeTexture(depth)) {
      Close();
      return false;
    }
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    SDL_RenderPresent(renderer_);
  }
  SDL_ShowCursor(SDL_DISABLE);
  SDL_RaiseWindow(window_);
  return true;
}

void SdlScreen::Settle(int width, int height) {
  const Uint32 until = SDL_GetTicks() + kSettleMs;
  while (!SDL_TICKS_PASSED(SDL_GetTicks(), until)) {
    SDL_PumpEvents();
    int w = 0;
    int h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    const Uint32 flags = SDL_GetWindowFlags(window_);
    if (w == width && h == height && (flags & SDL_WINDOW_INPUT_FOCUS) != 0 &&
        (flags & SDL_WINDOW_SHOWN) != 0)
      return;
    SDL_Delay(kSettlePollMs);
  }
}

void SdlScreen::Close() {
  DestroyTextures();
  if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
  renderer_ = nullptr;
  surface_.Close();
  if (ownsWindow_ && window_ != nullptr) SDL_DestroyWindow(window_);
  if (fullScreen_) SDL_ShowCursor(SDL_ENABLE);
  window_ = nullptr;
  ownsWindow_ = false;
  fullScreen_ = false;
  vsync_ = false;
}

bool SdlScreen::Active() const {
  if (window_ == nullptr) return false;
  if (!fullScreen_) return true;
  const Uint32 flags = SDL_GetWindowFlags(window_);
  return (flags & SDL_WINDOW_INPUT_FOCUS) != 0 &&
         (flags & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_HIDDEN)) == 0;
}

bool SdlScreen::MakeRenderer() {
  // Crisp pixels when full screen scales the picture; must be set before the texture.
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
  if (!fullScreen_) {
    // A one-to-one window gains nothing from a GPU: the software renderer copies the
    // frame straight to the window system, and OpenGL never gets loaded (on machines
    // without a GPU its software rasteriser alone costs some 70 MB).
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    return renderer_ != nullptr;
  }
  renderer_ = SDL_CreateRenderer(window_, -1, vsync_ ? SDL_RENDERER_PRESENTVSYNC : 0);
  if (renderer_ == nullptr && vsync_) {
    // No renderer here can wait for the retrace: the cap paces instead.
    vsync_ = false;
    renderer_ = SDL_CreateRenderer(window_, -1, 0);
  }
  return renderer_ != nullptr;
}

bool SdlScreen::MakeTexture(int depth) {
  DestroyTextures();
  texture_ = SDL_CreateTexture(renderer_, TextureFormat(depth), SDL_TEXTUREACCESS_STREAMING,
                               width_, height_);
  textureDepth_ = texture_ != nullptr ? depth : 0;
  return texture_ != nullptr;
}

void SdlScreen::DestroyTextures() {
  if (texture_ != nullptr) SDL_DestroyTexture(texture_);
  if (prescaled_ != nullptr) SDL_DestroyTexture(prescaled_);
  texture_ = nullptr;
  prescaled_ = nullptr;
  prescale_ = 0;
  textureDepth_ = 0;
}

void SdlScreen::RecreateTexture() {
  if (renderer_ != nullptr) MakeTexture(depth_);
}

void SdlScreen::RecreateRenderer() {
  if (window_ == nullptr || renderer_ == nullptr) return;
  DestroyTextures();
  SDL_DestroyRenderer(renderer_);
  renderer_ = nullptr;
  if (MakeRenderer()) MakeTexture(depth_);
}

void SdlScreen::CopyScaled() {
  int outW = 0;
  int outH = 0;
  if (SDL_GetRendererOutputSize(renderer_, &outW, &outH) != 0) return;
  const PictureLayout l = LayoutPicture(width_, height_, outW, outH);
  const SDL_Rect picture{l.x, l.y, l.width, l.height};
  if (!l.smooth || SDL_RenderTargetSupported(renderer_) != SDL_TRUE) {
    SDL_RenderCopy(renderer_, texture_, nullptr, &picture);
    return;
  }
  if (prescaled_ == nullptr || prescale_ != l.scale) {
    if (prescaled_ != nullptr) SDL_DestroyTexture(prescaled_);
    prescaled_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_TARGET,
                                   width_ * l.scale, height_ * l.scale);
    prescale_ = l.scale;
    if (prescaled_ == nullptr) {
      SDL_RenderCopy(renderer_, texture_, nullptr, &picture);
      return;
    }
    SDL_SetTextureScaleMode(prescaled_, SDL_ScaleModeLinear);
  }
  SDL_SetRenderTarget(renderer_, prescaled_);
  SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
  SDL_SetRenderTarget(renderer_, nullptr);
  SDL_RenderCopy(renderer_, prescaled_, nullptr, &picture);
}

void SdlScreen::Present(const BackBuffer& screen) {
  if (surface_.IsOpen()) {
    surface_.Present(screen);
    return;
  }
  if (renderer_ == nullptr) return;
  // The back buffer may change depth after the screen opened (start-up resets it to
  // the display's): the texture follows it. An 8-bit buffer has nothing to show.
  if (screen.bytesPerPixel != 2 && screen.bytesPerPixel != 4) return;
  const int depth = screen.bytesPerPixel == 2 ? 16 : 32;
  if (texture_ == nullptr || depth != textureDepth_) {
    depth_ = depth;
    if (!MakeTexture(depth)) return;
  }
  if (screen.pixels.size() < static_cast<std::size_t>(screen.pitch * height_)) return;
  SDL_UpdateTexture(texture_, nullptr, screen.pixels.data(), screen.pitch);
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  if (fullScreen_)
    CopyScaled();
  else
    SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
  SDL_RenderPresent(renderer_);
}

std::string SdlScreen::Describe() const {
  if (window_ == nullptr) return "closed";
  int w = 0;
  int h = 0;
  SDL_GetWindowSize(window_, &w, &h);
  std::string text = std::string(fullScreen_ ? "full screen" : "window") + " " +
                     std::to_string(w) + "x" + std::to_string(h);
  if (surface_.IsOpen()) {
    const PictureLayout& l = surface_.Layout();
    text += " window-surface picture " + std::to_string(l.width) + "x" +
            std::to_string(l.height) + "+" + std::to_string(l.x) + "+" + std::to_string(l.y) +
            (l.smooth ? " sharp-bilinear prescale " : " scale ") + std::to_string(l.scale);
  } else if (renderer_ != nullptr) {
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(renderer_, &info);
    text += std::string(" renderer ") + (info.name != nullptr ? info.name : "?");
  }
  return text;
}

// The screen over SDL: a 640 by 480 window or full screen, and the presenter chosen when it
// opens.
#include "platform/sdl/sdl_screen.h"

#include <cstring>
#include <string>

#include "platform/back_buffer.h"
#include "platform/kit/frame_pacer.h"
#include "platform/sdl/sdl_window_surface.h"

namespace {
// The frame rate that start-up caps every screen at: the retrace is waited for only
// where that keeps the loop at the cap.
constexpr int kCappedFrameRate = 75;
// How long a new full-screen window may take to be shown at its size with the focus.
constexpr Uint32 kSettleMs = 1000;
constexpr Uint32 kSettlePollMs = 5;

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

void DropDialogRenderer(SDL_Window* window) {
  if (SDL_Renderer* r = SDL_GetRenderer(window); r != nullptr) SDL_DestroyRenderer(r);
}

bool OnWayland() {
  const char* driver = SDL_GetCurrentVideoDriver();
  return driver != nullptr && std::strcmp(driver, "wayland") == 0;
}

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
  depth_ = depth;
  fullScreen_ = false;
#if defined(__EMSCRIPTEN__)
  // The page draws every frame on a canvas of its own (platform/web): SDL's renderer is
  // never asked for, and the browser build of SDL leaves it out.
  return true;
#endif
  // Our own code draws the picture into the window's surface, laid out when the window
  // is larger than the picture (a scaled desktop), and sends only what changed: cheaper
  // than a renderer's texture upload and copy, and the window system gets less to do.
  // Wayland has no window surfaces: there the renderer lays it out, in the output's own
  // pixels.
  if (OnWayland()) {
    DropDialogRenderer(window);
    presenter_ = OpenScaledRenderer(window, width, height, depth, false);
  } else {
    presenter_ = OpenScaledSurface(window, width, height, depth);
  }
  if (presenter_ == nullptr) {
    Close();
    return false;
  }
  SDL_ShowCursor(SDL_ENABLE);
  return true;
}

bool SdlScreen::OpenFull(int width, int height, int depth, int refreshHz, bool keepDesktopMode,
                         const std::string& title, SDL_Window* reuse) {
  Close();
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
  if (reuse != nullptr) {
    // The window of the program made full screen on the desktop's own mode.
    SDL_DisplayMode desktop{};
    modeHz = SDL_GetDesktopDisplayMode(0, &desktop) == 0 ? desktop.refresh_rate : 0;
    windowW = desktop.w;
    windowH = desktop.h;
    window_ = reuse;
    DropDialogRenderer(window_);
    SDL_SetWindowTitle(window_, title.c_str());
    if (SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) {
      ownsWindow_ = true;
      Close();
      return false;
    }
    SDL_ShowWindow(window_);
  } else if (realMode) {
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
  // Nothing on the window surface waits for the retrace: the frame cap paces.
  if (!OnWayland() && !PresentThroughRenderer(window_)) {
    presenter_ = OpenScaledSurface(window_, width, height, depth);
  }
  if (presenter_ == nullptr) {
    presenter_ = OpenScaledRenderer(window_, width, height, depth,
                                    RetraceKeepsCap(modeHz, kCappedFrameRate));
  }
  if (presenter_ == nullptr) {
    Close();
    return false;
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

SdlScreen::~SdlScreen() { Close(); }

void SdlScreen::Close() {
  presenter_.reset();
  if (ownsWindow_ && window_ != nullptr) SDL_DestroyWindow(window_);
  if (fullScreen_) SDL_ShowCursor(SDL_ENABLE);
  window_ = nullptr;
  ownsWindow_ = false;
  fullScreen_ = false;
}

bool SdlScreen::Active() const {
  if (window_ == nullptr) return false;
  if (!fullScreen_) return true;
  const Uint32 flags = SDL_GetWindowFlags(window_);
  return (flags & SDL_WINDOW_INPUT_FOCUS) != 0 &&
         (flags & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_HIDDEN)) == 0;
}

void SdlScreen::Present(const BackBuffer& screen) {
  if (presenter_ != nullptr) presenter_->Present(screen);
}

void SdlScreen::Exposed() {
  if (presenter_ != nullptr) presenter_->Exposed();
}

void SdlScreen::Resized() {
  if (presenter_ != nullptr) presenter_->Resized();
}

void SdlScreen::RecreateTexture() {
  if (presenter_ != nullptr) presenter_->RecreateTexture();
}

void SdlScreen::RecreateRenderer() {
  if (presenter_ != nullptr) presenter_->RecreateRenderer();
}

std::string SdlScreen::Describe() const {
  if (window_ == nullptr) return "closed";
  int w = 0;
  int h = 0;
  SDL_GetWindowSize(window_, &w, &h);
  std::string text = std::string(fullScreen_ ? "full screen" : "window") + " " +
                     std::to_string(w) + "x" + std::to_string(h);
  if (presenter_ != nullptr) text += presenter_->Describe();
  return text;
}

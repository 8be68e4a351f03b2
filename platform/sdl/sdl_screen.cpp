#include "platform/sdl/sdl_screen.h"

#include <cstring>

#include "platform/back_buffer.h"

namespace {
// Below this refresh rate the retrace is not waited for: the frame cap paces the loop,
// since the frame is the game's clock and a slower retrace would slow the game down.
constexpr int kVsyncMinimumHz = 75;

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
// True when the renderer draws through OpenGL on a software rasteriser (no GPU: virtual
// machines, remote desktops, CI). There SDL's own software renderer, writing straight to
// the window, costs a quarter of the CPU and a tenth of the memory.
bool OnSoftwareOpenGl(SDL_Renderer* renderer) {
  SDL_RendererInfo info{};
  if (SDL_GetRendererInfo(renderer, &info) != 0 || info.name == nullptr) return false;
  if (std::strncmp(info.name, "opengl", 6) != 0) return false;
  using GetString = const unsigned char* (*)(unsigned int);
  constexpr unsigned int kGlRenderer = 0x1F01;
  auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  if (getString == nullptr) return false;
  const auto* name = reinterpret_cast<const char*>(getString(kGlRenderer));
  if (name == nullptr) return false;
  for (const char* soft : {"llvmpipe", "softpipe", "Software Rasterizer", "swrast"}) {
    if (std::strstr(name, soft) != nullptr) return true;
  }
  return false;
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

bool SdlScreen::OpenFull(int width, int height, int depth, int refreshHz,
                         const std::string& title) {
  Close();
  width_ = width;
  height_ = height;
  depth_ = depth;
  fullScreen_ = true;
  SDL_DisplayMode mode{};
  const bool realMode = FindMode(width, height, refreshHz, mode);
  if (!realMode && refreshHz != 0 && FindMode(width, height, 0, mode)) {
    // The display has this size, only not at the rate asked for: the attempt fails, so
    // that the next one, at the default rate, takes the real mode rather than scaling.
    Close();
    return false;
  }
  int modeHz = mode.refresh_rate;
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
    window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                               width, height, SDL_WINDOW_FULLSCREEN_DESKTOP);
  }
  ownsWindow_ = window_ != nullptr;
  vsync_ = modeHz >= kVsyncMinimumHz;
  if (window_ == nullptr || !MakeRenderer() || !MakeTexture(depth)) {
    Close();
    return false;
  }
  SDL_ShowCursor(SDL_DISABLE);
  SDL_RaiseWindow(window_);
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  SDL_RenderPresent(renderer_);
  return true;
}

void SdlScreen::Close() {
  if (texture_ != nullptr) SDL_DestroyTexture(texture_);
  if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
  texture_ = nullptr;
  renderer_ = nullptr;
  textureDepth_ = 0;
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
  if (renderer_ != nullptr && OnSoftwareOpenGl(renderer_)) {
    // The window surface it draws on goes straight to the window system: the devices
    // set SDL_HINT_FRAMEBUFFER_ACCELERATION to 0 when video starts.
    SDL_DestroyRenderer(renderer_);
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    // Software presentation never waits for the retrace.
    vsync_ = false;
  }
  if (renderer_ == nullptr) return false;
  if (fullScreen_ && SDL_RenderSetLogicalSize(renderer_, width_, height_) != 0) return false;
  return true;
}

bool SdlScreen::MakeTexture(int depth) {
  if (texture_ != nullptr) SDL_DestroyTexture(texture_);
  texture_ = SDL_CreateTexture(renderer_, TextureFormat(depth), SDL_TEXTUREACCESS_STREAMING,
                               width_, height_);
  textureDepth_ = texture_ != nullptr ? depth : 0;
  return texture_ != nullptr;
}

void SdlScreen::RecreateTexture() {
  if (renderer_ != nullptr) MakeTexture(depth_);
}

void SdlScreen::RecreateRenderer() {
  if (window_ == nullptr) return;
  if (texture_ != nullptr) SDL_DestroyTexture(texture_);
  if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
  texture_ = nullptr;
  renderer_ = nullptr;
  if (MakeRenderer()) MakeTexture(depth_);
}

void SdlScreen::Present(const BackBuffer& screen) {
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
  SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
  SDL_RenderPresent(renderer_);
}

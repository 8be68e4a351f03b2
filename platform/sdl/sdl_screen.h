#pragma once
#include <SDL2/SDL.h>

#include <memory>
#include <string>

#include "platform/sdl/sdl_presenters.h"

struct BackBuffer;

// The game's 640x480 screen on an SDL window. One to one in a window of the program,
// through a software renderer. Full screen, in a window of its own: scaled with even
// pixels (platform/kit/scaled_picture), by our own code into the window surface, or where
// a GPU is known to render, by SDL's renderer. Opening picks the presenter
// (sdl_presenters.h); every frame and window event then goes to it.
class SdlScreen {
 public:
  SdlScreen() = default;
  SdlScreen(const SdlScreen&) = delete;
  SdlScreen& operator=(const SdlScreen&) = delete;
  ~SdlScreen();

  // One to one in `window`'s client area, presented without waiting for the retrace.
  bool OpenInWindow(SDL_Window* window, int width, int height, int depth);
  // Full screen: a real width x height mode at `refreshHz` (0: any) where the display
  // lists one and `keepDesktopMode` is false, else the desktop's own mode with the screen
  // scaled into it. On a failure everything is undone and the cursor is shown again.
  bool OpenFull(int width, int height, int depth, int refreshHz, bool keepDesktopMode,
                const std::string& title);
  void Close();

  bool IsOpen() const { return window_ != nullptr; }
  bool FullScreen() const { return fullScreen_; }
  bool Vsync() const { return presenter_ != nullptr && presenter_->Vsync(); }
  int Depth() const { return presenter_ != nullptr ? presenter_->Depth() : depth_; }
  SDL_Window* Window() const { return window_; }
  // A full-screen window is active while it has the input focus and is not minimised.
  bool Active() const;

  void Present(const BackBuffer& screen);
  // The window was exposed: what it showed is gone and is sent again whole.
  void Exposed();
  void Resized();
  // How the screen is presented, for the frame log: path, window size, picture's place.
  std::string Describe() const;
  // After SDL_RENDER_TARGETS_RESET: textures lost; after SDL_RENDER_DEVICE_RESET: the
  // renderer too. Both are made again and play goes on.
  void RecreateTexture();
  void RecreateRenderer();

 private:
  // Waits, briefly, until the window shows at `width` x `height` with the focus.
  void Settle(int width, int height);

  SDL_Window* window_ = nullptr;
  bool ownsWindow_ = false;
  std::unique_ptr<SdlPresenter> presenter_;
  int depth_ = 32;
  bool fullScreen_ = false;
};

// Bits per pixel of the desktop as the back buffer takes it: 16 or 32.
int DesktopBackBufferDepth();

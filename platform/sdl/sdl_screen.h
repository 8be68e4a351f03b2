#pragma once
#include <SDL2/SDL.h>

#include <memory>
#include <string>

#include "platform/sdl/sdl_presenters.h"

struct BackBuffer;

// The game's 640x480 screen on an SDL window. One to one in a window of the program,
// through a software renderer; in a larger one (a scaled desktop) laid out by our own code
// in its surface. Full screen, in a window of its own: scaled with even pixels
// (platform/kit/scaled_picture), by our own code into the window surface, or where a GPU
// is known to render, by SDL's renderer. On Wayland SDL's renderer draws every screen.
// Opening picks the presenter (sdl_presenters.h); every frame and window event then goes
// to it.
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
  // scaled into it. `reuse`, when given, is a window of the program that becomes the
  // full-screen one (the screen owns it from then on, also when opening fails) rather
  // than a new window being made. On a failure everything is undone and the cursor is
  // shown again.
  bool OpenFull(int width, int height, int depth, int refreshHz, bool keepDesktopMode,
                const std::string& title, SDL_Window* reuse = nullptr);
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

// True under SDL's Wayland driver. Its windows have no surface of their own: everything
// is drawn through a renderer. No display mode can be set. And with libdecor's frames, a
// window made after another that had the keyboard focus was destroyed crashes SDL 2.26
// in its configure callback: the program keeps one window there.
bool OnWayland();

// The renderer a dialog's picture left on `window` (ShowDialogPictureThroughRenderer)
// goes, so that the screen can make its own.
void DropDialogRenderer(SDL_Window* window);

// Bits per pixel of the desktop as the back buffer takes it: 16 or 32.
int DesktopBackBufferDepth();

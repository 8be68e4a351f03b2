#pragma once
#include <SDL2/SDL.h>

#include <string>

#include "platform/kit/scaled_picture.h"
#include "platform/sdl/sdl_window_surface.h"

struct BackBuffer;

// The game's 640x480 screen on an SDL window. One to one in a window of the program: a
// software renderer and a streaming texture in the back buffer's own pixel format, so
// presenting is one upload and one copy. Full screen, in a window of its own: scaled
// with even pixels (platform/scaled_picture), by our own code into the window surface,
// or where a GPU is known to render, by SDL's renderer.
class SdlScreen {
 public:
  SdlScreen() = default;
  SdlScreen(const SdlScreen&) = delete;
  SdlScreen& operator=(const SdlScreen&) = delete;
  ~SdlScreen() { Close(); }

  // One to one in `window`'s client area, presented without waiting for the retrace.
  bool OpenInWindow(SDL_Window* window, int width, int height, int depth);
  // Full screen: a real width x height mode at `refreshHz` (0: any) where the display
  // lists one and `keepDesktopMode` is false, else the desktop's own mode with the screen
  // scaled into it. On a failure everything is undone and the cursor is shown again.
  bool OpenFull(int width, int height, int depth, int refreshHz, bool keepDesktopMode,
                const std::string& title);
  void Close();

  bool IsOpen() const { return renderer_ != nullptr || surface_.IsOpen(); }
  bool FullScreen() const { return fullScreen_; }
  bool Vsync() const { return vsync_; }
  int Depth() const { return depth_; }
  SDL_Window* Window() const { return window_; }
  // A full-screen window is active while it has the input focus and is not minimised.
  bool Active() const;

  void Present(const BackBuffer& screen);
  // The window was exposed: what it showed is gone and is sent again whole.
  void Exposed() { surface_.Exposed(); }
  void Resized() { surface_.Resized(); }
  // How the screen is presented, for the frame log: path, window size, picture's place.
  std::string Describe() const;
  // After SDL_RENDER_TARGETS_RESET: textures lost; after SDL_RENDER_DEVICE_RESET: the
  // renderer too. Both are made again and play goes on.
  void RecreateTexture();
  void RecreateRenderer();

 private:
  // Waits, briefly, until the window shows at `width` x `height` with the focus.
  void Settle(int width, int height);
  bool MakeRenderer();
  bool MakeTexture(int depth);
  void DestroyTextures();
  // Full screen through a renderer: the picture in its layout on the renderer's output.
  void CopyScaled();

  SDL_Window* window_ = nullptr;
  bool ownsWindow_ = false;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  // Sharp-bilinear on a renderer: the picture prescaled by a whole number, then drawn
  // smoothly to its final size.
  SDL_Texture* prescaled_ = nullptr;
  int prescale_ = 0;
  SdlWindowSurface surface_;
  int textureDepth_ = 0;
  int width_ = 0;
  int height_ = 0;
  int depth_ = 32;
  bool fullScreen_ = false;
  bool vsync_ = false;
};

// Bits per pixel of the desktop as the back buffer takes it: 16 or 32.
int DesktopBackBufferDepth();

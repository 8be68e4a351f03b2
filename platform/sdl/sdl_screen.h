#pragma once
#include <SDL2/SDL.h>

#include <string>

struct BackBuffer;

// The game's 640x480 screen on an SDL window: a renderer and a streaming texture in the
// back buffer's own pixel format, so presenting is one upload and one copy. Either bound
// to a window of the program (one to one) or owning a full-screen window of its own.
class SdlScreen {
 public:
  SdlScreen() = default;
  SdlScreen(const SdlScreen&) = delete;
  SdlScreen& operator=(const SdlScreen&) = delete;
  ~SdlScreen() { Close(); }

  // One to one in `window`'s client area, presented without waiting for the retrace.
  bool OpenInWindow(SDL_Window* window, int width, int height, int depth);
  // Full screen: a real width x height mode at `refreshHz` (0: any) where the display
  // lists one, else the desktop's own mode with the screen scaled into it. On a failure
  // everything is undone and the cursor is shown again.
  bool OpenFull(int width, int height, int depth, int refreshHz, const std::string& title);
  void Close();

  bool IsOpen() const { return renderer_ != nullptr; }
  bool FullScreen() const { return fullScreen_; }
  bool Vsync() const { return vsync_; }
  int Depth() const { return depth_; }
  SDL_Window* Window() const { return window_; }
  // A full-screen window is active while it has the input focus and is not minimised.
  bool Active() const;

  void Present(const BackBuffer& screen);
  // After SDL_RENDER_TARGETS_RESET: textures lost; after SDL_RENDER_DEVICE_RESET: the
  // renderer too. Both are made again and play goes on.
  void RecreateTexture();
  void RecreateRenderer();

 private:
  bool MakeRenderer();
  bool MakeTexture(int depth);

  SDL_Window* window_ = nullptr;
  bool ownsWindow_ = false;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  int textureDepth_ = 0;
  int width_ = 0;
  int height_ = 0;
  int depth_ = 32;
  bool fullScreen_ = false;
  bool vsync_ = false;
};

// Bits per pixel of the desktop as the back buffer takes it: 16 or 32.
int DesktopBackBufferDepth();

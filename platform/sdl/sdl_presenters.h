#pragma once
// The ways the screen shows a frame: one to one through a window's renderer, scaled by
// our own code into a full-screen window's surface, scaled by SDL's renderer. The screen
// picks one when it opens and hands every frame to it.
#include <SDL2/SDL.h>

#include <memory>
#include <string>

struct BackBuffer;

class SdlPresenter {
 public:
  virtual ~SdlPresenter() = default;

  virtual void Present(const BackBuffer& screen) = 0;
  // The depth of the pictures it takes now: the back buffer's may change after opening.
  virtual int Depth() const = 0;
  // Whether presenting waits for the display's retrace (else the frame cap paces).
  virtual bool Vsync() const { return false; }
  // The window was exposed / changed size.
  virtual void Exposed() {}
  virtual void Resized() {}
  // After SDL_RENDER_TARGETS_RESET (textures lost) / SDL_RENDER_DEVICE_RESET (the
  // renderer too): what is lost is made again.
  virtual void RecreateTexture() {}
  virtual void RecreateRenderer() {}
  // Its part of the frame log's line: " renderer NAME" or " window-surface picture ...".
  virtual std::string Describe() const = 0;
};

// Each gives null when the window cannot be shown its way; nothing is left behind then.
// The pictures are width x height at `depth` bits (16 or 32).
//
// In the window's surface, laid out (one to one in a window of the program's size) and
// converted by our own code; only what changed is sent. Never waits for the retrace.
std::unique_ptr<SdlPresenter> OpenScaledSurface(SDL_Window* window, int width, int height,
                                                int depth);
// Full screen scaled by SDL's renderer; waits for the retrace when `vsync` and a renderer
// here can.
std::unique_ptr<SdlPresenter> OpenScaledRenderer(SDL_Window* window, int width, int height,
                                                 int depth, bool vsync);

#pragma once
#include <SDL2/SDL.h>

#include <vector>

#include "platform/kit/picture_changes.h"
#include "platform/kit/scaled_picture.h"

struct BackBuffer;

// The game's picture drawn by our own code straight into a window's surface, scaled to
// fit the window (platform/kit/scaled_picture), in the surface's own pixel format. Each
// frame only the rectangles of the picture that changed (platform/kit/picture_changes) are
// scaled, converted and sent to the display, and nothing when none did; the black bars
// around it are drawn and sent once, and again whenever the surface is made anew or the
// window was exposed. No renderer: nothing loads OpenGL.
class SdlWindowSurface {
 public:
  // `pictureBits`: the depth of the pictures to come, 16 or 32. False when the window has
  // no surface of a usable format.
  bool Open(SDL_Window* window, int pictureW, int pictureH, int pictureBits);
  void Close();
  bool IsOpen() const { return window_ != nullptr; }
  // The whole window is sent with the next frame (after an expose).
  void Exposed() { wholeWindow_ = true; }
  // The window changed size: SDL makes its surface anew (possibly at the same address),
  // so the next frame lays the picture out again on it.
  void Resized() { stale_ = true; }
  void Present(const BackBuffer& picture);
  const PictureLayout& Layout() const { return scaler_.Layout(); }

 private:
  // Takes the window's current surface, lays the picture out on it and clears it.
  bool Prepare(int sourceBits);

  SDL_Window* window_ = nullptr;
  SDL_Surface* surface_ = nullptr;
  int surfaceW_ = 0;
  int surfaceH_ = 0;
  int sourceBits_ = 0;
  int pictureW_ = 0;
  int pictureH_ = 0;
  bool wholeWindow_ = true;
  bool stale_ = false;
  PictureScaler scaler_;
  PictureChanges changes_;
  // This frame's screen rectangles to send.
  std::vector<SDL_Rect> sent_;
};

// Whether full screen presents through an SDL renderer (a GPU scales) rather than through
// the window surface; decided without loading OpenGL (the rule is at the definition).
bool PresentThroughRenderer(SDL_Window* window);

// The full-screen window surface after a run of frames each drawn from what changed: the
// same bytes as the whole picture scaled afresh, whatever came between (an expose, a new
// surface). SDL's off-screen driver gives a real window surface.
#include "platform/sdl/sdl_window_surface.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "platform/back_buffer.h"
#include "platform/kit/scaled_picture.h"

namespace {

// Blocks of new colours, as sprites and text make them; `blocks` 0 changes nothing.
void DrawBlocks(BackBuffer& b, std::mt19937& rng, int blocks) {
  for (int i = 0; i < blocks; ++i) {
    const int w = 1 + static_cast<int>(rng() % 60);
    const int h = 1 + static_cast<int>(rng() % 40);
    const int x0 = static_cast<int>(rng() % (BackBuffer::kWidth - w));
    const int y0 = static_cast<int>(rng() % (BackBuffer::kHeight - h));
    const std::uint32_t v = b.MapRgb(static_cast<int>(rng() % 256), static_cast<int>(rng() % 256),
                                     static_cast<int>(rng() % 256));
    for (int y = y0; y < y0 + h; ++y)
      for (int x = x0; x < x0 + w; ++x)
        std::memcpy(&b.MutablePixels()[static_cast<std::size_t>(y) * b.pitch + static_cast<std::size_t>(x) * b.bytesPerPixel],
                    &v, static_cast<std::size_t>(b.bytesPerPixel));
  }
}

class SdlWindowSurfaceFrames : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    SDL_setenv("SDL_VIDEODRIVER", "offscreen", 1);
    // The driver's own surface, as on a display without a GPU, not one through OpenGL.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
  }
  void TearDown() override { SDL_Quit(); }

  // The window's surface against the back buffer scaled whole onto black.
  static void ExpectWholeScale(SDL_Window* window, const BackBuffer& b, const std::string& when) {
    SDL_Surface* s = SDL_GetWindowSurface(window);
    ASSERT_NE(s, nullptr);
    const SDL_PixelFormat& f = *s->format;
    PictureScaler scaler;
    ASSERT_TRUE(scaler.Configure(BackBuffer::kWidth, BackBuffer::kHeight, b.bytesPerPixel * 8,
                                 PixelLayout{f.BytesPerPixel, f.Rmask, f.Gmask, f.Bmask},
                                 LayoutPicture(BackBuffer::kWidth, BackBuffer::kHeight, s->w, s->h)));
    std::vector<std::uint8_t> want(static_cast<std::size_t>(s->pitch) * s->h, 0);
    scaler.Draw(b.pixels().data(), b.pitch, want.data(), s->pitch);
    const auto* got = static_cast<const std::uint8_t*>(s->pixels);
    for (int y = 0; y < s->h; ++y) {
      const std::size_t row = static_cast<std::size_t>(y) * s->pitch;
      ASSERT_EQ(std::memcmp(got + row, want.data() + row, static_cast<std::size_t>(s->w) * f.BytesPerPixel), 0)
          << when << ": screen row " << y << " differs";
    }
  }
};

TEST_P(SdlWindowSurfaceFrames, ChangedRectanglesLeaveTheWholePicture) {
  struct Display {
    int w, h;
  };
  // Sharp-bilinear and whole-number scales.
  for (const Display d : {Display{1366, 768}, Display{1920, 1080}}) {
    SCOPED_TRACE(std::to_string(d.w) + "x" + std::to_string(d.h));
    SDL_Window* window = SDL_CreateWindow("Quendrix", 0, 0, d.w, d.h, SDL_WINDOW_HIDDEN);
    ASSERT_NE(window, nullptr) << SDL_GetError();
    BackBuffer b(GetParam());
    b.Fill(b.MapRgb(0, 0, 0));
    SdlWindowSurface surface;
    ASSERT_TRUE(surface.Open(window, BackBuffer::kWidth, BackBuffer::kHeight, GetParam()));
    std::mt19937 rng(23);
    for (int frame = 0; frame < 16; ++frame) {
      DrawBlocks(b, rng, frame % 5 == 4 ? 0 : 1 + frame % 4);
      if (frame == 7) surface.Exposed();
      if (frame == 11) surface.Resized();  // the surface laid out again, drawn whole
      surface.Present(b);
      ExpectWholeScale(window, b, "frame " + std::to_string(frame));
      if (HasFatalFailure()) break;
    }
    surface.Close();
    SDL_DestroyWindow(window);
  }
}

INSTANTIATE_TEST_SUITE_P(Depths, SdlWindowSurfaceFrames, ::testing::Values(16, 32));

}  // namespace

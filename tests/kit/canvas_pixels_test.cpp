#include "platform/kit/canvas_pixels.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/back_buffer.h"

namespace {

constexpr std::size_t kCanvasBytes =
    static_cast<std::size_t>(BackBuffer::kWidth) * BackBuffer::kHeight * 4;

void SetPixel(BackBuffer& b, int x, int y, std::uint32_t value) {
  std::uint8_t* p = b.pixels.data() + static_cast<std::size_t>(y) * b.pitch +
                    static_cast<std::size_t>(x) * b.bytesPerPixel;
  if (b.bytesPerPixel == 2) {
    const auto v = static_cast<std::uint16_t>(value);
    std::memcpy(p, &v, 2);
  } else {
    std::memcpy(p, &value, 4);
  }
}

struct Dot {
  int x, y;
  int r, g, b;
};
// Corners (a row or pitch wrong shows at the far ones), channels alone (a swap of red
// and blue shows), extremes and odd levels whose low bits 16 bits drop.
const Dot kDots[] = {
    {0, 0, 255, 0, 0},     {639, 0, 0, 255, 0},      {0, 479, 0, 0, 255},
    {639, 479, 255, 255, 255}, {320, 240, 1, 2, 3},  {1, 1, 0x84, 0x41, 0x10},
    {638, 478, 0x7F, 0x80, 0x81}, {100, 300, 8, 4, 8},
};

class CanvasPixels : public ::testing::TestWithParam<int> {};

TEST_P(CanvasPixels, EveryPixelIsTheColourAPlayerSeesAndOpaque) {
  BackBuffer screen(GetParam());
  // A background that is not black, so that a pixel left unwritten shows too.
  screen.Fill(screen.MapRgb(24, 48, 96));
  for (const Dot& d : kDots) SetPixel(screen, d.x, d.y, screen.MapRgb(d.r, d.g, d.b));
  std::vector<std::uint8_t> rgba(kCanvasBytes + 4, 0xEE);
  ASSERT_TRUE(ToCanvasPixels(screen, rgba.data()));
  for (int y = 0; y < BackBuffer::kHeight; ++y) {
    for (int x = 0; x < BackBuffer::kWidth; ++x) {
      std::uint8_t r, g, b;
      screen.RgbAt(x, y, r, g, b);
      const std::uint8_t* px = rgba.data() + (static_cast<std::size_t>(y) * BackBuffer::kWidth + x) * 4;
      ASSERT_EQ((std::vector<int>{px[0], px[1], px[2], px[3]}), (std::vector<int>{r, g, b, 255}))
          << "at " << x << "," << y;
    }
  }
  // Nothing past the canvas's last pixel.
  EXPECT_EQ(rgba[kCanvasBytes], 0xEE);
}

TEST_P(CanvasPixels, ChannelsLandInCanvasOrder) {
  BackBuffer screen(GetParam());
  for (const Dot& d : kDots) SetPixel(screen, d.x, d.y, screen.MapRgb(d.r, d.g, d.b));
  std::vector<std::uint8_t> rgba(kCanvasBytes);
  ASSERT_TRUE(ToCanvasPixels(screen, rgba.data()));
  // At 32 bits exactly the levels drawn; at 16 within what 5 and 6 bits keep.
  const int slack = GetParam() == 16 ? 7 : 0;
  for (const Dot& d : kDots) {
    const std::uint8_t* px = rgba.data() + (static_cast<std::size_t>(d.y) * BackBuffer::kWidth + d.x) * 4;
    EXPECT_NEAR(px[0], d.r, slack) << d.x << "," << d.y;
    EXPECT_NEAR(px[1], d.g, slack) << d.x << "," << d.y;
    EXPECT_NEAR(px[2], d.b, slack) << d.x << "," << d.y;
  }
}

INSTANTIATE_TEST_SUITE_P(Depths, CanvasPixels, ::testing::Values(16, 32));

TEST(CanvasPixelsEightBits, NothingToShowAndNothingWritten) {
  BackBuffer screen(8);
  std::vector<std::uint8_t> rgba(kCanvasBytes, 0xEE);
  EXPECT_FALSE(ToCanvasPixels(screen, rgba.data()));
  EXPECT_EQ(rgba.front(), 0xEE);
  EXPECT_EQ(rgba.back(), 0xEE);
}

}  // namespace

// The canvas's pixels at every depth, and the band of changed rows sent to it.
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
  std::uint8_t* p = b.DrawRows(y, y + 1) + static_cast<std::size_t>(x) * b.bytesPerPixel;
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

// What changes between two frames, and the band the canvas must then be sent.
struct Change {
  const char* what;
  std::vector<int> rows;  // rows given a new colour in the second frame
  CanvasBand band;
};
const Change kChanges[] = {
    {"nothing", {}, {}},
    {"the top row", {0}, {0, 1}},
    {"the bottom row", {479}, {479, 1}},
    {"one row in the middle", {240}, {240, 1}},
    {"two rows far apart: the band between them", {5, 420}, {5, 416}},
    {"neighbouring rows", {100, 101, 102}, {100, 3}},
    {"the top and the bottom rows, and some between", {0, 1, 239, 478, 479}, {0, 480}},
};

class CanvasPictureBands : public ::testing::TestWithParam<int> {};

// Each change is made on a frame the picture already holds; afterwards the picture is
// the whole conversion of the new frame, whatever the band said.
TEST_P(CanvasPictureBands, OnlyTheRowsThatChangedAreReported) {
  BackBuffer screen(GetParam());
  screen.Fill(screen.MapRgb(24, 48, 96));
  SetPixel(screen, 7, 7, screen.MapRgb(200, 10, 10));
  CanvasPicture picture;
  ASSERT_EQ(picture.Update(screen), (CanvasBand{0, BackBuffer::kHeight})) << "the first frame is whole";
  std::vector<std::uint8_t> whole(kCanvasBytes);
  int green = 250;
  for (const Change& c : kChanges) {
    // A different pixel in each row, in a colour of this change's own that the 16-bit
    // layout keeps apart from the others.
    green -= 20;
    for (const int y : c.rows)
      SetPixel(screen, (y * 37) % BackBuffer::kWidth, y, screen.MapRgb(y % 200 + 40, green, 8));
    EXPECT_EQ(picture.Update(screen), c.band) << c.what;
    ASSERT_TRUE(ToCanvasPixels(screen, whole.data()));
    EXPECT_EQ(std::memcmp(picture.Rgba(), whole.data(), kCanvasBytes), 0) << c.what;
    EXPECT_EQ(picture.Update(screen), CanvasBand{}) << c.what << ", sent again unchanged";
  }
}

// Rows are compared a word at a time: a pixel at either end of a row is not missed.
TEST_P(CanvasPictureBands, AChangeAtEitherEndOfARowIsSeen) {
  BackBuffer screen(GetParam());
  CanvasPicture picture;
  picture.Update(screen);
  SetPixel(screen, BackBuffer::kWidth - 1, 10, screen.MapRgb(255, 255, 255));
  EXPECT_EQ(picture.Update(screen), (CanvasBand{10, 1})) << "the last pixel";
  SetPixel(screen, 0, 300, screen.MapRgb(255, 255, 255));
  EXPECT_EQ(picture.Update(screen), (CanvasBand{300, 1})) << "the first pixel";
}

TEST_P(CanvasPictureBands, APictureLostIsSentWholeAgain) {
  BackBuffer screen(GetParam());
  CanvasPicture picture;
  picture.Update(screen);
  picture.Invalidate();
  EXPECT_EQ(picture.Update(screen), (CanvasBand{0, BackBuffer::kHeight}));
  EXPECT_EQ(picture.Update(screen), CanvasBand{});
}

INSTANTIATE_TEST_SUITE_P(Depths, CanvasPictureBands, ::testing::Values(16, 32));

// A screen opened again at another depth: the same colours in other bytes, sent whole.
TEST(CanvasPictureDepth, ANewDepthIsSentWhole) {
  BackBuffer sixteen(16), thirtyTwo(32);
  sixteen.Fill(sixteen.MapRgb(255, 255, 255));
  thirtyTwo.Fill(thirtyTwo.MapRgb(255, 255, 255));
  CanvasPicture picture;
  picture.Update(sixteen);
  EXPECT_EQ(picture.Update(thirtyTwo), (CanvasBand{0, BackBuffer::kHeight}));
  std::vector<std::uint8_t> whole(kCanvasBytes);
  ASSERT_TRUE(ToCanvasPixels(thirtyTwo, whole.data()));
  EXPECT_EQ(std::memcmp(picture.Rgba(), whole.data(), kCanvasBytes), 0);
}

TEST(CanvasPictureDepth, EightBitsChangeNothing) {
  BackBuffer screen(8);
  CanvasPicture picture;
  EXPECT_EQ(picture.Update(screen), CanvasBand{});
}

}  // namespace

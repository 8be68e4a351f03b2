#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/back_buffer.h"
#include "platform/ttf/ttf_text_painter.h"

namespace {

constexpr int kRed = 20, kGreen = 255, kBlue = 130;  // the panel's colour

struct Box {
  int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;  // inclusive
  int count = 0;
};

class TextTest : public ::testing::TestWithParam<int> {
 protected:
  TextTest() : screen(GetParam()), painter(MakeGameTextPainter()) {
    background = screen.MapRgb(1, 2, 3);
    screen.Fill(background);
  }

  void Draw(int x, int y, const std::string& bytes, int r = kRed, int g = kGreen, int b = kBlue) {
    ASSERT_TRUE(painter->OpenText(screen));
    painter->SetTransparentBackground();
    painter->SetTextColor(r, g, b);
    painter->SetPen(x, y);
    painter->DrawString(bytes);
    painter->CloseText();
  }

  // Where pixels differ from the background; fails on any pixel that is neither the
  // background nor exactly `ink`.
  Box Inked(std::uint32_t ink) {
    Box box;
    for (int y = 0; y < BackBuffer::kHeight; ++y) {
      for (int x = 0; x < BackBuffer::kWidth; ++x) {
        const std::uint32_t v = screen.PixelAt(x, y);
        if (v == background) continue;
        EXPECT_EQ(v, ink) << "at " << x << "," << y;
        if (v != ink) return box;
        box.left = std::min(box.left, x);
        box.right = std::max(box.right, x);
        box.top = std::min(box.top, y);
        box.bottom = std::max(box.bottom, y);
        ++box.count;
      }
    }
    return box;
  }

  std::vector<std::uint32_t> Pixels() const {
    std::vector<std::uint32_t> out;
    for (int y = 0; y < BackBuffer::kHeight; ++y)
      for (int x = 0; x < BackBuffer::kWidth; ++x) out.push_back(screen.PixelAt(x, y));
    return out;
  }

  std::vector<std::uint32_t> PixelsOf(const std::string& bytes) {
    screen.Fill(background);
    Draw(100, 100, bytes);
    return Pixels();
  }

  BackBuffer screen;
  std::unique_ptr<TextPainter> painter;
  std::uint32_t background = 0;
};

TEST_P(TextTest, GlyphsAreOneExactColourOnAnUntouchedBackground) {
  Draw(200, 100, "Hello, World 0123456789");
  const Box box = Inked(screen.MapRgb(kRed, kGreen, kBlue));
  EXPECT_GT(box.count, 100);
  // Glyph pixels lie right of and below the pen, within about one 16-pixel line.
  EXPECT_GE(box.left, 200);
  EXPECT_GE(box.top, 100);
  EXPECT_LT(box.bottom, 100 + 18);
  EXPECT_GE(box.bottom - box.top, 9);
}

// The top line: best score from x 10 must end before the title at x 170, the score from
// x 520 inside the screen.
TEST_P(TextTest, TopLineTextsFitTheirPlacesForSixDigitScores) {
  const std::uint32_t ink = screen.MapRgb(kRed, kGreen, kBlue);
  Draw(10, 5, "High Score: 999999");
  EXPECT_LT(Inked(ink).right, 170);
  screen.Fill(background);
  Draw(520, 5, "Score: 999999");
  const Box score = Inked(ink);
  EXPECT_LT(score.right, 639);
  EXPECT_GE(score.left, 520);
  screen.Fill(background);
  Draw(170, 5, "Quendrix \xA9 2026");
  EXPECT_LT(Inked(ink).right, 520);
}

TEST_P(TextTest, PenMovesToTheEndOfEachString) {
  const auto whole = PixelsOf("Score: 42");
  screen.Fill(background);
  ASSERT_TRUE(painter->OpenText(screen));
  painter->SetTextColor(kRed, kGreen, kBlue);
  painter->SetPen(100, 100);
  painter->DrawString("Score: ");
  painter->DrawString("42");
  painter->CloseText();
  EXPECT_EQ(Pixels(), whole);
}

// Windows-1252 bytes above 127 show their own characters, not the font's missing-glyph
// box (byte 0x81 has no character) nor a question mark.
TEST_P(TextTest, HighBytesRenderAsWindows1252Characters) {
  const auto box = PixelsOf("\x81");
  const auto question = PixelsOf("?");
  const auto blank = PixelsOf(" ");
  for (const std::string bytes : {"\xA9", "\x80", "\x99", "\xE9"}) {
    const auto drawn = PixelsOf(bytes);
    EXPECT_NE(drawn, blank) << static_cast<int>(static_cast<unsigned char>(bytes[0]));
    EXPECT_NE(drawn, box) << static_cast<int>(static_cast<unsigned char>(bytes[0]));
    EXPECT_NE(drawn, question) << static_cast<int>(static_cast<unsigned char>(bytes[0]));
  }
}

// The same string in another colour after it was cached keeps to the new colour.
TEST_P(TextTest, CachedStringTakesTheCurrentColour) {
  Draw(10, 10, "Score: 7");
  screen.Fill(background);
  Draw(10, 10, "Score: 7", 255, 0, 0);
  EXPECT_GT(Inked(screen.MapRgb(255, 0, 0)).count, 20);
}

TEST_P(TextTest, TextIsClippedToTheBackBuffer) {
  const std::uint32_t ink = screen.MapRgb(kRed, kGreen, kBlue);
  for (const auto& [x, y] : std::vector<std::pair<int, int>>{
           {-20, -8}, {600, 470}, {635, 100}, {-2000, 5}, {100, 479}, {0, -15}}) {
    screen.Fill(background);
    Draw(x, y, "High Score: 123");
    Inked(ink);  // every pixel is still background or ink, and nothing outside was written
  }
  screen.Fill(background);
  Draw(-20, -8, "High Score: 123");
  const Box box = Inked(ink);
  EXPECT_EQ(box.left, 0);
  EXPECT_EQ(box.top, 0);
}

TEST_P(TextTest, EmptyStringAndClosedTextDrawNothing) {
  const auto before = Pixels();
  Draw(10, 10, "");
  painter->SetPen(10, 10);
  painter->DrawString("Score");  // after CloseText
  EXPECT_EQ(Pixels(), before);
}

INSTANTIATE_TEST_SUITE_P(Depths, TextTest, ::testing::Values(16, 32));

TEST(TextOpen, RefusesABackBufferWithoutItsPixels) {
  auto painter = MakeGameTextPainter();
  BackBuffer eightBit(8);
  EXPECT_FALSE(painter->OpenText(eightBit));
  BackBuffer empty(16);
  empty.pixels.clear();
  EXPECT_FALSE(painter->OpenText(empty));
}

}  // namespace

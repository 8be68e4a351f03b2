// What changed in the back buffer between frames: every changed pixel inside a reported
// rectangle, few rectangles, nothing when nothing changed.
#include "platform/kit/picture_changes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "platform/back_buffer.h"

namespace {

constexpr int kW = BackBuffer::kWidth;
constexpr int kH = BackBuffer::kHeight;
constexpr PictureRect kWhole{0, 0, kW, kH};

void SetPixel(BackBuffer& b, int x, int y, std::uint32_t value) {
  std::uint8_t* p = b.DrawRows(y, y + 1) + static_cast<std::size_t>(x) * b.bytesPerPixel;
  std::memcpy(p, &value, static_cast<std::size_t>(b.bytesPerPixel));
}

bool Contains(const PictureRect& r, int x, int y) {
  return x >= r.x && x < r.x + r.width && y >= r.y && y < r.y + r.height;
}

std::string Describe(const std::vector<PictureRect>& rects) {
  std::string s;
  for (const PictureRect& r : rects)
    s += " " + std::to_string(r.width) + "x" + std::to_string(r.height) + "+" + std::to_string(r.x) +
         "+" + std::to_string(r.y);
  return s;
}

// Inside the picture, top to bottom without sharing a row, at most the limit.
void ExpectWellFormed(const std::vector<PictureRect>& rects) {
  ASSERT_LE(rects.size(), static_cast<std::size_t>(kMaxChangedRects)) << Describe(rects);
  int below = 0;
  for (const PictureRect& r : rects) {
    EXPECT_GT(r.width, 0) << Describe(rects);
    EXPECT_GT(r.height, 0) << Describe(rects);
    EXPECT_GE(r.x, 0) << Describe(rects);
    EXPECT_LE(r.x + r.width, kW) << Describe(rects);
    EXPECT_GE(r.y, below) << Describe(rects);
    EXPECT_LE(r.y + r.height, kH) << Describe(rects);
    below = r.y + r.height;
  }
}

class PictureChangesAt : public ::testing::TestWithParam<int> {};

// Pixels set on a frame already seen, and the rectangles that must come back: a word of
// eight bytes is the unit of a row's span (4 pixels at 16 bits, 2 at 32).
struct Change {
  const char* what;
  std::vector<std::pair<int, int>> pixels;
  std::vector<PictureRect> at16;
  std::vector<PictureRect> at32;
};
const Change kChanges[] = {
    {"nothing", {}, {}, {}},
    {"the first pixel", {{0, 0}}, {{0, 0, 4, 1}}, {{0, 0, 2, 1}}},
    {"the last pixel", {{639, 479}}, {{636, 479, 4, 1}}, {{638, 479, 2, 1}}},
    {"an odd pixel in the middle", {{321, 240}}, {{320, 240, 4, 1}}, {{320, 240, 2, 1}}},
    {"both ends of one row: the row", {{0, 9}, {639, 9}}, {{0, 9, 640, 1}}, {{0, 9, 640, 1}}},
    {"neighbouring rows: one rectangle over both spans",
     {{10, 100}, {50, 101}},
     {{8, 100, 44, 2}},
     {{10, 100, 42, 2}}},
    {"rows apart: one rectangle each",
     {{10, 100}, {50, 102}},
     {{8, 100, 4, 1}, {48, 102, 4, 1}},
     {{10, 100, 2, 1}, {50, 102, 2, 1}}},
};

TEST_P(PictureChangesAt, EachChangeComesBackAsItsRectangles) {
  BackBuffer screen(GetParam());
  screen.Fill(screen.MapRgb(24, 48, 96));
  PictureChanges changes;
  ASSERT_EQ(changes.Update(screen), std::vector<PictureRect>{kWhole}) << "the first frame is whole";
  int level = 250;
  for (const Change& c : kChanges) {
    level -= 20;  // each change a colour of its own, kept apart at 16 bits too
    for (const auto& [x, y] : c.pixels) SetPixel(screen, x, y, screen.MapRgb(level, 8, level));
    EXPECT_EQ(changes.Update(screen), GetParam() == 16 ? c.at16 : c.at32) << c.what;
    EXPECT_TRUE(changes.Update(screen).empty()) << c.what << ", seen again unchanged";
  }
}

// Many separate changes: merged down to the limit, every changed pixel still inside one.
TEST_P(PictureChangesAt, ManyChangesAreMergedWithoutLosingAny) {
  BackBuffer screen(GetParam());
  PictureChanges changes;
  changes.Update(screen);
  std::vector<std::pair<int, int>> dots;
  for (int i = 0; i < 40; ++i) dots.push_back({(i * 97) % kW, i * 12 + (i % 3)});
  for (const auto& [x, y] : dots) SetPixel(screen, x, y, screen.MapRgb(255, 255, 255));
  const std::vector<PictureRect> rects = changes.Update(screen);
  ExpectWellFormed(rects);
  EXPECT_EQ(rects.size(), static_cast<std::size_t>(kMaxChangedRects));
  for (const auto& [x, y] : dots) {
    bool inside = false;
    for (const PictureRect& r : rects) inside = inside || Contains(r, x, y);
    EXPECT_TRUE(inside) << x << "," << y << " in" << Describe(rects);
  }
}

// Frames of moving blocks, as play makes them: drawn over the last frame, or on a clear
// (whose rows with nothing drawn are taken as unchanged without being read), its colour
// now and then another. Whatever changed from one frame to the next lies in a rectangle,
// and a row in none is the same as before.
TEST_P(PictureChangesAt, EveryChangedPixelIsInsideARectangle) {
  enum class Start { kOverTheLast, kCleared, kClearedInChangingColours };
  for (const Start start : {Start::kOverTheLast, Start::kCleared, Start::kClearedInChangingColours}) {
    SCOPED_TRACE(static_cast<int>(start));
    BackBuffer screen(GetParam());
    PictureChanges changes;
    changes.Update(screen);
    std::mt19937 rng(5);
    for (int frame = 0; frame < 60; ++frame) {
      const std::vector<std::uint8_t> before(screen.pixels().begin(), screen.pixels().end());
      if (start == Start::kCleared) screen.Fill(screen.MapRgb(0, 0, 0));
      if (start == Start::kClearedInChangingColours)
        screen.Fill(frame % 7 == 3 ? screen.MapRgb(0, 0, 90) : screen.MapRgb(0, 0, 0));
      const int blocks = static_cast<int>(rng() % 6);
      for (int b = 0; b < blocks; ++b) {
        const int w = 1 + static_cast<int>(rng() % 40);
        const int h = 1 + static_cast<int>(rng() % 30);
        const int x0 = static_cast<int>(rng() % (kW - w));
        const int y0 = static_cast<int>(rng() % (kH - h));
        const std::uint32_t colour = screen.MapRgb(static_cast<int>(rng() % 256), 128, 40);
        for (int y = y0; y < y0 + h; ++y)
          for (int x = x0; x < x0 + w; ++x) SetPixel(screen, x, y, colour);
      }
      const std::vector<PictureRect> rects = changes.Update(screen);
      ExpectWellFormed(rects);
      int missed = 0;
      bool anyChange = false;
      for (int y = 0; y < kH && missed < 5; ++y) {
        for (int x = 0; x < kW && missed < 5; ++x) {
          const std::size_t at = static_cast<std::size_t>(y) * screen.pitch +
                                 static_cast<std::size_t>(x) * screen.bytesPerPixel;
          if (std::memcmp(&before[at], &screen.pixels()[at], static_cast<std::size_t>(screen.bytesPerPixel)) == 0)
            continue;
          anyChange = true;
          bool inside = false;
          for (const PictureRect& r : rects) inside = inside || Contains(r, x, y);
          if (!inside) {
            ++missed;
            ADD_FAILURE() << "frame " << frame << ": " << x << "," << y << " changed, not in" << Describe(rects);
          }
        }
      }
      if (!anyChange) {
        EXPECT_TRUE(rects.empty()) << "frame " << frame;
      }
    }
  }
}

TEST_P(PictureChangesAt, APictureLostIsWholeAgain) {
  BackBuffer screen(GetParam());
  PictureChanges changes;
  changes.Update(screen);
  changes.Invalidate();
  EXPECT_EQ(changes.Update(screen), std::vector<PictureRect>{kWhole});
  EXPECT_TRUE(changes.Update(screen).empty());
}

INSTANTIATE_TEST_SUITE_P(Depths, PictureChangesAt, ::testing::Values(16, 32));

TEST(PictureChangesDepth, ANewDepthIsWholeAndEightBitsChangeNothing) {
  BackBuffer sixteen(16), thirtyTwo(32), eight(8);
  PictureChanges changes;
  changes.Update(sixteen);
  EXPECT_EQ(changes.Update(thirtyTwo), std::vector<PictureRect>{kWhole});
  EXPECT_TRUE(changes.Update(eight).empty());
}

}  // namespace

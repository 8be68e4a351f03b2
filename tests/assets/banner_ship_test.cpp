// The smoothly shaded pictures: the GAME OVER banner and the three frames of the ship.
#include <gtest/gtest.h>

#include <cmath>
#include <deque>

#include "asset_view.h"

using namespace asset_view;

namespace {

// Its blue, 101, is 12 below the 113 that the hue check in the glow test works out for green 250,
// which is the largest difference that check lets through.
constexpr Rgb kLetterLow{0, 250, 101};
bool IsLetter(const Rgb& c) { return c == kMain || c == kLetterLow; }

// Cells stand 35 columns apart, but 117 to 187 is a double step: the space between the two words.
constexpr int kLetterLeft[8] = {12, 47, 82, 117, 187, 222, 257, 292};
constexpr int kLetterTop = 7, kLetterBottom = 41, kLetterWidth = 21;

// The right bound is exclusive, so the cell at 12 takes columns 12 to 32.
bool InLetterColumns(int x) {
  return std::any_of(std::begin(kLetterLeft), std::end(kLetterLeft),
                     [x](int l) { return x >= l && x < l + kLetterWidth; });
}
// The gaps are rows 10, 14 and so on to 38. These eight single rows cut the 35 letter rows into
// nine bands of three.
bool IsScanGap(int y) { return y >= 10 && y <= 38 && (y - 10) % 4 == 0; }

TEST(Banner, LettersLieInTheirCellsAndSkipTheScanGaps) {
  const Bmp b = Bmp::OfSprite(10);
  for (int y = 0; y < b.height(); ++y)
    for (int x = 0; x < b.width(); ++x) {
      const Rgb c = b.at(x, y);
      // No other colour may reach green 250, so the glow has to stay darker than the letters.
      if (c.g >= 250) {
        EXPECT_TRUE(IsLetter(c)) << x << "," << y;
      }
      // The reverse check: a letter colour may appear only inside a cell and never on a gap row.
      if (IsLetter(c)) {
        EXPECT_TRUE(InLetterColumns(x) && y >= kLetterTop && y <= kLetterBottom) << x << "," << y;
        EXPECT_FALSE(IsScanGap(y)) << x << "," << y;
      }
    }
}

TEST(Banner, EveryLetterShowsInAllNineBandsAndUsesBothGreens) {
  const Bmp b = Bmp::OfSprite(10);
  for (int left : kLetterLeft) {
    // Band 0 is rows 7 to 9 and band 8 is rows 39 to 41; the step of 4 jumps over the gap row
    // after each band.
    for (int band = 0; band < 9; ++band) {
      int lit = 0;
      for (int y = kLetterTop + band * 4; y < kLetterTop + band * 4 + 3; ++y)
        for (int x = left; x < left + kLetterWidth; ++x) lit += IsLetter(b.at(x, y));
      EXPECT_GT(lit, 0) << "letter at " << left << " band " << band;
    }
    // Each letter spans its full 21 columns and 35 rows.
    Box box{999, 999, -1, -1};
    // The box starts inside out, so a letter with no lit pixel keeps those values and fails the
    // comparison. For the letter at 12 the expected box is 12,7 to 32,41.
    for (int y = 0; y < b.height(); ++y)
      for (int x = left; x < left + kLetterWidth; ++x)
        if (IsLetter(b.at(x, y))) box = {std::min(box.x0, x), std::min(box.y0, y), std::max(box.x1, x), std::max(box.y1, y)};
    EXPECT_EQ(box, (Box{left, kLetterTop, left + kLetterWidth - 1, kLetterBottom}));
  }
  EXPECT_GT(b.Count([](const Rgb& c) { return c == kMain; }), 0);
  EXPECT_GT(b.Count([](const Rgb& c) { return c == kLetterLow; }), 0);
}

TEST(Banner, GlowLeavesExactlyTheCountedBlackAndNearBlackPixels) {
  const Bmp b = Bmp::OfSprite(10);
  // Exact counts pin the picture: a single glow pixel that turns black, or stops being black,
  // fails here.
  EXPECT_EQ(b.Count([](const Rgb& c) { return c == kBlack; }), 1686);
  EXPECT_EQ(b.Count(IsKeyDark), 414);
  // Glow and letters stay in the one green hue.
  EXPECT_EQ(b.Count([](const Rgb& c) { return c.r != 0 || std::abs(c.b - c.g * 113 / 250) > 12; }), 0);
}

// Pure black pixels that no path of black pixels joins to the picture's border: the windows.
std::vector<std::vector<std::pair<int, int>>> EnclosedBlackRegions(const Bmp& b) {
  const int w = b.width(), h = b.height();
  std::vector<int> label(static_cast<std::size_t>(w) * h, -1);  // -2 outside, >=0 region
  // Breadth-first fill over pure black pixels. A pixel is labelled when it is queued, not when it
  // is taken out, so it can't enter the queue twice.
  const auto flood = [&](int sx, int sy, int id, std::vector<std::pair<int, int>>* out) {
    std::deque<std::pair<int, int>> q{{sx, sy}};
    label[sy * w + sx] = id;
    while (!q.empty()) {
      auto [x, y] = q.front();
      q.pop_front();
      if (out) out->push_back({x, y});
      // Only the four side neighbours count, so black areas that touch at a corner stay separate
      // regions.
      for (auto [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
        const int nx = x + dx, ny = y + dy;
        // The range tests come first because the label and pixel lookups after them need valid
        // coordinates.
        if (nx < 0 || ny < 0 || nx >= w || ny >= h || label[ny * w + nx] != -1 || b.at(nx, ny) != kBlack) continue;
        label[ny * w + nx] = id;
        q.push_back({nx, ny});
      }
    }
  };
  // The outside has to be labelled before regions are collected; otherwise the background would be
  // returned as a region too. It needs no pixel list, hence the null pointer.
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if ((x == 0 || y == 0 || x == w - 1 || y == h - 1) && label[y * w + x] == -1 && b.at(x, y) == kBlack)
        flood(x, y, -2, nullptr);
  std::vector<std::vector<std::pair<int, int>>> regions;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if (label[y * w + x] == -1 && b.at(x, y) == kBlack) {
        regions.emplace_back();
        // The id equals the region's index. The pointer to the last list stays valid because the
        // fill never adds to regions.
        flood(x, y, static_cast<int>(regions.size()) - 1, &regions.back());
      }
  // Regions come in the order a row-by-row scan meets them, which need not be left to right.
  return regions;
}

// What one ship picture must show: the mean column of each window from left to right, and the
// number of pixels IsKeyDark picks out.
struct ShipFrame {
  int sprite;
  double windowX[3];
  int keyDark;
};
// The centres are whole numbers, so the first window steps by 4 and then 5 (25, 21, 16). The
// comparison with them allows 1 pixel either way.
constexpr ShipFrame kFrames[] = {{11, {25, 44, 64}, 49}, {12, {21, 39, 59}, 36}, {13, {16, 34, 54}, 89}};

class ShipTest : public testing::TestWithParam<ShipFrame> {};

TEST_P(ShipTest, HullCoversTheDescribedExtent) {
  // The box spans every pixel that isn't pure black, so even the faintest edge pixel widens it.
  const Box box = BoundsOf(Bmp::OfSprite(GetParam().sprite), [](const Rgb& c) { return c != kBlack; });
  EXPECT_TRUE(box.x0 == 1 || box.x0 == 2) << box.x0;
  EXPECT_EQ(box.x1, 75);
  EXPECT_TRUE(box.y0 == 4 || box.y0 == 5) << box.y0;
  EXPECT_TRUE(box.y1 == 33 || box.y1 == 34) << box.y1;
}

TEST_P(ShipTest, ThreeRoundBlackWindowsAtTheFramesCentres) {
  const auto regions = EnclosedBlackRegions(Bmp::OfSprite(GetParam().sprite));
  // This must stop the test on failure, because the last loop reads three centres.
  ASSERT_EQ(regions.size(), 3u);
  std::vector<double> centres;
  for (const auto& r : regions) {
    double sx = 0, sy = 0;
    // The start values lie outside the 80 x 40 picture, so the first pixel replaces them all.
    int x0 = 99, x1 = -1, y0 = 99, y1 = -1;
    for (auto [x, y] : r) {
      sx += x;
      sy += y;
      x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
    }
    // The centre is the mean column of the region's pixels, so it can fall between two columns.
    centres.push_back(sx / r.size());
    EXPECT_NEAR(x1 - x0 + 1, 8, 1);  // round: as tall as wide
    EXPECT_NEAR(y1 - y0 + 1, 8, 1);
    EXPECT_NEAR(sy / r.size(), 21, 2);
  }
  // Sorting puts the centres in the left-to-right order of windowX.
  std::sort(centres.begin(), centres.end());
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(centres[i], GetParam().windowX[i], 1.0) << i;
}

TEST_P(ShipTest, CountedEdgePixelsTurnBlackOnASixteenBitDisplay) {
  EXPECT_EQ(Bmp::OfSprite(GetParam().sprite).Count(IsKeyDark), GetParam().keyDark);
}

TEST_P(ShipTest, DomeHighlightsArePaleGreyGreenAtMost96_123_102) {
  const Bmp b = Bmp::OfSprite(GetParam().sprite);
  // Red alone decides which pixel is brightest. With a strict comparison the first of several
  // equal pixels is kept, and its whole colour is compared below.
  int brightest = 0;
  Rgb top{};
  for (int y = 0; y < b.height(); ++y)
    for (int x = 0; x < b.width(); ++x)
      if (b.at(x, y).r > brightest) brightest = b.at(x, y).r, top = b.at(x, y);
  EXPECT_EQ(top, (Rgb{96, 123, 102}));
  // Reddish pixels only in the dome (rows 5 to 9 and their blend).
  const Box reddish = BoundsOf(b, [](const Rgb& c) { return c.r > 0; });
  EXPECT_GE(reddish.x0, 26);
  EXPECT_LE(reddish.x1, 53);
  EXPECT_LE(reddish.y1, 11);
}

INSTANTIATE_TEST_SUITE_P(AllFrames, ShipTest, testing::ValuesIn(kFrames),
                         [](const auto& info) { return "Sprite" + std::to_string(info.param.sprite); });

TEST(Ship, WindowsMoveFivePixelsLeftEachFrame) {
  std::vector<double> first;
  for (const ShipFrame& f : kFrames) {
    const auto regions = EnclosedBlackRegions(Bmp::OfSprite(f.sprite));
    ASSERT_FALSE(regions.empty());
    double lo = 1e9;
    for (const auto& r : regions) {
      double sx = 0;
      for (auto [x, y] : r) sx += x;
      // The smallest mean column belongs to the leftmost window, whatever order the regions came
      // in.
      lo = std::min(lo, sx / r.size());
    }
    first.push_back(lo);
  }
  // The step is measured between pixel means, not taken from the rounded table, so it can be held
  // to 4.4 to 5.6 columns.
  EXPECT_NEAR(first[0] - first[1], 5.0, 0.6);
  EXPECT_NEAR(first[1] - first[2], 5.0, 0.6);
}

}  // namespace

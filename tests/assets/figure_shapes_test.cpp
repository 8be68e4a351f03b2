// The cannon and the invaders: strokes of the main green with a soft edge in fixed shades.
#include <gtest/gtest.h>

#include <set>

#include "asset_view.h"

using namespace asset_view;

namespace {

bool IsCore(const Rgb& c) { return c == kMain; }
bool IsLit(const Rgb& c) { return c != kBlack; }

// Runs of core pixels along a row, as (first, last) columns.
std::vector<std::pair<int, int>> CoreRuns(const Bmp& b, int y) {
  std::vector<std::pair<int, int>> runs;
  for (int x = 0; x < b.width(); ++x) {
    if (!IsCore(b.at(x, y))) continue;
    if (!runs.empty() && runs.back().second == x - 1) runs.back().second = x;
    else runs.push_back({x, x});
  }
  return runs;
}

TEST(Cannon, CoreIsExactlyTheFourBlocks) {
  const Box kBlocks[] = {{6, 20, 55, 33}, {10, 16, 51, 19}, {26, 8, 35, 15}, {30, 4, 31, 7}};
  const Bmp b = Bmp::OfSprite(8);
  for (int y = 0; y < b.height(); ++y)
    for (int x = 0; x < b.width(); ++x) {
      const bool inBlock = std::any_of(std::begin(kBlocks), std::end(kBlocks),
                                       [&](const Box& k) { return x >= k.x0 && x <= k.x1 && y >= k.y0 && y <= k.y1; });
      EXPECT_EQ(IsCore(b.at(x, y)), inBlock) << x << "," << y;
    }
}

TEST(Cannon, StraightEdgesFadeThroughTheTwoEdgeShades) {
  const Bmp b = Bmp::OfSprite(8);
  const Rgb kNear{0, 179, 81}, kFar{0, 71, 32};
  struct Probe {
    int x, y;
    Rgb shade;
  };
  const Probe kProbes[] = {
      {5, 26, kNear},  {4, 26, kFar},  {3, 26, kBlack},   // left of the base
      {56, 26, kNear}, {57, 26, kFar}, {58, 26, kBlack},  // right of the base
      {30, 34, kNear}, {30, 35, kFar}, {30, 36, kBlack},  // below the base
      {30, 3, kNear},  {31, 2, kFar},  {30, 1, kBlack},   // above the barrel
  };
  for (const Probe& p : kProbes) EXPECT_EQ(b.at(p.x, p.y), p.shade) << p.x << "," << p.y;
}

// Every figure of strokes uses only black, the main green and the listed edge shades.
TEST(StrokeFigures, UseOnlyTheListedShades) {
  const std::set<int> kGreens = {0, 18, 54, 71, 107, 125, 143, 179, 196, 214, 232, 250};
  const std::set<std::pair<int, int>> kShades = {{0, 0},    {18, 8},   {54, 24},  {71, 32},  {107, 48},  {125, 56},
                                                 {143, 65}, {179, 81}, {196, 89}, {214, 97}, {232, 105}, {250, 113}};
  for (int sprite : {8, 14, 15, 16, 17, 18, 19}) {
    const Bmp b = Bmp::OfSprite(sprite);
    EXPECT_EQ(b.Count([&](const Rgb& c) { return c.r != 0 || !kShades.count({c.g, c.b}); }), 0) << sprite;
  }
}

TEST(StrokeFigures, HaveNoPixelThatASixteenBitDisplayWouldHide) {
  for (int sprite : {8, 14, 15, 16, 17, 18, 19, 20, 21})
    EXPECT_EQ(Bmp::OfSprite(sprite).Count(IsKeyDark), 0) << sprite;
}

struct InvaderFacts {
  int sprite;
  Box covered;     // every non-black pixel
  int coreTopRow;  // highest core pixel
  int eyeWidth;
};

constexpr InvaderFacts kInvaders[] = {
    {14, {2, 2, 47, 37}, 4, 6}, {15, {2, 2, 47, 37}, 4, 6}, {16, {2, 0, 47, 37}, 2, 3},
    {17, {2, 0, 47, 37}, 2, 3}, {18, {1, 2, 48, 37}, 4, 7}, {19, {2, 2, 47, 37}, 4, 7},
};

class InvaderTest : public testing::TestWithParam<InvaderFacts> {};

TEST_P(InvaderTest, CoversItsExtentWithCoreFromTheTopRowToRow35) {
  const Bmp b = Bmp::OfSprite(GetParam().sprite);
  EXPECT_EQ(BoundsOf(b, IsLit), GetParam().covered);
  const Box core = BoundsOf(b, IsCore);
  EXPECT_EQ(core.y0, GetParam().coreTopRow);
  EXPECT_EQ(core.y1, 35);
}

TEST_P(InvaderTest, BodyIsSolidCoreAcrossColumns4To45) {
  const Bmp b = Bmp::OfSprite(GetParam().sprite);
  for (int y = 18; y <= 23; ++y) EXPECT_EQ(CoreRuns(b, y), (std::vector<std::pair<int, int>>{{4, 45}})) << y;
}

TEST_P(InvaderTest, TwoBlackEyesInRows14And15) {
  const Bmp b = Bmp::OfSprite(GetParam().sprite);
  const int w = GetParam().eyeWidth;
  for (int y : {14, 15}) {
    // The eyes are the pure black gaps between core runs (other gaps hold the soft edge).
    const auto runs = CoreRuns(b, y);
    std::vector<std::pair<int, int>> eyes;
    for (std::size_t i = 0; i + 1 < runs.size(); ++i) {
      const int x0 = runs[i].second + 1, x1 = runs[i + 1].first - 1;
      bool black = true;
      for (int x = x0; x <= x1; ++x) black = black && b.at(x, y) == kBlack;
      if (black) eyes.push_back({x0, x1});
    }
    ASSERT_EQ(eyes.size(), 2u) << y;
    for (auto [x0, x1] : eyes) {
      EXPECT_EQ(x1 - x0 + 1, w) << y;
      EXPECT_TRUE(IsCore(b.at(x0, 13)) && IsCore(b.at(x0, 16))) << "eyes are two rows tall";
    }
    EXPECT_EQ(eyes[0].first + eyes[1].second, b.width() - 1) << "eyes sit symmetrically";
  }
}

INSTANTIATE_TEST_SUITE_P(AllInvaders, InvaderTest, testing::ValuesIn(kInvaders),
                         [](const auto& info) { return "Sprite" + std::to_string(info.param.sprite); });

// Core width row by row, for the stepped heads and the feet.
struct RowRuns {
  int sprite;
  int row;
  std::vector<std::pair<int, int>> runs;
};

const RowRuns kRowRuns[] = {
    {14, 4, {{24, 25}}}, {14, 5, {{24, 25}}}, {14, 6, {{19, 30}}}, {14, 9, {{19, 30}}}, {14, 10, {{15, 34}}},
    {14, 11, {{15, 34}}}, {15, 6, {{19, 30}}}, {15, 10, {{15, 34}}},
    {18, 4, {{24, 25}}}, {18, 6, {{15, 34}}}, {18, 9, {{15, 34}}}, {18, 10, {{10, 39}}}, {18, 11, {{10, 39}}},
    {19, 5, {{24, 25}}}, {19, 7, {{15, 34}}}, {19, 11, {{10, 39}}},
    // The octopus strides to the corners, then tucks its feet in under the middle.
    {18, 34, {{3, 8}, {41, 46}}}, {18, 35, {{3, 8}, {41, 46}}},
    {19, 34, {{15, 20}, {29, 34}}}, {19, 35, {{15, 20}, {29, 34}}},
};

TEST(InvaderRows, CoreRunsAreTheDescribedOnes) {
  for (const RowRuns& r : kRowRuns)
    EXPECT_EQ(CoreRuns(Bmp::OfSprite(r.sprite), r.row), r.runs) << "sprite " << r.sprite << " row " << r.row;
}

TEST(InvaderRows, SquidTucksItsLegsInOnFourFeet) {
  EXPECT_EQ(CoreRuns(Bmp::OfSprite(15), 34).size(), 4u);
  EXPECT_EQ(CoreRuns(Bmp::OfSprite(14), 34).size(), 2u);
}

TEST(InvaderRows, CrabRaisesItsArmsBesideTheHeadInFrame1) {
  const Bmp down = Bmp::OfSprite(16), up = Bmp::OfSprite(17);
  for (int y = 10; y <= 17; ++y) {
    EXPECT_FALSE(IsCore(down.at(4, y))) << y;
    EXPECT_TRUE(IsCore(up.at(4, y))) << y;
  }
  EXPECT_TRUE(IsCore(down.at(4, 31)));
  EXPECT_FALSE(IsCore(down.at(4, 32)));
  EXPECT_FALSE(IsCore(up.at(4, 28)));
}

TEST(Shot, IsASolidBarOfTheMainGreen) {
  const Bmp b = Bmp::OfSprite(20);
  EXPECT_EQ(b.Count([](const Rgb& c) { return c != kMain; }), 0);
}

TEST(Bomb, IsALightBlueGreenBoltAcrossThePicture) {
  const Bmp b = Bmp::OfSprite(21);
  EXPECT_GT(b.Count([](const Rgb& c) { return c == Rgb{0, 255, 165}; }), 8);
  EXPECT_NE(b.at(7, 0), kBlack);   // starts in the top-right corner
  EXPECT_NE(b.at(0, 13), kBlack);  // ends in the bottom-left corner
  EXPECT_EQ(b.at(0, 0), kBlack);
  EXPECT_EQ(b.at(7, 13), kBlack);
  // Zigzag: the bolt reaches the left edge, then the right, then the left again.
  const auto lit = [&](int x, int y) { return b.at(x, y) != kBlack; };
  EXPECT_TRUE(lit(0, 5) && !lit(7, 5));
  EXPECT_TRUE(lit(7, 9) && !lit(0, 9));
  EXPECT_EQ(b.Count([](const Rgb& c) { return c.r != 0; }), 0);
}

}  // namespace

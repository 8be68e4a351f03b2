// The bonus ship: its odds, its crossing, its pictures in turn and the hits that score 100.
#include "game/play_fixture.h"

namespace {

using BonusShipTest = PlayFixture;

TEST_F(BonusShipTest, FirstDrawnAt638AndGoneAfter360Frames) {
  Start();
  s.random.SetMode(Random::Mode::Always);
  StepBonusShip(g, s);
  EXPECT_EQ(g.shipActive, 1);
  EXPECT_TRUE(Drew(DrawCall::Kind::Keyed, SpriteShip + g.shipFrame, 638, 20));
  EXPECT_EQ(TakeSounds(), std::vector<std::string>{"start 7 0"});

  // A ship out is not replaced, even by a draw that would always succeed.
  int drawn = 1;
  int lastX = 638;
  int frame = 1;
  while (g.shipActive != 0 && frame < 1000) {
    trace.draws.clear();
    StepBonusShip(g, s);
    ++frame;
    for (const DrawCall& d : DrawsOf(SpriteShip + g.shipFrame)) {
      EXPECT_EQ(d.x, lastX - 2);
      EXPECT_EQ(d.y, 20);
      lastX = d.x;
      ++drawn;
    }
  }
  EXPECT_EQ(drawn, 360);
  EXPECT_EQ(lastX, -80);
  EXPECT_EQ(frame, 361);  // the frame in which it reached -82, undrawn
  EXPECT_TRUE(trace.draws.empty());
  EXPECT_TRUE(TakeSounds().empty());
  // The earliest next ship comes in the following frame.
  StepBonusShip(g, s);
  EXPECT_EQ(g.shipActive, 1);
  EXPECT_EQ(g.shipX, 638);
}

TEST_F(BonusShipTest, NoRandomDrawWhileAShipIsOut) {
  Start();
  s.random.Seed(20260);
  Random reference;
  reference.Seed(20260);
  bool out = false;
  int x = 0;
  int appearances = 0;
  for (int frame = 1; frame <= 20000; ++frame) {
    if (!out && reference.RandomUpTo(500) == 500) {
      out = true;
      x = 640;
      ++appearances;
    }
    if (out) {
      x -= 2;
      if (x < -80) out = false;
    }
    StepBonusShip(g, s);
    ASSERT_EQ(g.shipActive, out ? 1 : 0) << "frame " << frame;
    if (out) {
      ASSERT_EQ(g.shipX, x) << "frame " << frame;
    }
  }
  EXPECT_GE(appearances, 3);
}

TEST_F(BonusShipTest, AHitScores100AndParksTheShotWhateverItsState) {
  for (const int shotActive : {1, 0}) {
    SCOPED_TRACE(shotActive ? "shot in flight" : "shot ended");
    Start();
    g.shipActive = 1;
    g.shipX = 402;
    g.shipFrame = 1;
    const auto spot = ShotSpotOn(SpriteShip + 1, 400, 20);
    ASSERT_TRUE(spot.has_value());
    g.shotX = spot->x;
    g.shotY = spot->y;
    g.shotActive = shotActive;
    g.score = 30;
    StepBonusShip(g, s);
    EXPECT_EQ(g.score, 130);
    EXPECT_EQ(g.shipActive, 0);
    EXPECT_EQ(g.shotActive, 0);
    EXPECT_EQ(g.shotX, 0);
    EXPECT_EQ(g.shotY, 0);
    EXPECT_TRUE(trace.draws.empty());
    EXPECT_TRUE(TakeSounds().empty());
  }
}

TEST_F(BonusShipTest, AnExpiredOrParkedShotNeverHitsAShip) {
  struct Case {
    const char* what;
    int shotX;
    int shotY;
  };
  const Case cases[] = {{"ended at y 8, left", 40, 8},
                        {"ended at y 8, middle", 330, 8},
                        {"ended at y 8, right", 600, 8},
                        {"parked", 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Start();
    g.shotX = c.shotX;
    g.shotY = c.shotY;
    g.shipActive = 1;
    g.shipX = 640;
    for (int frame = 0; frame < 360; ++frame) {
      g.shipFrame = frame % 3;
      StepBonusShip(g, s);
      ASSERT_EQ(g.shipActive, 1) << "frame " << frame;
    }
    EXPECT_EQ(g.score, 0);
  }
}

TEST_F(BonusShipTest, TheFrozenShotOfAGameOverBringsAShipDown) {
  Start();
  const auto spot = ShotSpotOn(SpriteShip, 0, 20);
  ASSERT_TRUE(spot.has_value());
  g.gameOver = 1;
  g.marchDir = 0;
  g.shotActive = 1;
  g.shotX = 300;
  g.shotY = spot->y;
  g.score = 50;
  s.random.SetMode(Random::Mode::Always);
  Frame();  // the ship appears
  s.random.SetMode(Random::Mode::Never);
  for (int frame = 0; frame < 400 && g.shipActive != 0; ++frame) Frame();
  EXPECT_EQ(g.shipActive, 0);
  EXPECT_EQ(g.score, 150);
  EXPECT_EQ(g.shotX, 0);
  EXPECT_EQ(g.shotY, 0);
  EXPECT_EQ(g.gameOver, 1);
  Frame();
  EXPECT_EQ(g.hiScore, 150);
}

// The frame of the first success of RandomUpTo(odds) == odds from `seed`, or 0 within
// `limit` frames.
int FirstSuccess(std::uint32_t seed, int odds, int limit) {
  Random r;
  r.Seed(seed);
  for (int frame = 1; frame <= limit; ++frame) {
    if (r.RandomUpTo(odds) == odds) return frame;
  }
  return 0;
}

// The odds are 1 in 501. Most seeds cannot tell 500 from 499 (both succeed on nearly the
// same top end of the engine's numbers), so the test looks for a seed whose first ship
// the two odds bring in different frames, and expects the one that 500 gives.
TEST_F(BonusShipTest, TheShipComesWithOddsOfOneIn501) {
  constexpr int kLimit = 5000;
  std::uint32_t seed = 0;
  int with500 = 0;
  for (std::uint32_t candidate = 1; candidate < 200000 && seed == 0; ++candidate) {
    const int a = FirstSuccess(candidate, 500, kLimit);
    if (a != 0 && a != FirstSuccess(candidate, 499, kLimit)) {
      seed = candidate;
      with500 = a;
    }
  }
  ASSERT_NE(seed, 0u) << "no seed tells 500 from 499";
  Start();
  s.random.Seed(seed);
  int frame = 0;
  while (g.shipActive == 0 && frame < kLimit) {
    StepBonusShip(g, s);
    ++frame;
  }
  EXPECT_EQ(frame, with500) << "seed " << seed << "; 499 would give frame "
                            << FirstSuccess(seed, 499, kLimit);
}

// Whole frames with a ship crossing: each frame draws one ship picture, the pictures 11,
// 12 and 13 in turn, each for the animation counter's 21 frames.
TEST_F(BonusShipTest, TheShipShowsItsThreePicturesInTurn) {
  Start();
  g.shipActive = 1;
  g.shipX = 640;
  std::vector<int> pictures;
  for (int frame = 0; frame < 300 && g.shipActive != 0; ++frame) {
    Frame();
    std::vector<int> ships;
    for (const DrawCall& d : trace.draws) {
      if (d.kind == DrawCall::Kind::Keyed && d.sprite >= SpriteShip && d.sprite < SpriteShip + 3)
        ships.push_back(d.sprite);
    }
    ASSERT_EQ(ships.size(), 1u) << "frame " << frame;
    pictures.push_back(ships.front());
  }
  ASSERT_EQ(pictures.size(), 300u);
  // Runs of one picture: the first may be cut short by the ship's start, the last by the end.
  std::vector<std::pair<int, int>> runs;  // picture, length
  for (int p : pictures) {
    if (runs.empty() || runs.back().first != p) runs.push_back({p, 0});
    ++runs.back().second;
  }
  ASSERT_GE(runs.size(), 6u);
  for (std::size_t i = 1; i < runs.size(); ++i) {
    SCOPED_TRACE("run " + std::to_string(i));
    EXPECT_EQ(runs[i].first, SpriteShip + (runs[i - 1].first - SpriteShip + 1) % 3);
    if (i + 1 < runs.size()) {
      EXPECT_EQ(runs[i].second, g.animDelay + 1);
    }
  }
}

}  // namespace

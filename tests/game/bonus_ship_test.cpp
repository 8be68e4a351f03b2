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

}  // namespace

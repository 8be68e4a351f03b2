// Bombs: their fall, their removal, new ones in drop order, and hits on the cannon.
#include "game/play_fixture.h"

namespace {

using BombsTest = PlayFixture;

std::vector<std::pair<int, int>> Places(const RecordList<Bomb>& bombs) {
  std::vector<std::pair<int, int>> out;
  for (const Bomb& b : bombs) out.emplace_back(b.x, b.y);
  return out;
}

TEST_F(BombsTest, DrawnDownTo470AndRemovedBelowIt) {
  struct Case {
    int startY;
    bool kept;
  };
  const Case cases[] = {{466, true}, {468, true}, {469, false}, {470, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE("from y " + std::to_string(c.startY));
    Start();
    AddBomb(50, c.startY);
    StepBombs(g, s);
    EXPECT_EQ(g.bombs.Size(), c.kept ? 1u : 0u);
    EXPECT_EQ(Drew(DrawCall::Kind::Keyed, SpriteBomb, 50, c.startY + 2), c.kept);
    EXPECT_EQ(DrawsOf(SpriteBomb).size(), c.kept ? 1u : 0u);
  }
}

TEST_F(BombsTest, RemovingABombDoesNotSkipTheNextOne) {
  Start();
  AddBomb(50, 469);
  AddBomb(60, 100);
  AddBomb(70, 470);
  AddBomb(80, 200);
  StepBombs(g, s);
  EXPECT_EQ(Places(g.bombs), (std::vector<std::pair<int, int>>{{60, 102}, {80, 202}}));
  EXPECT_EQ(DrawsOf(SpriteBomb).size(), 2u);
  EXPECT_TRUE(Drew(DrawCall::Kind::Keyed, SpriteBomb, 60, 102));
  EXPECT_TRUE(Drew(DrawCall::Kind::Keyed, SpriteBomb, 80, 202));
}

TEST_F(BombsTest, NewBombsFallInTheirOwnFrameAndAppendInDropOrder) {
  Start();
  OnlyInvader(100, 100);
  AddBomb(50, 100);
  AddBomb(60, 469);
  s.random.SetMode(Random::Mode::Always);
  Frame();
  // Dropped at the invader's x + 25, y + 40, then fallen 2 in the same frame.
  EXPECT_TRUE(Drew(DrawCall::Kind::Keyed, SpriteBomb, 125, 142));
  EXPECT_EQ(Places(g.bombs), (std::vector<std::pair<int, int>>{{50, 102}, {125, 142}}));
  Frame();
  EXPECT_EQ(Places(g.bombs),
            (std::vector<std::pair<int, int>>{{50, 104}, {125, 144}, {125, 142}}));
}

TEST_F(BombsTest, TwoBombsOnTheCannonInOneFrame) {
  Start();
  const auto touch = TouchSpot(SpriteCannon, g.playerX, g.playerY, SpriteBomb);
  ASSERT_TRUE(touch.has_value());
  // The test is made after the bomb's move.
  AddBomb(touch->x, touch->y - 2);
  AddBomb(touch->x, touch->y - 2);
  AddBomb(50, 100);  // a bomb after them is still moved and drawn
  Frame();
  EXPECT_EQ(g.gameOver, 1);
  EXPECT_EQ(g.marchDir, 0);
  EXPECT_EQ(TakeSounds(),
            (std::vector<std::string>{"halt -1", "start 2 0", "halt -1", "start 2 0"}));
  EXPECT_EQ(DrawsOf(SpriteBomb).size(), 3u);
  EXPECT_TRUE(Drew(DrawCall::Kind::Keyed, SpriteBomb, touch->x, touch->y));
  EXPECT_TRUE(Drew(DrawCall::Kind::Keyed, SpriteBomb, 50, 102));
  // The game is over in this same frame: the banner instead of the cannon.
  EXPECT_TRUE(DrawsOf(SpriteCannon).empty());
  EXPECT_TRUE(Drew(DrawCall::Kind::Opaque, SpriteGameOver, 162, 200));
  EXPECT_EQ(g.bombs.Size(), 3u);
}

TEST_F(BombsTest, ABombBesideTheCannonsEdgeDoesNotHit) {
  Start();
  // The cannon covers columns 300 to 360 and rows 420 to 458; these bombs, after their
  // move, only share an edge with its rectangle.
  AddBomb(361, 428);
  AddBomb(292, 428);
  AddBomb(320, 457);
  StepBombs(g, s);
  EXPECT_EQ(g.gameOver, 0);
  EXPECT_TRUE(TakeSounds().empty());
}

TEST_F(BombsTest, FrozenDuringGameOverWhileNewOnesPileUp) {
  Start();
  AddBomb(50, 100);
  AddBomb(60, 470);
  g.gameOver = 1;
  g.marchDir = 0;
  StepBombs(g, s);
  EXPECT_EQ(Places(g.bombs), (std::vector<std::pair<int, int>>{{50, 100}, {60, 470}}));
  EXPECT_TRUE(DrawsOf(SpriteBomb).empty());

  s.random.SetMode(Random::Mode::Always);
  Frame();
  EXPECT_EQ(g.bombs.Size(), 52u);
  EXPECT_TRUE(DrawsOf(SpriteBomb).empty());
  EXPECT_EQ(g.bombs.begin()->y, 100);
}

TEST_F(BombsTest, NoBombsNoWork) {
  Start();
  StepBombs(g, s);
  EXPECT_TRUE(trace.draws.empty());
  EXPECT_EQ(g.gameOver, 0);
}

}  // namespace

// A new wave: five rows of ten in creation order, and what it resets.
#include "game/play_fixture.h"

namespace {

using WaveTest = PlayFixture;

TEST_F(WaveTest, BuildsFiveRowsOfTenInCreationOrder) {
  Start();
  struct Row {
    int y;
    int image;
    int points;
  };
  const Row rows[] = {{60, SpriteInvaderTop, 40},
                      {110, SpriteInvaderMid, 20},
                      {160, SpriteInvaderMid, 20},
                      {210, SpriteInvaderLow, 10},
                      {260, SpriteInvaderLow, 10}};
  int n = 0;
  for (const Invader& invader : g.invaders) {
    SCOPED_TRACE("invader " + std::to_string(n + 1));
    const Row& row = rows[n / 10];
    EXPECT_EQ(invader.x, 50 * (n % 10 + 1));
    EXPECT_EQ(invader.y, row.y);
    EXPECT_EQ(invader.image, row.image);
    EXPECT_EQ(invader.points, row.points);
    EXPECT_EQ(invader.dead, 0);
    ++n;
  }
  EXPECT_EQ(n, 50);
  // The cursor is left on the last invader: a 50th kill in mid-pass goes on from there.
  ASSERT_FALSE(g.invaders.BeforeFirst());
  EXPECT_EQ(g.invaders.Current().x, 500);
  EXPECT_EQ(g.invaders.Current().y, 260);
  EXPECT_FALSE(g.invaders.StepCursor());
}

TEST_F(WaveTest, ResetsTheWaveAndLeavesEverythingElse) {
  for (const bool audio : {true, false}) {
    SCOPED_TRACE(audio ? "sound on" : "sound off");
    Start(audio);
    g.score = 1230;
    g.hiScore = 4560;
    g.playerX = 123;
    g.playerY = 420;
    g.marchTick = 3;
    g.animTick = 17;
    g.invaderFrame = 1;
    g.dropPending = 1;
    g.shipActive = 1;
    g.shipX = 200;
    g.shipFrame = 2;
    g.shotActive = 1;
    g.shotX = 333;
    g.shotY = 44;
    g.gameOver = 1;
    g.kills = 37;
    g.marchDir = 0;
    g.marchDelay = 1;
    g.animDelay = 10;
    g.bombOdds = 500;
    g.dropDistance = 13;
    InvaderAt(7).dead = 1;
    AddInvader(1, 2);
    AddBomb(10, 20);
    AddBomb(30, 40);
    g.bombs.RewindCursor();
    g.bombs.StepCursor();

    SetupWave(g, s);

    EXPECT_EQ(g.invaders.Size(), 50u);
    EXPECT_EQ(InvaderAt(7).dead, 0);
    EXPECT_EQ(g.bombs.Size(), 0u);
    EXPECT_TRUE(g.bombs.BeforeFirst());
    EXPECT_EQ(g.shotActive, 0);
    EXPECT_EQ(g.shotX, 0);
    EXPECT_EQ(g.shotY, 0);
    EXPECT_EQ(g.gameOver, 0);
    EXPECT_EQ(g.kills, 0);
    EXPECT_EQ(g.marchDir, 1);
    EXPECT_EQ(g.marchDelay, 4);
    EXPECT_EQ(g.animDelay, 20);
    EXPECT_EQ(g.bombOdds, 2000);
    EXPECT_EQ(g.dropDistance, 10);
    // Untouched: the score, the cannon, the counters and a ship on its way.
    EXPECT_EQ(g.score, 1230);
    EXPECT_EQ(g.hiScore, 4560);
    EXPECT_EQ(g.playerX, 123);
    EXPECT_EQ(g.marchTick, 3);
    EXPECT_EQ(g.animTick, 17);
    EXPECT_EQ(g.invaderFrame, 1);
    EXPECT_EQ(g.dropPending, 1);
    EXPECT_EQ(g.shipActive, 1);
    EXPECT_EQ(g.shipX, 200);
    EXPECT_EQ(g.shipFrame, 2);
    // Only the march sound is started; nothing is stopped.
    EXPECT_EQ(TakeSounds(), audio ? std::vector<std::string>{"start 3 1"}
                                  : std::vector<std::string>{});
  }
}

}  // namespace

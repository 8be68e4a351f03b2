// Kills: the points, the parked shot, one kill a pass, and the speed-ups and new wave they
// bring.
#include "game/play_fixture.h"

namespace {

using KillsTest = PlayFixture;

TEST_F(KillsTest, AKilledInvaderScoresParksTheShotAndStillTakesItsTurn) {
  Start();
  s.random.SetMode(Random::Mode::Always);
  AimAt(23);  // row 3, column 3, at (150, 160), 20 points
  g.shotActive = 1;
  g.marchTick = 0;
  PassInvaders(g, s);
  const Invader& hit = InvaderAt(23);
  EXPECT_EQ(hit.dead, 1);
  EXPECT_EQ(g.score, 20);
  EXPECT_EQ(g.kills, 1);
  EXPECT_EQ(g.shotActive, 0);
  EXPECT_EQ(g.shotX, 0);
  EXPECT_EQ(g.shotY, 0);
  EXPECT_EQ(TakeSounds(), std::vector<std::string>{"start 8 0"});
  // Steps, is drawn at the new place and drops a bomb from it, all in the frame of its death.
  EXPECT_EQ(hit.x, 151);
  EXPECT_TRUE(Drew(DrawCall::Kind::Opaque, SpriteOf(hit), 151, 160));
  bool bombFromIt = false;
  for (const Bomb& b : g.bombs) bombFromIt = bombFromIt || (b.x == 176 && b.y == 200);
  EXPECT_TRUE(bombFromIt);

  // From the next pass on it is skipped altogether.
  trace.draws.clear();
  const std::size_t bombs = g.bombs.Size();
  PassInvaders(g, s);
  EXPECT_EQ(hit.x, 151);
  EXPECT_FALSE(Drew(DrawCall::Kind::Opaque, SpriteOf(hit), 151, 160));
  EXPECT_EQ(g.bombs.Size(), bombs + 49);
}

TEST_F(KillsTest, TheStoredShotKillsWhateverItsStateAndTheGamesState) {
  struct Case {
    const char* what;
    int shotActive;
    int gameOver;
  };
  const Case cases[] = {{"in flight", 1, 0},
                        {"ended, left at its last place", 0, 0},
                        {"frozen by a game over", 1, 1},
                        {"ended, during game over", 0, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Start();
    g.shotActive = c.shotActive;
    g.gameOver = c.gameOver;
    if (c.gameOver != 0) g.marchDir = 0;
    AimAt(5);
    PassInvaders(g, s);
    EXPECT_EQ(InvaderAt(5).dead, 1);
    EXPECT_EQ(g.score, 40);
    EXPECT_EQ(g.kills, 1);
    EXPECT_EQ(g.gameOver, c.gameOver);
  }
}

TEST_F(KillsTest, OneKillPerPassEvenWhenTheShotCoversTwoInvaders) {
  Start();
  OnlyInvader(200, 200, SpriteInvaderMid, 20);
  AddInvader(200, 200, SpriteInvaderMid, 20);
  AimAt(1);
  PassInvaders(g, s);
  EXPECT_EQ(InvaderAt(1).dead, 1);
  EXPECT_EQ(InvaderAt(2).dead, 0);
  EXPECT_EQ(g.score, 20);
}

TEST_F(KillsTest, AnInvaderOnTheCannonAndUnderTheShotEndsTheGameAndIsScored) {
  Start();
  const auto touch = TouchSpot(SpriteCannon, g.playerX, g.playerY, SpriteInvaderLow + g.invaderFrame);
  ASSERT_TRUE(touch.has_value());
  OnlyInvader(touch->x, touch->y);
  AimAt(1);
  PassInvaders(g, s);
  EXPECT_EQ(g.gameOver, 1);
  EXPECT_EQ(g.score, 10);
  EXPECT_EQ(g.kills, 1);
  EXPECT_EQ(TakeSounds(), (std::vector<std::string>{"halt -1", "start 2 0", "start 8 0"}));
}

// The wave killed in list order, one kill a pass: each stage of the speed-up table is
// entered at its kill, with its sounds.
TEST_F(KillsTest, SpeedUpTableKillByKill) {
  struct Stage {
    int firstKill;
    int marchDelay;
    int animDelay;
    int bombOdds;
    int dropDistance;
    int marchSound;  // started at the stage's first kill; 0: none
  };
  const Stage stages[] = {
      {1, 4, 20, 2000, 10, 0},
      {10, 3, 20, 1500, 11, 0},  // the 10-kill tier leaves animDelay and the sound alone
      {20, 2, 15, 1000, 12, SoundMarch2},
      {30, 1, 10, 500, 13, SoundMarch3},
      {40, 0, 5, 100, 14, SoundMarch4},
  };
  Start();
  g.marchTick = 1;  // no march step: the invaders stay where they are aimed at
  for (int kill = 1; kill < 50; ++kill) {
    SCOPED_TRACE("kill " + std::to_string(kill));
    const Stage* stage = &stages[0];
    for (const Stage& st : stages) {
      if (kill >= st.firstKill) stage = &st;
    }
    AimAt(kill);
    PassInvaders(g, s);
    ASSERT_EQ(g.kills, kill);
    EXPECT_EQ(g.marchDelay, stage->marchDelay);
    EXPECT_EQ(g.animDelay, stage->animDelay);
    EXPECT_EQ(g.bombOdds, stage->bombOdds);
    EXPECT_EQ(g.dropDistance, stage->dropDistance);
    std::vector<std::string> sounds{"start 8 0"};
    if (kill == stage->firstKill && stage->marchSound != 0) {
      // The stop of every sound cuts the hit sound just started.
      sounds.push_back("halt -1");
      sounds.push_back("start " + std::to_string(stage->marchSound) + " 1");
    }
    EXPECT_EQ(TakeSounds(), sounds);
  }
  AimAt(50);
  PassInvaders(g, s);
  EXPECT_EQ(TakeSounds(), (std::vector<std::string>{"start 8 0", "halt -1", "start 3 1"}));
  EXPECT_EQ(g.kills, 0);
  EXPECT_EQ(g.marchDelay, 4);
  EXPECT_EQ(g.animDelay, 20);
  EXPECT_EQ(g.bombOdds, 2000);
  EXPECT_EQ(g.dropDistance, 10);
  EXPECT_EQ(g.score, 10 * 40 + 20 * 20 + 20 * 10);
}

// The 50th kill rebuilds the wave from inside the pass; the pass goes on with the new
// wave's last invader, which alone steps, is drawn and may bomb in this frame.
TEST_F(KillsTest, FiftiethKillInAMarchFrame) {
  struct Case {
    const char* what;
    bool earlierInvaderAtTheSide;
    int drop;
  };
  const Case cases[] = {{"plain", false, 0},
                        {"an earlier invader turned the march", true, 10}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Start();
    for (int n = 1; n < 50; ++n) InvaderAt(n).dead = 1;
    if (c.earlierInvaderAtTheSide) {
      InvaderAt(1).dead = 0;
      InvaderAt(1).x = 571;
    }
    g.kills = 49;
    g.score = 1000;
    AimAt(50);
    g.shotActive = 1;
    g.marchTick = 0;
    s.random.SetMode(Random::Mode::Always);
    PassInvaders(g, s);
    if (g.dropPending != 0) DropFormation(g);

    EXPECT_EQ(g.invaders.Size(), 50u);
    const int rowY[] = {60, 110, 160, 210, 260};
    for (int n = 1; n < 50; ++n) {
      const Invader& invader = InvaderAt(n);
      ASSERT_EQ(invader.dead, 0);
      ASSERT_EQ(invader.x, 50 * ((n - 1) % 10 + 1)) << n;
      ASSERT_EQ(invader.y, rowY[(n - 1) / 10] + c.drop) << n;
    }
    EXPECT_EQ(InvaderAt(50).x, 501);
    EXPECT_EQ(InvaderAt(50).y, 260 + c.drop);
    EXPECT_EQ(g.marchDir, 1);
    EXPECT_EQ(g.kills, 0);
    EXPECT_EQ(g.score, 1010);
    EXPECT_EQ(g.shotActive, 0);
    EXPECT_EQ(TakeSounds(), (std::vector<std::string>{"start 8 0", "halt -1", "start 3 1"}));
    // Of the new wave only its last invader is drawn, and the bombs dropped earlier in the
    // pass are gone with the old wave: one bomb, from the new last invader.
    EXPECT_TRUE(Drew(DrawCall::Kind::Opaque, SpriteOf(InvaderAt(50)), 501, 260));
    EXPECT_EQ(InvaderDraws(), c.earlierInvaderAtTheSide ? 2 : 1);
    ASSERT_EQ(g.bombs.Size(), 1u);
    EXPECT_EQ(g.bombs.begin()->x, 526);
    EXPECT_EQ(g.bombs.begin()->y, 300);
  }
}

TEST_F(KillsTest, FiftiethKillDuringGameOverResumesPlayWithoutTheRestartsResets) {
  Start();
  for (int n = 1; n < 50; ++n) InvaderAt(n).dead = 1;
  g.kills = 49;
  g.score = 700;
  g.gameOver = 1;
  g.marchDir = 0;
  g.playerX = 100;
  g.shotActive = 1;
  // The frame's counters must not turn the animation before the pass aims.
  g.animTick = 0;
  AimAt(50);
  Frame();
  EXPECT_EQ(g.gameOver, 0);
  EXPECT_EQ(g.score, 710);
  EXPECT_EQ(g.playerX, 100);
  // Play again in this same frame: the cannon is drawn, not the banner.
  EXPECT_TRUE(Drew(DrawCall::Kind::Opaque, SpriteCannon, 100, 420));
  EXPECT_TRUE(DrawsOf(SpriteGameOver).empty());
}

}  // namespace

// The formation: its counters, the march, the reversals and drops at the sides.
#include "game/play_fixture.h"

namespace {

// --- counters ---

TEST(Counters, AMarchFrameComesEveryDelayPlusOneFrames) {
  struct Case {
    int marchDelay;
    std::vector<int> marchFrames;  // within the first 12 frames
  };
  // A march frame is one that leaves marchTick at 0. With a delay of 4 the tick goes 1, 2, 3, 4,
  // 0, so frames 5 and 10 march; with a delay of 0 it is 0 in each frame.
  const Case cases[] = {{4, {5, 10}}, {2, {3, 6, 9, 12}}, {0, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}}};
  for (const Case& c : cases) {
    SCOPED_TRACE("marchDelay " + std::to_string(c.marchDelay));
    GameState g;
    g.marchDelay = c.marchDelay;
    g.animDelay = 20;
    std::vector<int> seen;
    for (int frame = 1; frame <= 12; ++frame) {
      AdvanceCounters(g);
      if (g.marchTick == 0) seen.push_back(frame);
    }
    EXPECT_EQ(seen, c.marchFrames);
  }
}

TEST(Counters, InvaderAndShipFramesTurnTogetherEveryAnimDelayPlusOne) {
  GameState g;
  g.marchDelay = 4;
  g.animDelay = 20;
  struct Expect {
    int frame;
    int invaderFrame;
    int shipFrame;
  };
  // One turn takes 21 frames. The invaders have two pictures and the ship three, so the second
  // turn, at 42, gives 0 and 2, and the third, at 63, gives 1 and 0. Frames 20 and 41 are the last
  // before a turn.
  const Expect expects[] = {{20, 0, 0}, {21, 1, 1}, {41, 1, 1}, {42, 0, 2}, {63, 1, 0}, {84, 0, 1}};
  int frame = 0;
  for (const Expect& e : expects) {
    // The state and the frame count carry over from one row to the next, so the rows must stand in
    // rising frame order.
    while (frame < e.frame) {
      AdvanceCounters(g);
      ++frame;
    }
    SCOPED_TRACE("frame " + std::to_string(e.frame));
    EXPECT_EQ(g.invaderFrame, e.invaderFrame);
    EXPECT_EQ(g.shipFrame, e.shipFrame);
  }
}

TEST(Counters, ALowerDelayTakesEffectAtOnce) {
  GameState g;
  // The tick is already past the new delay. A test for equality alone would miss it and let the
  // tick run on, so this needs a test for reaching or passing the limit.
  g.marchTick = 3;
  g.marchDelay = 1;  // lowered from 4 by a speed-up
  g.animTick = 12;
  g.animDelay = 10;
  AdvanceCounters(g);
  EXPECT_EQ(g.marchTick, 0);
  EXPECT_EQ(g.animTick, 0);
  EXPECT_EQ(g.invaderFrame, 1);
}

// --- the march ---

using FormationTest = PlayFixture;

// A march step comes every 5 frames. Column 10 starts at 500 and stands at 571 after 71 steps, in
// frame 355; the 72nd step, in frame 360, is the first to find it beyond 570.
TEST_F(FormationTest, FirstReversalAtFrame360LeavesTheSpacingUneven) {
  Start();
  Frames(4);
  EXPECT_EQ(InvaderAt(1).x, 50);
  Frame();  // frame 5, the first march step
  EXPECT_EQ(InvaderAt(1).x, 51);
  Frames(354);  // through frame 359
  EXPECT_EQ(InvaderAt(10).x, 571);
  EXPECT_EQ(g.marchDir, 1);

  Frame();  // frame 360: row 1 column 10 is tested at 571
  EXPECT_EQ(g.marchDir, -1);
  EXPECT_EQ(g.dropPending, 0);
  const int rowY[] = {60, 110, 160, 210, 260};
  for (int row = 1; row <= 5; ++row) {
    for (int column = 1; column <= 10; ++column) {
      SCOPED_TRACE("row " + std::to_string(row) + " column " + std::to_string(column));
      // Records run row by row, ten to a row: row 2 column 1 is number 11.
      const Invader& invader = InvaderAt(10 * (row - 1) + column);
      int x = 50 * column + 70;  // stepped left after the turn
      if (column == 10) x = 570;
      // Row 1's first nine had stepped before column 10 turned the march, so they stand 2 further
      // right than the same columns below. Column 9 is at 522 there, only 48 from column 10, while
      // the other rows keep their 50.
      if (row == 1 && column < 10) x = 50 * column + 72;  // stepped right before it
      EXPECT_EQ(invader.x, x);
      // All five invaders of column 10 stood at 571 in this pass, yet the formation falls just
      // once, by 10.
      EXPECT_EQ(invader.y, rowY[row - 1] + 10);
      // Drawn by the pass at the stepped place, before the drop.
      EXPECT_TRUE(Drew(DrawCall::Kind::Opaque, SpriteOf(invader), x, rowY[row - 1]));
    }
  }

  // The next march step (frame 365): column 10 stands at exactly 570 and does not turn.
  Frames(5);
  EXPECT_EQ(g.marchDir, -1);
  EXPECT_EQ(InvaderAt(10).x, 569);
  EXPECT_EQ(InvaderAt(10).y, 70);
  EXPECT_EQ(InvaderAt(1).x, 121);
}

TEST_F(FormationTest, SideTestsOnOneInvader) {
  struct Case {
    const char* what;
    int x;
    int dir;
    bool marchFrame;
    int xAfter;
    int dirAfter;
    int yAfter;
  };
  // The side is tested at the place before the step, and a turn takes effect in that same step:
  // 571 turns and goes to 570, while 570 still goes on to 571. The direction does not matter to
  // the test, so an invader at 9 already going right drops as well.
  const Case cases[] = {
      {"at 570 going right", 570, 1, true, 571, 1, 200},
      {"at 571 going right", 571, 1, true, 570, -1, 210},
      {"at 10 going left", 10, -1, true, 9, -1, 200},
      {"at 9 going left", 9, -1, true, 10, 1, 210},
      {"at 9 going right", 9, 1, true, 10, 1, 210},
      // Game over left marchDir at 0; an invader beyond a side starts the march again.
      {"beyond the right side, standing", 600, 0, true, 599, -1, 210},
      {"beyond the left side, standing", 3, 0, true, 4, 1, 210},
      {"standing inside", 300, 0, true, 300, 0, 200},
      {"not a march frame", 600, 1, false, 600, 1, 200},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Start();
    OnlyInvader(c.x, 200);
    g.marchDir = c.dir;
    // The tick is set by hand, as no counter runs here: 0 makes this a march frame, and 1 an
    // ordinary one, in which even x 600 brings no turn.
    g.marchTick = c.marchFrame ? 0 : 1;
    PassInvaders(g, s);
    // The pass only asks for the drop through dropPending; the fall is a separate step after it,
    // which also clears the request.
    if (g.dropPending != 0) DropFormation(g);
    EXPECT_EQ(InvaderAt(1).x, c.xAfter);
    EXPECT_EQ(g.marchDir, c.dirAfter);
    EXPECT_EQ(InvaderAt(1).y, c.yAfter);
    EXPECT_EQ(g.dropPending, 0);
  }
}

TEST_F(FormationTest, DeadInvadersDropButNeverMarchNorShow) {
  Start();
  InvaderAt(12).dead = 1;  // row 2, column 2, at (100, 110)
  for (int frame = 1; frame <= 360; ++frame) {
    Frame();
    // The dead invader keeps its record, so numbers 11 and 13 still name its neighbours, but it is
    // missing from the 50 pictures.
    ASSERT_EQ(InvaderDraws(), 49) << "frame " << frame;
  }
  EXPECT_EQ(InvaderAt(12).x, 100);
  EXPECT_EQ(InvaderAt(12).y, 120);
  EXPECT_EQ(InvaderAt(11).x, 120);  // its live neighbour marched
}

TEST_F(FormationTest, TheDropMovesEveryRecordOnceByTheCurrentDistance) {
  Start();
  // A distance other than the usual first drop of 10 shows that the fall is read from the state:
  // 60 becomes 73, and the dead invader's 260 becomes 273.
  g.dropDistance = 13;
  g.dropPending = 1;
  InvaderAt(50).dead = 1;
  DropFormation(g);
  EXPECT_EQ(InvaderAt(1).y, 73);
  EXPECT_EQ(InvaderAt(50).y, 273);
  EXPECT_EQ(g.dropPending, 0);
}

// --- the cannon and the bottom line ---

TEST_F(FormationTest, AnInvaderOnTheCannonOrBelowTheLineEndsTheGame) {
  Start();
  const auto touch = TouchSpot(SpriteCannon, g.playerX, g.playerY, SpriteInvaderLow + g.invaderFrame);
  ASSERT_TRUE(touch.has_value());
  ASSERT_LE(touch->y, 410);  // a true touch, not the bottom line
  struct Case {
    const char* what;
    int x;
    int y;
    bool ends;
  };
  // The line itself is still allowed: 410 plays on and 411 ends the game. The cannon is 61 wide
  // from x 300, so its last column is 360 and an invader at 361 shares none with it.
  const Case cases[] = {
      {"on the bottom line", 50, 410, false},
      {"below the bottom line", 50, 411, true},
      {"touching the cannon", touch->x, touch->y, true},
      {"sharing only the cannon's right edge", 361, 400, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Start();
    OnlyInvader(c.x, c.y);
    // On a march frame, an invader that does not end the game steps 1 to the right, while one that
    // does sets marchDir to 0 before its own step and so stays in place.
    g.marchTick = 0;
    PassInvaders(g, s);
    EXPECT_EQ(g.gameOver, c.ends ? 1 : 0);
    EXPECT_EQ(InvaderAt(1).dead, c.ends ? 1 : 0);
    EXPECT_EQ(g.marchDir, c.ends ? 0 : 1);
    const std::vector<std::string> hitSounds{"halt -1", "start 2 0"};
    EXPECT_EQ(TakeSounds(), c.ends ? hitSounds : std::vector<std::string>{});
    // Marked dead, it still takes this frame's step (with marchDir now 0) and is drawn.
    EXPECT_EQ(InvaderAt(1).x, c.ends ? c.x : c.x + 1);
    EXPECT_EQ(InvaderDraws(), 1);
    // An invader lost this way is marked dead but is not a kill: neither the score nor the count
    // of kills changes.
    EXPECT_EQ(g.score, 0);
    EXPECT_EQ(g.kills, 0);
  }
}

TEST_F(FormationTest, DuringGameOverEachFurtherInvaderAtTheLineRestartsTheHitSound) {
  Start();
  // The first two are below 410 and the third is above it, so only two are marked dead, each with
  // its own halt and start of the sound.
  OnlyInvader(50, 420);
  AddInvader(150, 430);
  AddInvader(250, 300);
  g.gameOver = 1;
  g.marchDir = 0;
  PassInvaders(g, s);
  EXPECT_EQ(InvaderAt(1).dead, 1);
  EXPECT_EQ(InvaderAt(2).dead, 1);
  EXPECT_EQ(InvaderAt(3).dead, 0);
  EXPECT_EQ(TakeSounds(),
            (std::vector<std::string>{"halt -1", "start 2 0", "halt -1", "start 2 0"}));
  EXPECT_EQ(g.score, 0);
  EXPECT_EQ(g.kills, 0);
}

TEST_F(FormationTest, DuringGameOverTheFormationStandsStillButKeepsDrawingAndBombing) {
  Start();
  g.gameOver = 1;
  g.marchDir = 0;
  s.random.SetMode(Random::Mode::Always);
  // This is a march frame, so only the marchDir of 0 keeps the invaders in place.
  g.marchTick = 0;
  PassInvaders(g, s);
  EXPECT_EQ(InvaderAt(1).x, 50);
  EXPECT_EQ(InvaderDraws(), 50);
  // With draws that always succeed, each of the 50 invaders drops one bomb in the pass, game over
  // or not.
  EXPECT_EQ(g.bombs.Size(), 50u);
}

}  // namespace
